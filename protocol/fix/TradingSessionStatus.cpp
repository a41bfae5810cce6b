/*
 * Converts a trading session's state between a message and plain members, and manages who owns its
 * instrument list. fill starts from the defaults of reset, then reads the single fields, the
 * instruments and the parameters; toMessage writes the same fields back except the parameters.
 * Times are held as OLE dates, with 0.0 standing for no time in both directions. The instrument
 * list can be handed over once by getCurrencies, so code that uses it must expect a null list
 * until addCurrency or reset makes a new one.
 */
#include "protocol/fix/TradingSessionStatus.h"

#include <cstdint>
#include <cstring>

#include "kwire/IFieldGroupList.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IUserSession.h"
#include "protocol/fix/FixGroupList.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/MarketDataSnapshot.h"
#include "vexo/TextCase.h"

namespace {
const CFixObjectFactory::Registrar<CTradingSessionStatus> kRegistrar(IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS);

// A status request left at its defaults names this same session.
constexpr const char* kDefaultTradingSessionID = "VRAX";
constexpr int kDefaultMode = 3;  // production

// Where the time part of a date-time text YYYYMMDD-HH:MM:SS begins.
constexpr size_t kTimeOffset = 9;

// Assigning a null pointer to a std::string is undefined, so optional texts pass through here
// first.
const char* orEmpty(const char* text) { return text ? text : ""; }

// A date-time text of the message as an OLE date; 0.0 when absent or not a valid date.
double readDateTime(const IFieldGroup& message, const char* tag) {
    const char* text = message.getString(tag);
    if (text == nullptr) {
        return 0.0;
    }
    // For "20240131-09:30:00" the time part starts at index 9, "09:30:00". A bare "20240131" has
    // only 8 characters, so null is passed instead of a pointer beyond its end.
    return VRAXdate2Ole(text, std::strlen(text) >= kTimeOffset ? text + kTimeOffset : nullptr);
}

// The low 32 bits of an integer field, or fallback when it is absent.
int readInt32(const IFieldGroup& message, const char* tag, int fallback) {
    // The text is asked for only to learn whether the field is there; a field sent as 0 is thus
    // kept and not replaced by the fallback.
    return message.getString(tag) ? static_cast<int32_t>(message.getLong(tag)) : fallback;
}
}  // namespace

// Precision comes before id here, while the members are declared the other way round. Both are
// int, so swapped arguments would compile unnoticed.
CCurrency::CCurrency(const char* symbol, const char* currency, int precision, int id, double roundLot)
    : m_symbol(orEmpty(symbol)), m_currency(orEmpty(currency)), m_id(id), m_precision(precision), m_roundLot(roundLot) {}

const char* CCurrency::getSymbol() const { return m_symbol.c_str(); }
const char* CCurrency::getCurrency() const { return m_currency.c_str(); }
int CCurrency::getID() const { return m_id; }
int CCurrency::getPrecision() const { return m_precision; }
double CCurrency::getRoundLot() const { return m_roundLot; }

// reset supplies the first currency list; the transact time, which it does not touch, starts from
// its initializer in the class.
CTradingSessionStatus::CTradingSessionStatus() { reset(); }

CTradingSessionStatus::~CTradingSessionStatus() = default;

int CTradingSessionStatus::getKind() { return KindTradingSessionStatus; }

void CTradingSessionStatus::reset() {
    m_tradingSessionID = kDefaultTradingSessionID;
    m_tradingSessionSubID.clear();
    m_mode = kDefaultMode;
    m_status = TradingSessionOpen;
    m_statusRejReason.clear();
    m_startTime = m_openTime = m_closeTime = 0.0;
    m_text.clear();
    m_serverTimeZone = 0;
    // Assigning the new list deletes the one still held. A list already handed over is no longer
    // held here and is not affected.
    m_currencies = std::make_unique<Currencies>();
}

