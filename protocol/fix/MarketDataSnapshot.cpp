/*
 * Converts price snapshots between the wire message and plain fields, together with the date texts
 * they carry. fill resets the object, reads the timing interval and then passes each entry to
 * updateEntry, which picks the target price field by entry type and interval, so the interval must
 * be in place before the first entry. A price or date of 0.0 stands for "not set" throughout, and
 * isValid decides on that basis whether the result is usable. toMessage goes the other way and
 * starts from the open prices, which also decide whether a side is written.
 */
#include "protocol/fix/MarketDataSnapshot.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <locale>
#include <sstream>

#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IUserSession.h"
#include "protocol/fix/FixGroupList.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/WireNumbers.h"
#include "vexo/date.h"

namespace {
const CFixObjectFactory::Registrar<CMarketDataSnapshot> kRegistrar(
    IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH);

// Set by reset and replaced in fill only by a session id that is not empty.
constexpr const char* kDefaultTradingSessionID = "VRAX";

// Neither text may be null, since strcmp reads both; callers test the entry type first.
bool is(const char* text, const char* constant) { return std::strcmp(text, constant) == 0; }

const char* orEmpty(const char* text) { return text ? text : ""; }

// Field of a fixed-place slice of a date or time text, read as atoi reads it; a slice beyond the
// end of the text holds only the characters the text has.
unsigned short slice(const char* text, size_t start, size_t length) {
    // Bounds the read to the text. For the time "07:08" the seconds slice starts at 6 but only 5
    // characters exist, so it gives 0; for the date "2021030" the day slice finds one character of
    // two and reads just that.
    const size_t available = ::strnlen(text, start + length);
    if (available <= start) {
        return 0;
    }
    // The longest slice is the four-character year, so the largest number is 9999, which fits the
    // narrower type.
    return static_cast<unsigned short>(wire::parseInt(text + start, available - start));
}

// Shared by both formatters, so the joined text and the separate field texts split a serial in the
// same way.
SYSTEMTIME fieldsOf(double serial) {
    SYSTEMTIME st;
    vexo::date(serial).get(&st);
    return st;
}
}  // namespace

double VRAXdate2Ole(const char* date, const char* time) {
    if (date == nullptr) {
        return 0.0;
    }
    // The places are fixed: "20210305" gives 2021 from places 0 to 3, 3 from 4 and 5, and 5 from 6
    // and 7. In "07:08:09" the fields start at 0, 3 and 6, so places 2 and 5 are skipped without a
    // check of what separator stands there.
    const unsigned short year = slice(date, 0, 4);
    const unsigned short month = slice(date, 4, 2);
    const unsigned short day = slice(date, 6, 2);
    const unsigned short hour = time ? slice(time, 0, 2) : 0;
    const unsigned short minute = time ? slice(time, 3, 2) : 0;
    const unsigned short second = time ? slice(time, 6, 2) : 0;
    // Characters after the eighth of either text are ignored, so a fraction of a second in the
    // time is dropped.
    return vexo::date::construct(year, month, day, hour, minute, second, 0);
}

std::string OleDate2VRAX(double serial) {
    const SYSTEMTIME st = fieldsOf(serial);
    char text[64];
    // The year is padded with blanks here but with zeros in OleDate2VRAXFields: year 899 gives "
    // 899" in this text and "0899" there. Even with five digits in every field the text needs 34
    // bytes with its end mark, well within the buffer.
    std::snprintf(text, sizeof text, "%4i%02i%02i-%02i:%02i:%02i", st.wYear, st.wMonth, st.wDay,
                  st.wHour, st.wMinute, st.wSecond);
    return text;
}

void OleDate2VRAXFields(double serial, std::string& date, std::string& time) {
    const SYSTEMTIME st = fieldsOf(serial);
    char text[32];
    std::snprintf(text, sizeof text, "%04i%02i%02i", st.wYear, st.wMonth, st.wDay);
    date = text;
    std::snprintf(text, sizeof text, "%02i:%02i:%02i", st.wHour, st.wMinute, st.wSecond);
    time = text;
}

// The member initializers leave the trading session empty, so reset is what gives a new object its
// default session.
CMarketDataSnapshot::CMarketDataSnapshot() { reset(); }

CMarketDataSnapshot::~CMarketDataSnapshot() = default;

