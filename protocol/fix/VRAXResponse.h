#pragma once

#include <map>
#include <string>

#include "protocol/fix/AFixObject.h"

// The answer of a server to one request: for MOX (CZMOXVRAXResponse) the result-set text carried
// in the parameter named "MOX", for RTMP (CRTMPVRAXResponse) the message text. Received only;
// the response factory reads it once on the delivery thread and keeps nothing of it.
class CVRAXResponse : public AFixObject {
public:
    CVRAXResponse();
    ~CVRAXResponse() override;

    int getKind() override;  // 8
    // Null: the object is never sent.
    IMessage* toMessage(IUserSession* session) override;
    // 0 MOX, 1 RTMP (TradeSessionProtocol).
    virtual int getMessageProtocol() = 0;

    // The FLDTAG_TESTREQID of the response: the id of the answered request.
    const char* getReqID() const;
    // A null text changes nothing.
    void setReqID(const char* requestID);
    // For MOX the embedded result set, for RTMP the message text; "" until filled.
    const char* getMessage() const;
    // Null empties it.
    void setMessage(const char* text);
    void reset();
    // The value stored under exactly this name, or "" when there is none (or name is null). The
    // text belongs to the response and lives until it is destroyed or the parameter set again.
    const char* getParameter(const char* name) const;
    // Replaces an earlier value of the name; a null value is stored as "", a null name adds
    // nothing.
    void setParameter(const char* name, const char* value);

private:
    std::string m_message;
    std::string m_reqID;
    std::map<std::string, std::string> m_parameters;  // names compared byte by byte
};

// A MOX response (MSGTYPE_VRAXRESPONSE): fill needs that type and a group named exactly "MOX"
// among the FLDTAG_VRAXNOPARAM groups, whose value is the result-set text (a later "MOX" group
// replaces it); every other named group becomes a parameter.
class CZMOXVRAXResponse : public CVRAXResponse {
public:
    CZMOXVRAXResponse();
    ~CZMOXVRAXResponse() override;

    bool fill(IMessage* message) override;
    int getMessageProtocol() override;  // 0
};

// An RTMP response (MSGTYPE_VRAXRTMPRESPONSE, the type is not looked at): fill needs a
// FLDTAG_TEXT field, which becomes the message text.
class CRTMPVRAXResponse : public CVRAXResponse {
public:
    CRTMPVRAXResponse();
    ~CRTMPVRAXResponse() override;

    bool fill(IMessage* message) override;
    int getMessageProtocol() override;  // 1
};