bool CTradingSessionStatus::fill(IMessage* message) {
    if (message == nullptr) {
        return false;
    }
    // Runs after the null check, so a null message leaves the earlier state as it was. It also
    // drops the instruments of an earlier fill.
    reset();
    // Absent texts are stored as "", and this replaces even the session id that reset has just
    // set. The mode and the time zone get their defaults through the fallback argument instead.
    m_tradSesReqID = orEmpty(message->getString(IFixDefs::FLDTAG_TRADSESREQID));
    m_tradingSessionID = orEmpty(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONID));
    m_tradingSessionSubID = orEmpty(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID));
    m_mode = readInt32(*message, IFixDefs::FLDTAG_TRADSESMODE, kDefaultMode);
    m_statusRejReason = orEmpty(message->getString(IFixDefs::FLDTAG_TRADSESSTATUSREJREASON));
    m_startTime = readDateTime(*message, IFixDefs::FLDTAG_TRADSESSTARTTIME);
    m_openTime = readDateTime(*message, IFixDefs::FLDTAG_TRADSESOPENTIME);
    m_closeTime = readDateTime(*message, IFixDefs::FLDTAG_TRADSESCLOSETIME);
    m_text = orEmpty(message->getString(IFixDefs::FLDTAG_TEXT));
    m_serverTimeZone = readInt32(*message, IFixDefs::FLDTAG_VRAXSERVERTIMEZONE, 0);
    m_transactTime = readDateTime(*message, IFixDefs::FLDTAG_TRANSACTTIME);
    // FLDTAG_TRADSESSTATUS is not read: a received status stays open.
    if (IFieldGroupList* symbols = message->getGroupList(IFixDefs::FLDTAG_NORELATEDSYM)) {
        for (IFieldGroup* group = symbols->first(); group != nullptr; group = symbols->next()) {
            // The new entry goes straight to addCurrency, which owns it from its first statement
            // on. The arguments follow the constructor's order, precision before id.
            addCurrency(new CCurrency(group->getString(IFixDefs::FLDTAG_SYMBOL),
                                      group->getString(IFixDefs::FLDTAG_CURRENCY),
                                      static_cast<int32_t>(group->getLong(IFixDefs::FLDTAG_VRAXSYMPRECISION)),
                                      static_cast<int32_t>(group->getLong(IFixDefs::FLDTAG_VRAXSYMID)),
                                      group->getDouble(IFixDefs::FLDTAG_ROUNDLOT)));
        }
    }
    if (IFieldGroupList* params = message->getGroupList(IFixDefs::FLDTAG_VRAXNOPARAM)) {
        for (IFieldGroup* group = params->first(); group != nullptr; group = params->next()) {
            // Value and name are added in the same pass, even when one is missing, so that index i
            // means the same parameter in both vectors. Skipping a missing name would shift every
            // later name onto the wrong value.
            m_paramValues.add(group->getString(IFixDefs::FLDTAG_VRAXPARAMVALUE));
            m_paramNames.add(group->getString(IFixDefs::FLDTAG_VRAXPARAMNAME));
        }
    }
    return true;
}

IMessage* CTradingSessionStatus::toMessage(IUserSession* session) {
    // The owning pointer frees the message if a later step throws; the release at the end passes
    // it to the caller.
    kwire::OwnedMessage message = createMessage(session, IFixDefs::MSGTYPE_TRADINGSESSIONSTATUS);
    if (!message) {
        return nullptr;
    }
    message->setString(IFixDefs::FLDTAG_TRADSESREQID, m_tradSesReqID.c_str());
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONID, m_tradingSessionID.c_str());
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, m_tradingSessionSubID.c_str());
    message->setLong(IFixDefs::FLDTAG_TRADSESMODE, m_mode);
    // fill does not read this field back, so a status other than open returns as open after a
    // round trip.
    message->setLong(IFixDefs::FLDTAG_TRADSESSTATUS, static_cast<uint32_t>(m_status));
    message->setString(IFixDefs::FLDTAG_TRADSESSTATUSREJREASON, m_statusRejReason.c_str());
    // Pairs each time with its tag so that the rule for 0.0 stands in one place; a further time
    // needs only another row.
    const struct {
        const char* tag;
        double time;
    } times[] = {
        {IFixDefs::FLDTAG_TRADSESSTARTTIME, m_startTime},
        {IFixDefs::FLDTAG_TRADSESOPENTIME, m_openTime},
        {IFixDefs::FLDTAG_TRADSESCLOSETIME, m_closeTime},
        {IFixDefs::FLDTAG_TRANSACTTIME, m_transactTime},
    };
    for (const auto& time : times) {
        // An exact comparison is enough because 0.0 is assigned as a marker, not calculated. The
        // field left out reads back as 0.0.
        if (time.time != 0.0) {
            message->setString(time.tag, OleDate2VRAX(time.time).c_str());
        }
    }
    message->setString(IFixDefs::FLDTAG_TEXT, m_text.c_str());
    message->setLong(IFixDefs::FLDTAG_VRAXSERVERTIMEZONE, m_serverTimeZone);
    // The pointer is tested first because it is null after getCurrencies. A status whose list was
    // handed over is therefore sent without instruments.
    if (m_currencies && m_currencies->size() > 0) {
        FixGroupList symbols(session->getMessageFactory());
        for (int i = 0; i < m_currencies->size(); ++i) {
            const CCurrency* currency = m_currencies->elements()[i];
            // Writes the five tags that fill reads for an instrument; a new CCurrency member has
            // to be added in both places.
            symbols.addGroup([currency](IFieldGroup& group) {
                group.setString(IFixDefs::FLDTAG_SYMBOL, currency->getSymbol());
                group.setLong(IFixDefs::FLDTAG_VRAXSYMID, currency->getID());
                group.setLong(IFixDefs::FLDTAG_VRAXSYMPRECISION, currency->getPrecision());
                group.setString(IFixDefs::FLDTAG_CURRENCY, currency->getCurrency());
                group.setDouble(IFixDefs::FLDTAG_ROUNDLOT, currency->getRoundLot());
            });
        }
        // Attached once all groups are in the list, and only when there is at least one, so an
        // empty list leaves the field out.
        symbols.attach(*message, IFixDefs::FLDTAG_NORELATEDSYM);
    }
    return message.release();
}

