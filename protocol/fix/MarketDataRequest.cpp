/*
 * Converts a market-data request between its fields and a wire message, in both directions.
 * toMessage writes what the setters stored, and fill resets the request before reading a received
 * message back into it. Both directions use the subscription text table loaded by the constructor
 * and a bit set of entry types, in which one bit can stand for several wire texts. The timing
 * interval decides which texts the bid and ask bits expand to. An unsubscribe request takes a
 * short path and carries neither symbols nor entry types.
 */
#include "protocol/fix/MarketDataRequest.h"

#include <cstdint>
#include <cstring>

#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IUserSession.h"
#include "protocol/fix/FixGroupList.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/MarketDataSnapshot.h"
#include "protocol/fix/WireNumbers.h"

namespace {
const CFixObjectFactory::Registrar<CMarketDataRequest> kRegistrar(IFixDefs::MSGTYPE_MARKETDATAREQUEST);

constexpr const char* kDefaultTradingSessionID = "VRAX";
constexpr int kDefaultNoSnapshot = 300;
// The entry type every request asks for last, whatever its bit set.
constexpr const char* kHistoryEntryType = "H";

// For fields where a missing text and an empty one mean the same; a std::string cannot be built
// from a null pointer.
const char* orEmpty(const char* text) { return text ? text : ""; }

// Writes date under dateTag and timeTag as the protocol's date and time texts, unless it is 0.0.
void writeDate(IFieldGroup& message, const char* dateTag, const char* timeTag, double date) {
    // 0.0 is what reset stores for "no date", so an unset date sends neither field. Otherwise date
    // and time are written as a pair.
    if (date == 0.0) {
        return;
    }
    std::string dateText, timeText;
    OleDate2VRAXFields(date, dateText, timeText);
    message.setString(dateTag, dateText.c_str());
    message.setString(timeTag, timeText.c_str());
}
}  // namespace

CMarketDataRequest::CMarketDataRequest() {
    // The table has to be filled before toMessage or fill looks anything up in it. reset does not
    // touch it, so loading it once is enough.
    enumtexts::addSubscriptionTypes(m_subscriptionTypes);
    reset();
}

CMarketDataRequest::~CMarketDataRequest() = default;

int CMarketDataRequest::getKind() { return KindMarketDataRequest; }

// Leaves the settlement type and the response format alone: they keep their values when a request
// is reused or filled.
void CMarketDataRequest::reset() {
    m_entryTypeSet = 0;
    m_relatedSymbols.clear();
    m_tradingSessionID = kDefaultTradingSessionID;
    m_tradingSessionSubID.clear();
    m_subscriptionRequestType = SubscriptionSnapshot;
    m_mdReqID.clear();
    m_timingInterval = PeriodTick;
    m_startDate = 0.0;
    m_endDate = 0.0;
    m_noSnapshot = kDefaultNoSnapshot;
    m_marketDepth = 0;
    m_includeWeekendData = false;
}

