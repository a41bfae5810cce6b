#pragma once

#include <map>
#include <string>

#include "protocol/fix/TradeSessionRequest.h"

// An RTMP named request: one XML element that goes to the RTMP server as the text of a
// MSGTYPE_VRAXXMLMESSAGE message, with the method name as its command. The element is
//     <Name p1="v1" p2="v2" Parties="..." />
// with the parameters in ascending byte order of their names, each followed by one blank, and
// the parties attribute always present. Attribute values are XML-escaped (& < > " ' as entities,
// tab, line feed and carriage return as character references), so no value, whoever supplied
// it, can add attributes or elements, and a parser reads back every value as it was given;
// ordinary values are written as they are. A value holding what XML cannot carry at all (see
// canCarry) would make the element unreadable: whoever builds a request from outside values
// refuses it first (findUncarriedParameter). The text is built on first use and kept until the
// name or a parameter changes.
class CRTMPTradeSessionRequest : public CTradeSessionRequest {
public:
    CRTMPTradeSessionRequest();
    ~CRTMPTradeSessionRequest() override;

    // Null for a null session.
    IMessage* toMessage(IUserSession* session) override;
    int getMessageProtocol() override;  // 1

    // The element name (null stores the empty text).
    void setName(const char* name);
    const char* getName() const;
    // Sets the parameter "RequestId" and the request id to requestID.
    void setRequestID(const char* requestID);
    // The message's command: "Send" unless changed.
    void setMethodName(const char* methodName);
    const char* getMethodName() const;
    // The parameter of exactly this name takes the value (a null value stores the empty text); a
    // null name changes nothing.
    void setParameter(const char* name, const char* value) override;
    std::string getParameter(const char* name) override;
    std::map<std::string, std::string> getParameters() override;

    // The element text, owned by the request (valid until the name or a parameter changes).
    const char* getXML();
    // Appends name="value" and one blank to text, the value escaped.
    static void appendParam(std::string& text, const char* name, const char* value);
    // Whether an escaped attribute value can carry value (null: the empty text): UTF-8 of
    // characters XML 1.0 allows, which excludes control characters other than tab, line feed
    // and carriage return, surrogates, U+FFFE and U+FFFF, and bytes that are not UTF-8.
    static bool canCarry(const char* value);
    // The name of the first parameter (in the element's order, the parties last) whose value
    // canCarry refuses, or null when the element carries every value. Owned by the request.
    const char* findUncarriedParameter();

private:
    std::string m_xml;
    std::string m_name;
    std::string m_methodName;
    std::map<std::string, std::string> m_params;
};

// The RTMP price-history request ("GetPriceHistory" as name and method name, set by the request
// factory).
class CRTMPChartSessionRequest : public CRTMPTradeSessionRequest {
public:
    CRTMPChartSessionRequest();
    ~CRTMPChartSessionRequest() override;

    int getKind() override;  // 15
};