// Giving up the pointer leaves the member null, which is why a second call returns null.
CTradingSessionStatus::Currencies* CTradingSessionStatus::getCurrencies() { return m_currencies.release(); }

void CTradingSessionStatus::addCurrency(CCurrency* currency) {
    // Owns the entry while the list may still have to be created or grown; an exception in either
    // step deletes it.
    std::unique_ptr<CCurrency> owned(currency);
    if (!m_currencies) {
        m_currencies = std::make_unique<Currencies>();
    }
    m_currencies->add(owned.get());  // the array grows before the list takes the entry over
    // Without this the entry would have two owners and be deleted twice, once here and once by the
    // list.
    owned.release();
}

int CTradingSessionStatus::getParamCount() const { return m_paramValues.size(); }

// The range is tested before the vector is asked, so an index such as -1 or the count itself gives
// null.
const char* CTradingSessionStatus::getParam(int i) const {
    return i >= 0 && i < m_paramValues.size() ? m_paramValues.get(i) : nullptr;
}

const char* CTradingSessionStatus::getParamName(int i) const {
    return i >= 0 && i < m_paramNames.size() ? m_paramNames.get(i) : nullptr;
}

// Searches the names and uses the index found on the values. With the names "Mode" and "MODE", a
// search for "mode" gives the value at 0. A null result can also mean that the matching parameter
// came without a value.
const char* CTradingSessionStatus::getParam(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < m_paramNames.size(); ++i) {
        const char* candidate = m_paramNames.get(i);
        // The null test has to come first, since a parameter without a name is kept as a null
        // entry.
        if (candidate != nullptr && vexo::equalsIgnoringCase(candidate, name)) {
            return getParam(i);
        }
    }
    return nullptr;
}

// Here null clears the text, whereas the session id setters of the status request ignore it.
void CTradingSessionStatus::setTradSesReqID(const char* id) { m_tradSesReqID = orEmpty(id); }
void CTradingSessionStatus::setTradingSessionID(const char* id) { m_tradingSessionID = orEmpty(id); }
void CTradingSessionStatus::setTradingSessionSubID(const char* id) { m_tradingSessionSubID = orEmpty(id); }
void CTradingSessionStatus::setText(const char* text) { m_text = orEmpty(text); }
void CTradingSessionStatus::setTradSesStatusRejReason(const char* reason) { m_statusRejReason = orEmpty(reason); }
void CTradingSessionStatus::setTradSesMode(int mode) { m_mode = mode; }
void CTradingSessionStatus::setTradSesStatus(ETradingSessionStatus status) { m_status = status; }
// Times are stored as given; setting 0.0 makes toMessage leave the field out.
void CTradingSessionStatus::setTradSesStartTime(double time) { m_startTime = time; }
void CTradingSessionStatus::setTradSesOpenTime(double time) { m_openTime = time; }
void CTradingSessionStatus::setTradSesCloseTime(double time) { m_closeTime = time; }
// reset leaves this time alone, so it lasts until it is set again or fill reads a message.
void CTradingSessionStatus::setTransactTime(double time) { m_transactTime = time; }
void CTradingSessionStatus::setVRAXServerTimeZone(int zone) { m_serverTimeZone = zone; }

// Pointers from the text getters hold until that text is next changed or the status is destroyed.
const char* CTradingSessionStatus::getTradSesReqID() const { return m_tradSesReqID.c_str(); }
const char* CTradingSessionStatus::getTradingSessionID() const { return m_tradingSessionID.c_str(); }
const char* CTradingSessionStatus::getTradingSessionSubID() const { return m_tradingSessionSubID.c_str(); }
const char* CTradingSessionStatus::getTradSesStatusRejReason() const { return m_statusRejReason.c_str(); }
const char* CTradingSessionStatus::getText() const { return m_text.c_str(); }
int CTradingSessionStatus::getTradSesMode() const { return m_mode; }
ETradingSessionStatus CTradingSessionStatus::getTradSesStatus() const { return m_status; }
int CTradingSessionStatus::getVRAXServerTimeZone() const { return m_serverTimeZone; }
double CTradingSessionStatus::getTradSesStartTime() const { return m_startTime; }
double CTradingSessionStatus::getTradSesOpenTime() const { return m_openTime; }
double CTradingSessionStatus::getTradSesCloseTime() const { return m_closeTime; }
double CTradingSessionStatus::getTransactTime() const { return m_transactTime; }