IMessage* CMarketDataRequest::toMessage(IUserSession* session) {
    // Looked up first, so a subscription type without a text ends the call before a message is
    // created.
    const char* subscription = enumtexts::textOf(m_subscriptionTypes, m_subscriptionRequestType);
    if (subscription == nullptr) {
        return nullptr;
    }
    // The message is owned here until one of the release calls hands it to the caller; an
    // exception on the way destroys it.
    kwire::OwnedMessage message = createMessage(session, IFixDefs::MSGTYPE_MARKETDATAREQUEST);
    if (!message) {
        return nullptr;
    }
    const IMessageFactory* factory = session->getMessageFactory();
    message->setString(IFixDefs::FLDTAG_MDREQID, m_mdReqID.c_str());
    message->setString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, subscription);
    message->setLong(IFixDefs::FLDTAG_MARKETDEPTH, m_marketDepth);
    message->setString(IFixDefs::FLDTAG_VRAXINCLUDEWEEKENDS, m_includeWeekendData ? "true" : "false");
    // The update type goes only with requests to subscribe or unsubscribe; a one-time snapshot
    // leaves it out.
    if (m_subscriptionRequestType != SubscriptionSnapshot) {
        message->setLong(IFixDefs::FLDTAG_MDUPDATETYPE, 0);
    }
    FixGroupList sessions(factory);
    sessions.addTexts(IFixDefs::FLDTAG_TRADINGSESSIONID, m_tradingSessionID.c_str(),
                      IFixDefs::FLDTAG_TRADINGSESSIONSUBID, m_tradingSessionSubID.c_str());
    sessions.attach(*message, IFixDefs::FLDTAG_NOTRADINGSESSIONS);
    // Everything written after this point is missing from an unsubscribe request: entry types,
    // settlement type, symbols, interval, dates, snapshot count and response format. Setting them
    // has no effect on it.
    if (m_subscriptionRequestType == SubscriptionUnsubscribe) {
        return message.release();
    }

    FixGroupList entryTypes(factory);
    auto addEntryType = [&entryTypes](const char* type) {
        entryTypes.addGroup([type](IFieldGroup& group) { group.setString(IFixDefs::FLDTAG_MDENTRYTYPE, type); });
    };
    const bool bid = (m_entryTypeSet & EntryBid) != 0;
    const bool ask = (m_entryTypeSet & EntryAsk) != 0;
    // Every interval other than ticks, PeriodCustom (-1) included, asks for open, close, high and
    // low of each chosen side. With the bid and ask bits set, PeriodMinute gives 8 entry types and
    // PeriodTick gives 2, before the ones added below.
    if (m_timingInterval != PeriodTick) {
        if (bid) {
            for (const char* type : {IFixDefs::MDENTRYTYPE_BIDOPEN, IFixDefs::MDENTRYTYPE_BIDCLOSE,
                                     IFixDefs::MDENTRYTYPE_BIDHIGH, IFixDefs::MDENTRYTYPE_BIDLOW}) {
                addEntryType(type);
            }
        }
        if (ask) {
            for (const char* type : {IFixDefs::MDENTRYTYPE_ASKOPEN, IFixDefs::MDENTRYTYPE_ASKCLOSE,
                                     IFixDefs::MDENTRYTYPE_ASKHIGH, IFixDefs::MDENTRYTYPE_ASKLOW}) {
                addEntryType(type);
            }
        }
    } else {
        if (bid) {
            addEntryType(IFixDefs::MDENTRYTYPE_BID);
        }
        if (ask) {
            addEntryType(IFixDefs::MDENTRYTYPE_ASK);
        }
    }
    // The high and low bits add one entry each whatever the interval is; they are separate from
    // the bid and ask highs and lows above.
    if (m_entryTypeSet & EntryHigh) {
        addEntryType(IFixDefs::MDENTRYTYPE_HIGH);
    }
    if (m_entryTypeSet & EntryLow) {
        addEntryType(IFixDefs::MDENTRYTYPE_LOW);
    }
    // Added without a condition, so a request with an empty bit set still names one entry type.
    addEntryType(kHistoryEntryType);
    // Written even when empty, unlike the response format further down.
    message->setString(IFixDefs::FLDTAG_SETTLTYPE, m_settlType.c_str());
    entryTypes.attach(*message, IFixDefs::FLDTAG_NOMDENTRYTYPES);

    FixGroupList symbols(factory);
    for (int i = 0; i < m_relatedSymbols.size(); ++i) {
        // The lambda captures the pointer and not the text, so the symbol list must not change
        // while the groups are being built.
        const char* symbol = m_relatedSymbols.get(i);
        symbols.addGroup([symbol](IFieldGroup& group) { group.setString(IFixDefs::FLDTAG_SYMBOL, symbol); });
    }
    symbols.attach(*message, IFixDefs::FLDTAG_NORELATEDSYM);
    message->setLong(IFixDefs::FLDTAG_VRAXTIMINGINTERVAL, m_timingInterval);
    writeDate(*message, IFixDefs::FLDTAG_VRAXSTARTDATE, IFixDefs::FLDTAG_VRAXSTARTTIME, m_startDate);
    writeDate(*message, IFixDefs::FLDTAG_VRAXENDDATE, IFixDefs::FLDTAG_VRAXENDTIME, m_endDate);
    // 0 means that no count was given, and the field is left out. After reset the count is 300, so
    // a request that never calls setNoSnapshot sends 300.
    if (m_noSnapshot > 0) {
        message->setLong(IFixDefs::FLDTAG_VRAXNOSNAPSHOT, m_noSnapshot);
    }
    if (!m_responseFormat.empty()) {
        message->setString(IFixDefs::FLDTAG_RESPONSE_FORMAT, m_responseFormat.c_str());
    }
    return message.release();
}

