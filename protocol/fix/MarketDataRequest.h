#pragma once

#include <string>

#include "protocol/fix/AFixObject.h"
#include "protocol/fix/EnumTexts.h"
#include "protocol/fix/MarketDataEnums.h"

// A request for prices of instruments (MSGTYPE_MARKETDATAREQUEST): price history in bars or ticks
// between two dates, a snapshot, or a subscription and its cancellation. The MOX request factory
// fills one through the setters and wraps it in a FixRequest; the response factory reads its
// timing interval back when the reply arrives. Built and used by one thread at a time.
class CMarketDataRequest : public AFixObject {
public:
    // Entry-type bits (setMDEntryTypeSet, collectMDEntryTypeSet).
    static constexpr int EntryBid = 1;
    static constexpr int EntryAsk = 2;
    static constexpr int EntryHigh = 4;
    static constexpr int EntryLow = 8;

    CMarketDataRequest();
    ~CMarketDataRequest() override;

    int getKind() override;  // 0
    // The request as sent: ids, subscription, trading session and, unless it unsubscribes, the
    // entry types (the bar or tick types of the bit set, and always last "H"), settlement type,
    // symbols, timing interval, dates (as written, no time-zone change), count and response
    // format. Null for a null session and for a subscription request type outside 0 to 2, which
    // has no wire text.
    IMessage* toMessage(IUserSession* session) override;
    // Resets, then reads the message; false for a null message and one without a trading-session
    // group. Market depth, weekend data and response format are not read.
    bool fill(IMessage* message) override;

    // Entry types 0, no symbols, trading session "VRAX" with no sub id, subscription 0, no MD
    // request id, timing interval 0, no dates, count 300, depth 0, no weekend data. The response
    // format and the settlement type keep their values.
    void reset();
    // Adds to the entry type set the bit of one entry-type text (bid and ask types, their bar
    // types, high, low); any other text, and null, adds nothing.
    void collectMDEntryTypeSet(const char* entryType);
    // Appends a copy of symbol (null as "").
    void addRelatedSymbol(const char* symbol);

    // Null stores "".
    void setMDReqID(const char* id);
    void setSubscriptionRequestType(ESubscriptionRequestType type);
    void setMDEntryTypeSet(int set);
    // Null stores "".
    void setTradingSessionID(const char* id);
    void setTradingSessionSubID(const char* id);
    void setTimingInterval(EPeriod interval);
    // OLE dates; 0.0 means none.
    void setStartDate(double date);
    void setEndDate(double date);
    // A value below 1 stores 0 (not sent).
    void setNoSnapshot(int count);
    void setMarketDepth(int depth);
    void setIncludeWeekendData(bool include);
    // A null text leaves the field unchanged.
    void setSettlType(const char* type);
    // Sent only when not empty; null stores "".
    void setResponseFormat(const char* format);

    // Texts owned by the request.
    const char* getMDReqID() const;
    ESubscriptionRequestType getSubscriptionRequestType() const;
    int getMDEntryTypeSet() const;
    const char* getTradingSessionID() const;
    const char* getTradingSessionSubID() const;
    EPeriod getTimingInterval() const;
    double getStartDate() const;
    double getEndDate() const;
    int getNoSnapshot() const;
    int getMarketDepth() const;
    bool getIncludeWeekendData() const;
    const char* getSettlType() const;
    const char* getResponseFormat() const;
    int getSymbolCount() const;
    // Symbol i, or null when i is negative or not below the count.
    const char* getRelatedSymbol(int i) const;

private:
    std::string m_mdReqID;
    ESubscriptionRequestType m_subscriptionRequestType = SubscriptionSnapshot;
    int m_entryTypeSet = 0;
    enumtexts::TextList m_relatedSymbols;
    std::string m_tradingSessionID;
    std::string m_tradingSessionSubID;
    EPeriod m_timingInterval = PeriodTick;
    double m_startDate = 0.0;
    double m_endDate = 0.0;
    int m_noSnapshot = 0;
    int m_marketDepth = 0;
    bool m_includeWeekendData = false;
    enumtexts::TextList m_subscriptionTypes;
    std::string m_responseFormat;
    std::string m_settlType;
};