int CMarketDataSnapshot::getKind() { return KindMarketDataSnapshot; }

void CMarketDataSnapshot::reset() {
    m_quoteID.clear();
    m_instrument.clear();
    m_dateTime = 0.0;
    m_askLow = m_askHigh = m_askOpen = m_askClose = 0.0;
    m_bidLow = m_bidHigh = m_bidOpen = m_bidClose = 0.0;
    m_timingInterval = PeriodTick;
    m_complete = true;
    m_mdReqID.clear();
    m_tradingSessionID = kDefaultTradingSessionID;
    m_tradingSessionSubID.clear();
    m_continuousFlag = 0;
    m_vraxSymID = 0;
    m_low = m_high = 0.0;
    // Assigning a fresh Side brings back the quote type -1 as well as the empty texts and the
    // expiry 0.0.
    m_bid = Side();
    m_ask = Side();
}

bool CMarketDataSnapshot::updateEntry(const char* entryType, double price, const char* date,
                                      const char* time, const char* quoteEntryID, const char*) {
    // A price of 0.0 means "not set" in this class, so storing it would be the same as having no
    // entry. Negative prices pass.
    if (entryType == nullptr || price == 0.0) {
        return false;
    }
    struct Target {
        const char* type;
        double* field;
    };
    // Types that name the same field for bars and ticks.
    const Target both[] = {
        {IFixDefs::MDENTRYTYPE_BIDOPEN, &m_bidOpen}, {IFixDefs::MDENTRYTYPE_ASKOPEN, &m_askOpen},
        {IFixDefs::MDENTRYTYPE_BIDLOW, &m_bidLow},   {IFixDefs::MDENTRYTYPE_ASKLOW, &m_askLow},
        {IFixDefs::MDENTRYTYPE_BIDHIGH, &m_bidHigh}, {IFixDefs::MDENTRYTYPE_ASKHIGH, &m_askHigh},
    };
    // Bar closes and tick quotes share the two close fields, which is why these types are accepted
    // only when the interval is not a tick.
    const Target bars[] = {
        {IFixDefs::MDENTRYTYPE_BIDCLOSE, &m_bidClose}, {IFixDefs::MDENTRYTYPE_ASKCLOSE, &m_askClose},
    };
    // The low and high of a tick go to fields of their own, apart from the bid and ask lows and
    // highs of the table above. getLow and getHigh prefer them.
    const Target ticks[] = {
        {IFixDefs::MDENTRYTYPE_BID, &m_bidClose}, {IFixDefs::MDENTRYTYPE_ASK, &m_askClose},
        {IFixDefs::MDENTRYTYPE_LOW, &m_low},      {IFixDefs::MDENTRYTYPE_HIGH, &m_high},
    };
    // Stays null until a type matches. The loops do not stop at a match; a target that does not
    // match just keeps what was found before.
    double* field = nullptr;
    for (const Target& target : both) {
        field = is(entryType, target.type) ? target.field : field;
    }
    // Uses the interval as it stands at the time of the call, so a caller that applies entries
    // itself must set it first. Changing it later does not move prices already stored.
    if (m_timingInterval != PeriodTick) {
        for (const Target& target : bars) {
            field = is(entryType, target.type) ? target.field : field;
        }
    } else {
        for (const Target& target : ticks) {
            field = is(entryType, target.type) ? target.field : field;
        }
    }
    // Leaves before the first write, so a type that does not fit changes neither the moment nor
    // the quote id.
    if (field == nullptr) {
        return false;
    }
    *field = price;
    // Each accepted entry with both texts overwrites the moment, so the last one wins. Texts that
    // form no valid date store 0.0, which makes isValid fail unless a later entry sets a good one.
    if (date != nullptr && time != nullptr) {
        m_dateTime = VRAXdate2Ole(date, time);
    }
    // An absent or empty id keeps the one taken from an earlier entry.
    if (quoteEntryID != nullptr && *quoteEntryID != '\0') {
        m_quoteID = quoteEntryID;
    }
    return true;
}

