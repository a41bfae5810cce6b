#pragma once

#include <string>

#include "protocol/fix/AFixObject.h"
#include "vexo/TXVector.h"

// Level-2 market data: the depth of the market pushed by the price server
// (MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT). A tree of owned objects in message order: the snapshot
// owns one block per originator (CLevel2MarketData), a block its quotes (CMDQuote, one instrument
// at one moment), a quote its price ladders (CMDPriceLadder), a ladder its priced entries
// (CMDPriceEntry). Only the snapshot is counted; everything below it lives exactly as long as the
// snapshot, so whoever holds a pointer into the tree keeps a reference on the snapshot. Nothing
// changes after fill, so the tree may be read from several threads.

// One priced entry of a ladder.
class CMDPriceEntry {
public:
    enum PriceEntryType : int { Bid = 1, Ask = 2, Low = 3, High = 4 };

    // The condition starts empty.
    CMDPriceEntry(PriceEntryType type, double rate, double amount);
    virtual ~CMDPriceEntry();

    PriceEntryType getEntryType() const;
    double getRate() const;
    double getAmount() const;
    const char* getCondition() const;
    // Null stores "".
    void setCondition(const char* condition);

private:
    PriceEntryType m_type;
    double m_rate;
    double m_amount;
    std::string m_condition;
};

// One price ladder of a quote: its id and its entries.
class CMDPriceLadder {
public:
    CMDPriceLadder();
    virtual ~CMDPriceLadder();
    CMDPriceLadder(const CMDPriceLadder&) = delete;
    CMDPriceLadder& operator=(const CMDPriceLadder&) = delete;

    const char* getId() const;
    const vexo::TPtrVector<CMDPriceEntry*>& getPriceEntries() const;

private:
    friend class CLevel2MarketDataSnapshot;
    std::string m_id;
    vexo::TPtrVector<CMDPriceEntry*> m_entries;
};

// One quote: an instrument (by symbol, or by the server's number when it has no symbol) at one
// moment, with its ladders.
class CMDQuote {
public:
    CMDQuote();
    virtual ~CMDQuote();
    CMDQuote(const CMDQuote&) = delete;
    CMDQuote& operator=(const CMDQuote&) = delete;

    // The symbol, or "" when the quote names its instrument by number.
    const char* getCurrency() const;
    // The server's number of the instrument, or 0 when the quote names it by symbol.
    int getOfferId() const;
    const char* getQuoteId() const;
    // OLE dates in UTC, whole seconds; the expiration is 0.0 when the quote has none.
    double getDateTime() const;
    double getExpirationDateTime() const;
    const vexo::TPtrVector<CMDPriceLadder*>& getPriceLadders() const;
    int getVolume() const;

private:
    friend class CLevel2MarketDataSnapshot;
    std::string m_currency;
    int m_offerId = 0;
    std::string m_quoteId;
    double m_dateTime = 0.0;
    double m_expirationDateTime = 0.0;
    vexo::TPtrVector<CMDPriceLadder*> m_ladders;
    int m_volume = 0;
};

// The quotes of one originator.
class CLevel2MarketData {
public:
    CLevel2MarketData();
    virtual ~CLevel2MarketData();
    CLevel2MarketData(const CLevel2MarketData&) = delete;
    CLevel2MarketData& operator=(const CLevel2MarketData&) = delete;

    const vexo::TPtrVector<CMDQuote*>& getQuotes() const;
    const char* getOriginator() const;
    // The block's FLDTAG_MDREQID.
    const char* getSequenceNumber() const;

private:
    friend class CLevel2MarketDataSnapshot;
    vexo::TPtrVector<CMDQuote*> m_quotes;
    std::string m_originator;
    std::string m_sequenceNumber;
};

class CLevel2MarketDataSnapshot : public AFixObject {
public:
    CLevel2MarketDataSnapshot();
    ~CLevel2MarketDataSnapshot() override;

    int getKind() override;  // 13
    // Null: the snapshot is never sent.
    IMessage* toMessage(IUserSession* session) override;
    // Reads every block of FLDTAG_NOMDENTRIES with its quotes, ladders and entries (entries of
    // another type than bid, ask, high and low, and entries without a type, are left out); false
    // only for a null message and one without that list. A quote without a usable time (absent,
    // below one second, or none that breaks down into a date) gets the time of its arrival.
    bool fill(IMessage* message) override;

    const vexo::TPtrVector<CLevel2MarketData*>& getMarketDatas() const;

    // A server time in seconds since 1970-01-01 00:00:00 UTC to an OLE date in UTC, cut to whole
    // seconds. 0.0 for a value below 1.0, NaN, one past 9999-12-31 23:59:59, and one the C
    // library cannot break down. Reentrant.
    static double convertMDDateTime(double seconds);

    // Lines of text: one per block, one per quote and one per ladder with its entries.
    std::string toString() const;

private:
    static void readQuote(const IFieldGroup& group, CMDQuote& quote);
    static void readLadder(const IFieldGroup& group, CMDPriceLadder& ladder);

    vexo::TPtrVector<CLevel2MarketData*> m_marketDatas;
};