bool CMarketDataRequest::fill(IMessage* message) {
    // Comes before the null test, so even a failed fill leaves no old data behind. It is also
    // needed because symbols are appended and entry bits are or-ed in below: without it a second
    // fill would mix two requests.
    reset();
    if (message == nullptr) {
        return false;
    }
    m_mdReqID = orEmpty(message->getString(IFixDefs::FLDTAG_MDREQID));
    m_subscriptionRequestType = static_cast<ESubscriptionRequestType>(
        enumtexts::valueOf(m_subscriptionTypes, message->getString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE)));
    m_timingInterval = static_cast<EPeriod>(static_cast<int32_t>(message->getLong(IFixDefs::FLDTAG_VRAXTIMINGINTERVAL)));
    m_startDate = VRAXdate2Ole(message->getString(IFixDefs::FLDTAG_VRAXSTARTDATE),
                               message->getString(IFixDefs::FLDTAG_VRAXSTARTTIME));
    m_endDate = VRAXdate2Ole(message->getString(IFixDefs::FLDTAG_VRAXENDDATE),
                             message->getString(IFixDefs::FLDTAG_VRAXENDTIME));
    // A message without this field passes null, which setSettlType ignores, so the current
    // settlement type stays.
    setSettlType(message->getString(IFixDefs::FLDTAG_SETTLTYPE));
    const int64_t count = message->getLong(IFixDefs::FLDTAG_VRAXNOSNAPSHOT);
    // Zero and negative counts become 0, and a count too large for int is held at its limit:
    // 5000000000 becomes 2147483647.
    m_noSnapshot = count > 0 ? wire::clampToInt(count) : 0;
    if (IFieldGroupList* symbols = message->getGroupList(IFixDefs::FLDTAG_NORELATEDSYM)) {
        for (IFieldGroup* group = symbols->first(); group != nullptr; group = symbols->next()) {
            // A group without a symbol is stored as "", so the index of a symbol matches the
            // position of its group in the message.
            addRelatedSymbol(group->getString(IFixDefs::FLDTAG_SYMBOL));
        }
        // Entry types are read only when the message has a symbol list; otherwise the bit set
        // stays 0.
        if (IFieldGroupList* types = message->getGroupList(IFixDefs::FLDTAG_NOMDENTRYTYPES)) {
            for (IFieldGroup* group = types->first(); group != nullptr; group = types->next()) {
                collectMDEntryTypeSet(group->getString(IFixDefs::FLDTAG_MDENTRYTYPE));
            }
        }
    }
    IFieldGroupList* sessions = message->getGroupList(IFixDefs::FLDTAG_NOTRADINGSESSIONS);
    // Only the first session group is used. Without one the result is false, which makes toObject
    // discard the object, although the fields read so far remain set.
    IFieldGroup* session = sessions ? sessions->first() : nullptr;
    if (session == nullptr) {
        return false;
    }
    // Once a session group exists, the default id no longer applies: a group without an id gives
    // "".
    m_tradingSessionID = orEmpty(session->getString(IFixDefs::FLDTAG_TRADINGSESSIONID));
    m_tradingSessionSubID = orEmpty(session->getString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID));
    return true;
}