// Fields missing from the entry keep their value in side, except the quote type, which is written
// each time.
void CMarketDataSnapshot::readQuoteFields(const IFieldGroup& entry, Side& side) {
    if (const char* id = entry.getString(IFixDefs::FLDTAG_QUOTEENTRYID)) {
        side.id = id;
    }
    if (const char* condition = entry.getString(IFixDefs::FLDTAG_QUOTECONDITION)) {
        side.quoteCondition = condition;
    }
    // The text is tested first so that an absent field becomes -1 and stays distinct from a quote
    // type of 0 that was really sent.
    side.quoteType = entry.getString(IFixDefs::FLDTAG_QUOTETYPE) ? entry.getInt(IFixDefs::FLDTAG_QUOTETYPE) : -1;
    const char* expireDate = entry.getString(IFixDefs::FLDTAG_EXPIREDATE);
    const char* expireTime = entry.getString(IFixDefs::FLDTAG_EXPIRETIME);
    if (expireDate != nullptr && expireTime != nullptr) {
        side.expireDateTime = VRAXdate2Ole(expireDate, expireTime);
    }
}

bool CMarketDataSnapshot::fill(IMessage* message) {
    // Done before the null check, so after a failed call the object holds initial values and no
    // remains of an earlier message.
    reset();
    if (message == nullptr) {
        return false;
    }
    m_mdReqID = orEmpty(message->getString(IFixDefs::FLDTAG_MDREQID));
    m_continuousFlag = static_cast<int32_t>(message->getLong(IFixDefs::FLDTAG_VRAXCONTINUOUSFLAG));
    m_instrument = orEmpty(message->getString(IFixDefs::FLDTAG_SYMBOL));
    // Must be read before the loop below: updateEntry chooses between the bar and tick types by
    // it.
    m_timingInterval = static_cast<EPeriod>(static_cast<int32_t>(message->getLong(IFixDefs::FLDTAG_VRAXTIMINGINTERVAL)));
    m_vraxSymID = static_cast<int32_t>(message->getLong(IFixDefs::FLDTAG_VRAXSYMID));
    IFieldGroupList* entries = message->getGroupList(IFixDefs::FLDTAG_NOMDENTRIES);
    if (entries == nullptr) {
        return false;
    }
    // The list keeps the position itself, so the loop body must not start another walk over the
    // same list.
    for (IFieldGroup* entry = entries->first(); entry != nullptr; entry = entries->next()) {
        const char* type = entry->getString(IFixDefs::FLDTAG_MDENTRYTYPE);
        // The result is ignored on purpose of the loop: an entry with no price or an unsuitable
        // type sets no price, yet its quote fields and session ids are still read below.
        updateEntry(type, entry->getDouble(IFixDefs::FLDTAG_MDENTRYPX),
                    entry->getString(IFixDefs::FLDTAG_MDENTRYDATE), entry->getString(IFixDefs::FLDTAG_MDENTRYTIME),
                    entry->getString(IFixDefs::FLDTAG_QUOTEENTRYID), entry->getString(IFixDefs::FLDTAG_QUOTECONDITION));
        // Only the plain bid and ask types fill the sides, whatever the interval. Bar entries such
        // as a bid open leave the sides at their initial values, though their quote id still
        // reaches m_quoteID.
        if (type != nullptr && is(type, IFixDefs::MDENTRYTYPE_BID)) {
            readQuoteFields(*entry, m_bid);
        } else if (type != nullptr && is(type, IFixDefs::MDENTRYTYPE_ASK)) {
            readQuoteFields(*entry, m_ask);
        }
        const char* sessionID = entry->getString(IFixDefs::FLDTAG_TRADINGSESSIONID);
        // When entries name different sessions the last text that is not empty stays; without one
        // the default from reset remains.
        if (sessionID != nullptr && *sessionID != '\0') {
            m_tradingSessionID = sessionID;
        }
        const char* subID = entry->getString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID);
        if (subID != nullptr && *subID != '\0') {
            m_tradingSessionSubID = subID;
        }
    }
    return isValid();
}

bool CMarketDataSnapshot::isValid() const {
    if (m_instrument.empty() || m_dateTime == 0.0) {
        return false;
    }
    // One complete side is enough for a bar, but sides are not mixed: ask open, close and low with
    // only a bid high is not valid.
    if (m_timingInterval != PeriodTick) {
        return (m_askOpen != 0.0 && m_askClose != 0.0 && m_askLow != 0.0 && m_askHigh != 0.0) ||
               (m_bidOpen != 0.0 && m_bidClose != 0.0 && m_bidLow != 0.0 && m_bidHigh != 0.0);
    }
    // The low and high alone do not make a tick valid; one open or close price is needed.
    return m_askOpen != 0.0 || m_bidOpen != 0.0 || m_askClose != 0.0 || m_bidClose != 0.0;
}

