#pragma once

#include "protocol/fix/TradeSessionRequest.h"
#include "vexo/TStrVector.h"

class TradingSessionDesc;

// A MOX request: an ordered list of name and value texts that goes to the dealing server as a
// MSGTYPE_VRAXREQUEST message. Names are matched without regard to ASCII case and keep the form
// in which they were first set.
//
// toMessage writes, in order: the selected trading session's id and sub-id, the request id
// (FLDTAG_TESTREQID, drawn from the session when the request has none), the command number as
// decimal text, and the FLDTAG_VRAXNOPARAM list: every parameter in order (except that the first
// "QTXT" parameter is left out when its value is exactly "!="), ("QID", request id), ("QTXT",
// "ZQRM") when there was no "QTXT" parameter, and ("Parties", parties text) when the parties text
// is well formed. Null for a null session and for a session without a selected trading session.
class CZMOXTradeSessionRequest : public CTradeSessionRequest {
public:
    CZMOXTradeSessionRequest();
    ~CZMOXTradeSessionRequest() override;

    IMessage* toMessage(IUserSession* session) override;
    int getMessageProtocol() override;  // 0
    // The first name equal to name (ignoring case) takes the value; otherwise the pair is
    // appended. A null name changes nothing; a null value is stored as the empty text.
    void setParameter(const char* name, const char* value) override;
    std::string getParameter(const char* name) override;
    std::map<std::string, std::string> getParameters() override;

    int getParamCount() const;
    // Owned by the request; an index outside 0 to getParamCount() - 1 throws a pointer to a new
    // vexo::BoundException.
    const char* getParamName(int index) const;
    const char* getParamValue(int index) const;

protected:
    // A new message of type for session together with the session's selected trading session;
    // an empty message (and nothing else done) for a null session, one without a selected
    // trading session or without a message factory.
    struct Draft {
        kwire::OwnedMessage message;
        const TradingSessionDesc* tradingSession = nullptr;
    };
    static Draft startMessage(IUserSession* session, const char* type);
    // FLDTAG_TRADINGSESSIONID and FLDTAG_TRADINGSESSIONSUBID of the draft's trading session.
    static void writeTradingSession(const Draft& draft);

private:
    vexo::TStrVector<char, false> m_names;
    vexo::TStrVector<char, false> m_values;
};
