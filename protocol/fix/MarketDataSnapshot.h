#pragma once

#include <string>

#include "protocol/fix/AFixObject.h"
#include "protocol/fix/MarketDataEnums.h"

// The prices of one instrument at one moment (MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH): a bar (open,
// close, high and low of the bid and of the ask over the timing interval) or, for the interval 0,
// a tick (bid and ask, kept in the close prices, with the low and high of the day), and the quote
// ids, conditions, types and expiry times of the bid and ask entries. The factory keeps only a
// snapshot that isValid. Filled on the delivery thread, then used by one thread at a time.
class CMarketDataSnapshot : public AFixObject {
public:
    CMarketDataSnapshot();
    ~CMarketDataSnapshot() override;

    int getKind() override;  // 1
    // The instrument, the ids and the priced entries (bars: the ask and then the bid group when
    // their open price is above 0; ticks: a bid and an ask entry from the open prices), prices
    // with four decimals; the first entry of each side carries the date, time and quote id.
    IMessage* toMessage(IUserSession* session) override;
    // Reads the ids, the timing interval (before the entries, which it decides) and every entry
    // of FLDTAG_NOMDENTRIES; the result is isValid(). False without an entry list.
    bool fill(IMessage* message) override;

    // Every field back to its initial value (quote type -1, trading session "VRAX", complete).
    void reset();

    // Applies one entry: its price goes to the field its type names for the current timing
    // interval, and its date and time (both needed) set the date time. False, with nothing
    // changed, for a null type, a price of exactly 0.0, or a type that does not fit the interval.
    // The quote condition is not used here (fill stores conditions itself).
    bool updateEntry(const char* entryType, double price, const char* date, const char* time,
                     const char* quoteEntryID, const char* quoteCondition);
    // An instrument, a date time, and a full set of prices (bars: all four of the ask or of the
    // bid; ticks: any open or close price).
    bool isValid() const;
    // The text of the timing interval ("tick", "1 minute" ... "1 year", "custom period"; "" for
    // any other number).
    std::string getIntervalString() const;
    // A one-line text of every field, for logs and tests.
    std::string toString() const;

    double getDateTime() const;
    void setDateTime(double value);
    double getAskLow() const;
    void setAskLow(double value);
    double getAskHigh() const;
    void setAskHigh(double value);
    double getAskOpen() const;
    void setAskOpen(double value);
    double getAskClose() const;
    void setAskClose(double value);
    double getBidLow() const;
    void setBidLow(double value);
    double getBidHigh() const;
    void setBidHigh(double value);
    double getBidOpen() const;
    void setBidOpen(double value);
    double getBidClose() const;
    void setBidClose(double value);
    double getBidExpireDateTime() const;
    void setBidExpireDateTime(double value);
    double getAskExpireDateTime() const;
    void setAskExpireDateTime(double value);
    // The tick low and high; 0.0 falls back to the bid low and bid high.
    double getLow() const;
    void setLow(double value);
    double getHigh() const;
    void setHigh(double value);

    EPeriod getTimingInterval() const;
    void setTimingInterval(EPeriod interval);
    bool isComplete() const;
    void setComplete(bool complete);
    int getContinuosFlag() const;
    void setContinuosFlag(int flag);
    int getVRAXSymID() const;
    void setVRAXSymID(int id);
    int getBidQuoteType() const;  // -1 when the bid entry had none
    void setBidQuoteType(int type);
    int getAskQuoteType() const;
    void setAskQuoteType(int type);

    // Texts owned by the snapshot ("" for an empty field).
    const char* getQuoteID() const;
    const char* getInstrument() const;
    const char* getMDReqID() const;
    const char* getTradingSessionID() const;
    const char* getTradingSessionSubID() const;
    const char* getBidID() const;
    const char* getAskID() const;
    const char* getBidQuoteCondition() const;
    const char* getAskQuoteCondition() const;
    // These four leave the field unchanged for a null text.
    void setBidID(const char* text);
    void setAskID(const char* text);
    void setBidQuoteCondition(const char* text);
    void setAskQuoteCondition(const char* text);
    // These store "" for a null text.
    void setInstrument(const char* text);
    void setMDReqID(const char* text);
    void setTradingSessionID(const char* text);
    void setTradingSessionSubID(const char* text);
    void setQuoteID(const char* text);

private:
    // The quote fields a bid or ask entry carries besides its price.
    struct Side {
        std::string id;
        std::string quoteCondition;
        int quoteType = -1;
        double expireDateTime = 0.0;
    };
    void readQuoteFields(const IFieldGroup& entry, Side& side);

    std::string m_quoteID;
    std::string m_instrument;
    double m_dateTime = 0.0;
    double m_askLow = 0.0;
    double m_askHigh = 0.0;
    double m_askOpen = 0.0;
    double m_askClose = 0.0;
    double m_bidLow = 0.0;
    double m_bidHigh = 0.0;
    double m_bidOpen = 0.0;
    double m_bidClose = 0.0;
    EPeriod m_timingInterval = PeriodTick;
    bool m_complete = true;
    std::string m_mdReqID;
    std::string m_tradingSessionID;
    std::string m_tradingSessionSubID;
    int m_continuousFlag = 0;
    int m_vraxSymID = 0;
    double m_low = 0.0;
    double m_high = 0.0;
    Side m_bid;
    Side m_ask;
};

// The date and time texts of the protocol to an OLE date: the date text is YYYYMMDD, the time text
// HH:MM:SS (each field read at its fixed place as atoi reads it, never past the end of the text;
// blanks may stand for leading zeros). A null date gives 0.0; a null time is midnight. Fields that
// form no valid date and time give 0.0. No time-zone change.
double VRAXdate2Ole(const char* date, const char* time);

// An OLE date as the protocol's date-time text "%4i%02i%02i-%02i:%02i:%02i" (20210305-07:08:09).
std::string OleDate2VRAX(double serial);

// An OLE date as the two texts of the protocol's date and time fields, "%04i%02i%02i" and
// "%02i:%02i:%02i".
void OleDate2VRAXFields(double serial, std::string& date, std::string& time);