IMessage* CMarketDataSnapshot::toMessage(IUserSession* session) {
    kwire::OwnedMessage message = createMessage(session, IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH);
    if (!message) {
        return nullptr;
    }
    message->setString(IFixDefs::FLDTAG_MDREQID, m_mdReqID.c_str());
    message->setString(IFixDefs::FLDTAG_SYMBOL, m_instrument.c_str());
    message->setLong(IFixDefs::FLDTAG_VRAXTIMINGINTERVAL, m_timingInterval);
    message->setLong(IFixDefs::FLDTAG_VRAXCONTINUOUSFLAG, m_continuousFlag);
    message->setLong(IFixDefs::FLDTAG_VRAXSYMID, m_vraxSymID);

    std::string date, time;
    // Without a moment both texts stay empty, and the same test in the lambda below keeps them out
    // of the entries.
    if (m_dateTime != 0.0) {
        OleDate2VRAXFields(m_dateTime, date, time);
    }
    // The session is dereferenced here, which relies on createMessage having given no message for
    // a null session.
    FixGroupList entries(session->getMessageFactory());
    // One priced entry; the first of each side also carries the moment and the quote id.
    auto add = [&](const char* type, double price, bool withExtras) {
        // Price and extras are captured by reference, so the group has to be written while add is
        // still running.
        entries.addGroup([&](IFieldGroup& entry) {
            entry.setString(IFixDefs::FLDTAG_MDENTRYTYPE, type);
            entry.setString(IFixDefs::FLDTAG_MDENTRYPX, wire::fixed4(price).c_str());
            if (withExtras && m_dateTime != 0.0) {
                entry.setString(IFixDefs::FLDTAG_MDENTRYDATE, date.c_str());
                entry.setString(IFixDefs::FLDTAG_MDENTRYTIME, time.c_str());
            }
            if (withExtras && !m_quoteID.empty()) {
                entry.setString(IFixDefs::FLDTAG_QUOTEENTRYID, m_quoteID.c_str());
            }
        });
    };
    if (m_timingInterval != PeriodTick) {
        // The open price decides for the whole side. If it is not above 0, the other three are
        // left out even when set; if it is, they are written even when they are 0.
        if (m_askOpen > 0.0) {
            add(IFixDefs::MDENTRYTYPE_ASKOPEN, m_askOpen, true);
            add(IFixDefs::MDENTRYTYPE_ASKCLOSE, m_askClose, false);
            add(IFixDefs::MDENTRYTYPE_ASKHIGH, m_askHigh, false);
            add(IFixDefs::MDENTRYTYPE_ASKLOW, m_askLow, false);
        }
        // The moment and quote id are written again here because each side must be readable
        // without the other, and the ask side may be absent.
        if (m_bidOpen > 0.0) {
            add(IFixDefs::MDENTRYTYPE_BIDOPEN, m_bidOpen, true);
            add(IFixDefs::MDENTRYTYPE_BIDCLOSE, m_bidClose, false);
            add(IFixDefs::MDENTRYTYPE_BIDHIGH, m_bidHigh, false);
            add(IFixDefs::MDENTRYTYPE_BIDLOW, m_bidLow, false);
        }
    } else {
        // Ticks are written from the open prices (fill keeps a received tick in the close ones).
        if (m_bidOpen > 0.0) {
            add(IFixDefs::MDENTRYTYPE_BID, m_bidOpen, true);
        }
        if (m_askOpen > 0.0) {
            add(IFixDefs::MDENTRYTYPE_ASK, m_askOpen, true);
        }
    }
    // Comes after the last add, when the list holds all the entries, and before release gives the
    // message to the caller.
    entries.attach(*message, IFixDefs::FLDTAG_NOMDENTRIES);
    return message.release();
}

