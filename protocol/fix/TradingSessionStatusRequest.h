#pragma once

#include <string>

#include "protocol/fix/AFixObject.h"
#include "protocol/fix/EnumTexts.h"
#include "protocol/fix/MarketDataEnums.h"

// The request for a trading-session status (MSGTYPE_TRADINGSESSIONSTATUSREQUEST).
class CTradingSessionStatusRequest : public AFixObject {
public:
    CTradingSessionStatusRequest();
    ~CTradingSessionStatusRequest() override;

    int getKind() override;  // 4
    // The request id, the trading-session ids and the subscription text. Null for a null session
    // and for a subscription request type outside 0 to 2, which has no wire text.
    IMessage* toMessage(IUserSession* session) override;
    // Resets, then reads the message; an unknown or absent subscription text stores -1. False
    // for a null message.
    bool fill(IMessage* message) override;

    // Trading session "VRAX" with no sub id, subscription 0, no request id.
    void reset();

    // These two leave the field unchanged for a null text.
    void setTradingSessionID(const char* id);
    void setTradingSessionSubID(const char* id);
    // Null stores "".
    void setTradSesReqID(const char* id);
    void setSubscriptionRequestType(ESubscriptionRequestType type);
    const char* getTradSesReqID() const;
    const char* getTradingSessionID() const;
    const char* getTradingSessionSubID() const;
    ESubscriptionRequestType getSubscriptionRequestType() const;

private:
    std::string m_tradSesReqID;
    std::string m_tradingSessionID;
    std::string m_tradingSessionSubID;
    ESubscriptionRequestType m_subscriptionRequestType = SubscriptionSnapshot;
    enumtexts::TextList m_subscriptionTypes;
};