// The reverse of the expansion in toMessage: the five bid texts all set EntryBid and the five ask
// texts EntryAsk. Repeats change nothing and unlisted texts are ignored, so the four bid texts of
// a bar request come back as the single bit EntryBid, and the timing interval tells bars from
// ticks.
void CMarketDataRequest::collectMDEntryTypeSet(const char* entryType) {
    if (entryType == nullptr) {
        return;
    }
    struct Bit {
        const char* type;
        int bit;
    };
    static const Bit kBits[] = {
        {IFixDefs::MDENTRYTYPE_BID, EntryBid},      {IFixDefs::MDENTRYTYPE_BIDOPEN, EntryBid},
        {IFixDefs::MDENTRYTYPE_BIDCLOSE, EntryBid}, {IFixDefs::MDENTRYTYPE_BIDHIGH, EntryBid},
        {IFixDefs::MDENTRYTYPE_BIDLOW, EntryBid},   {IFixDefs::MDENTRYTYPE_ASK, EntryAsk},
        {IFixDefs::MDENTRYTYPE_ASKOPEN, EntryAsk},  {IFixDefs::MDENTRYTYPE_ASKCLOSE, EntryAsk},
        {IFixDefs::MDENTRYTYPE_ASKHIGH, EntryAsk},  {IFixDefs::MDENTRYTYPE_ASKLOW, EntryAsk},
        {IFixDefs::MDENTRYTYPE_HIGH, EntryHigh},    {IFixDefs::MDENTRYTYPE_LOW, EntryLow},
    };
    for (const Bit& bit : kBits) {
        if (std::strcmp(entryType, bit.type) == 0) {
            m_entryTypeSet |= bit.bit;
            return;
        }
    }
}

void CMarketDataRequest::addRelatedSymbol(const char* symbol) { m_relatedSymbols.add(orEmpty(symbol)); }

void CMarketDataRequest::setMDReqID(const char* id) { m_mdReqID = orEmpty(id); }
void CMarketDataRequest::setSubscriptionRequestType(ESubscriptionRequestType type) { m_subscriptionRequestType = type; }
void CMarketDataRequest::setMDEntryTypeSet(int set) { m_entryTypeSet = set; }
void CMarketDataRequest::setTradingSessionID(const char* id) { m_tradingSessionID = orEmpty(id); }
void CMarketDataRequest::setTradingSessionSubID(const char* id) { m_tradingSessionSubID = orEmpty(id); }
void CMarketDataRequest::setTimingInterval(EPeriod interval) { m_timingInterval = interval; }
void CMarketDataRequest::setStartDate(double date) { m_startDate = date; }
void CMarketDataRequest::setEndDate(double date) { m_endDate = date; }
// Anything below 1 is stored as 0, the value for which toMessage omits the field.
void CMarketDataRequest::setNoSnapshot(int count) { m_noSnapshot = count < 1 ? 0 : count; }
void CMarketDataRequest::setMarketDepth(int depth) { m_marketDepth = depth; }
void CMarketDataRequest::setIncludeWeekendData(bool include) { m_includeWeekendData = include; }
// Null keeps the current value here, whereas the other text setters turn null into ""; pass "" to
// clear it.
void CMarketDataRequest::setSettlType(const char* type) {
    if (type != nullptr) {
        m_settlType = type;
    }
}
void CMarketDataRequest::setResponseFormat(const char* format) { m_responseFormat = orEmpty(format); }

const char* CMarketDataRequest::getMDReqID() const { return m_mdReqID.c_str(); }
ESubscriptionRequestType CMarketDataRequest::getSubscriptionRequestType() const { return m_subscriptionRequestType; }
int CMarketDataRequest::getMDEntryTypeSet() const { return m_entryTypeSet; }
const char* CMarketDataRequest::getTradingSessionID() const { return m_tradingSessionID.c_str(); }
const char* CMarketDataRequest::getTradingSessionSubID() const { return m_tradingSessionSubID.c_str(); }
EPeriod CMarketDataRequest::getTimingInterval() const { return m_timingInterval; }
double CMarketDataRequest::getStartDate() const { return m_startDate; }
double CMarketDataRequest::getEndDate() const { return m_endDate; }
int CMarketDataRequest::getNoSnapshot() const { return m_noSnapshot; }
int CMarketDataRequest::getMarketDepth() const { return m_marketDepth; }
bool CMarketDataRequest::getIncludeWeekendData() const { return m_includeWeekendData; }
const char* CMarketDataRequest::getSettlType() const { return m_settlType.c_str(); }
const char* CMarketDataRequest::getResponseFormat() const { return m_responseFormat.c_str(); }
int CMarketDataRequest::getSymbolCount() const { return m_relatedSymbols.size(); }
// Gives null outside 0 to getSymbolCount() - 1; with two symbols, indexes 0 and 1 are valid and -1
// and 2 give null.
const char* CMarketDataRequest::getRelatedSymbol(int i) const {
    return i >= 0 && i < m_relatedSymbols.size() ? m_relatedSymbols.get(i) : nullptr;
}