std::string CMarketDataSnapshot::getIntervalString() const {
    static const char* const kTexts[] = {"custom period", "tick",   "1 minute", "5 minutes",
                                         "15 minutes",    "30 minutes", "1 hour", "1 day",
                                         "1 week",        "1 month", "1 year"};
    // The shift by one lets the custom period, -1, use place 0. A tick is 0 and takes place 1, 9
    // takes the last place, 10, and 10 would take place 11, past the table, so it gives the empty
    // text. The order of the texts must follow the interval numbers.
    const int index = static_cast<int>(m_timingInterval) + 1;
    return index >= 0 && index < static_cast<int>(std::size(kTexts)) ? kTexts[index] : "";
}

std::string CMarketDataSnapshot::toString() const {
    std::ostringstream out;
    // Keeps the decimal point and leaves out digit grouping whatever the global locale of the
    // process is.
    out.imbue(std::locale::classic());
    // The low and high are printed through their getters, so for a bar the text shows the bid low
    // and high there when no separate values were set.
    out << "MarketDataSnapshot" << "{mQuoteID='" << m_quoteID << "'" << ",mInstrument={" << m_instrument << ","
        << m_vraxSymID << "}" << ", mDateTime=" << vexo::date(m_dateTime).toString(0x83)
        << ", mAskLow=" << m_askLow << ", mAskHigh=" << m_askHigh << ", mAskOpen=" << m_askOpen
        << ", mAskClose=" << m_askClose << ", mBidLow=" << m_bidLow << ", mBidHigh=" << m_bidHigh
        << ", mBidOpen=" << m_bidOpen << ", mBidClose=" << m_bidClose << ", mLow=" << getLow()
        << ", mHigh=" << getHigh() << ", mInterval=" << getIntervalString()
        << ", mComplete=" << (m_complete ? 1 : 0) << ", mMDReqID='" << m_mdReqID << "'"
        << ", mTradingSessionID='" << m_tradingSessionID << "'" << ", mTradingSessionSubID='"
        << m_tradingSessionSubID << "'" << ", mContinuousFlag=" << m_continuousFlag
        << ", mBidId='" << m_bid.id << "'" << ", mBidQuoteCondition='" << m_bid.quoteCondition << "'"
        << ", mBidQuoteType=" << m_bid.quoteType << ", mBidExpireDateTime=" << m_bid.expireDateTime
        << ", mAskId='" << m_ask.id << "'" << ", mAskQuoteCondition='" << m_ask.quoteCondition << "'"
        << ", mAskQuoteType=" << m_ask.quoteType << ", mAskExpireDateTime=" << m_ask.expireDateTime << "}";
    return out.str();
}

double CMarketDataSnapshot::getDateTime() const { return m_dateTime; }
// The price and date setters store without a check; 0.0 makes the field count as not set again.
void CMarketDataSnapshot::setDateTime(double value) { m_dateTime = value; }
double CMarketDataSnapshot::getAskLow() const { return m_askLow; }
void CMarketDataSnapshot::setAskLow(double value) { m_askLow = value; }
double CMarketDataSnapshot::getAskHigh() const { return m_askHigh; }
void CMarketDataSnapshot::setAskHigh(double value) { m_askHigh = value; }
double CMarketDataSnapshot::getAskOpen() const { return m_askOpen; }
void CMarketDataSnapshot::setAskOpen(double value) { m_askOpen = value; }
double CMarketDataSnapshot::getAskClose() const { return m_askClose; }
void CMarketDataSnapshot::setAskClose(double value) { m_askClose = value; }
double CMarketDataSnapshot::getBidLow() const { return m_bidLow; }
void CMarketDataSnapshot::setBidLow(double value) { m_bidLow = value; }
double CMarketDataSnapshot::getBidHigh() const { return m_bidHigh; }
void CMarketDataSnapshot::setBidHigh(double value) { m_bidHigh = value; }
double CMarketDataSnapshot::getBidOpen() const { return m_bidOpen; }
void CMarketDataSnapshot::setBidOpen(double value) { m_bidOpen = value; }
double CMarketDataSnapshot::getBidClose() const { return m_bidClose; }
void CMarketDataSnapshot::setBidClose(double value) { m_bidClose = value; }
double CMarketDataSnapshot::getBidExpireDateTime() const { return m_bid.expireDateTime; }
void CMarketDataSnapshot::setBidExpireDateTime(double value) { m_bid.expireDateTime = value; }
double CMarketDataSnapshot::getAskExpireDateTime() const { return m_ask.expireDateTime; }
void CMarketDataSnapshot::setAskExpireDateTime(double value) { m_ask.expireDateTime = value; }
// Falls back to the bid side only: with m_low at 0.0 and a bid low of 1.1 it gives 1.1, and the
// ask low is never considered.
double CMarketDataSnapshot::getLow() const { return m_low != 0.0 ? m_low : m_bidLow; }
void CMarketDataSnapshot::setLow(double value) { m_low = value; }
double CMarketDataSnapshot::getHigh() const { return m_high != 0.0 ? m_high : m_bidHigh; }
void CMarketDataSnapshot::setHigh(double value) { m_high = value; }

