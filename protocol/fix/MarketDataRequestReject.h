#pragma once

#include <string>

#include "protocol/fix/AFixObject.h"
#include "protocol/fix/EnumTexts.h"
#include "protocol/fix/MarketDataEnums.h"

// The server's refusal of a market-data request (MSGTYPE_MARKETDATAREQUESTREJECT): the refused
// request's id, the reason and the server's text. The response factory turns it into a failed
// request (with an empty failure text).
class CMarketDataRequestReject : public AFixObject {
public:
    CMarketDataRequestReject();
    // A null text stores "".
    CMarketDataRequestReject(const char* mdReqID, EReqRejReason reason, const char* text);
    ~CMarketDataRequestReject() override;

    int getKind() override;  // 2
    // The id, the reason text and the text. Null for a null session and for a reason outside 0
    // to 6, which has no wire text.
    IMessage* toMessage(IUserSession* session) override;
    // Empties the fields (reason 0), then reads them; an unknown or absent reason text stores -1.
    // True also for a null message, which leaves the fields empty.
    bool fill(IMessage* message) override;

    // Id and text emptied, reason 0.
    void reset();

    // Null stores "".
    void setMDReqID(const char* id);
    void setText(const char* text);
    void setMDReqRejReason(EReqRejReason reason);
    const char* getMDReqID() const;
    EReqRejReason getMDReqRejReason() const;
    const char* getText() const;

private:
    std::string m_mdReqID;
    EReqRejReason m_reason = RejectUnknownSymbol;
    std::string m_text;
    enumtexts::TextList m_reasonTexts;
};