EPeriod CMarketDataSnapshot::getTimingInterval() const { return m_timingInterval; }
void CMarketDataSnapshot::setTimingInterval(EPeriod interval) { m_timingInterval = interval; }
// A stored flag, not a computed one: reset makes it true, fill leaves it so, and isValid does not
// look at it.
bool CMarketDataSnapshot::isComplete() const { return m_complete; }
void CMarketDataSnapshot::setComplete(bool complete) { m_complete = complete; }
int CMarketDataSnapshot::getContinuosFlag() const { return m_continuousFlag; }
void CMarketDataSnapshot::setContinuosFlag(int flag) { m_continuousFlag = flag; }
int CMarketDataSnapshot::getVRAXSymID() const { return m_vraxSymID; }
void CMarketDataSnapshot::setVRAXSymID(int id) { m_vraxSymID = id; }
int CMarketDataSnapshot::getBidQuoteType() const { return m_bid.quoteType; }
void CMarketDataSnapshot::setBidQuoteType(int type) { m_bid.quoteType = type; }
int CMarketDataSnapshot::getAskQuoteType() const { return m_ask.quoteType; }
void CMarketDataSnapshot::setAskQuoteType(int type) { m_ask.quoteType = type; }

// The pointers returned here and below point into the strings of this object and are good only
// until the field changes or the object is destroyed.
const char* CMarketDataSnapshot::getQuoteID() const { return m_quoteID.c_str(); }
const char* CMarketDataSnapshot::getInstrument() const { return m_instrument.c_str(); }
const char* CMarketDataSnapshot::getMDReqID() const { return m_mdReqID.c_str(); }
const char* CMarketDataSnapshot::getTradingSessionID() const { return m_tradingSessionID.c_str(); }
const char* CMarketDataSnapshot::getTradingSessionSubID() const { return m_tradingSessionSubID.c_str(); }
const char* CMarketDataSnapshot::getBidID() const { return m_bid.id.c_str(); }
const char* CMarketDataSnapshot::getAskID() const { return m_ask.id.c_str(); }
const char* CMarketDataSnapshot::getBidQuoteCondition() const { return m_bid.quoteCondition.c_str(); }
const char* CMarketDataSnapshot::getAskQuoteCondition() const { return m_ask.quoteCondition.c_str(); }

// A null means "no change" for the four texts of the sides; an empty text is needed to clear one.
void CMarketDataSnapshot::setBidID(const char* text) {
    if (text != nullptr) {
        m_bid.id = text;
    }
}
void CMarketDataSnapshot::setAskID(const char* text) {
    if (text != nullptr) {
        m_ask.id = text;
    }
}
void CMarketDataSnapshot::setBidQuoteCondition(const char* text) {
    if (text != nullptr) {
        m_bid.quoteCondition = text;
    }
}
void CMarketDataSnapshot::setAskQuoteCondition(const char* text) {
    if (text != nullptr) {
        m_ask.quoteCondition = text;
    }
}
// From here on a null clears the field, unlike in the setters above. For the trading session this
// stores an empty text, not the default that reset gives.
void CMarketDataSnapshot::setInstrument(const char* text) { m_instrument = orEmpty(text); }
void CMarketDataSnapshot::setMDReqID(const char* text) { m_mdReqID = orEmpty(text); }
void CMarketDataSnapshot::setTradingSessionID(const char* text) { m_tradingSessionID = orEmpty(text); }
void CMarketDataSnapshot::setTradingSessionSubID(const char* text) { m_tradingSessionSubID = orEmpty(text); }
void CMarketDataSnapshot::setQuoteID(const char* text) { m_quoteID = orEmpty(text); }
