/*
 * Builds and reads the request for a trading session's status, translating the subscription type
 * between its enum value and its message text. The translation table belongs to the object and is
 * filled in the constructor, so both toMessage and fill can rely on it. Setters store values
 * without sending anything; toMessage does the checking and gives null when the type has no text.
 */
#include "protocol/fix/TradingSessionStatusRequest.h"

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"

namespace {
const CFixObjectFactory::Registrar<CTradingSessionStatusRequest> kRegistrar(
    IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST);

constexpr const char* kDefaultTradingSessionID = "VRAX";
}  // namespace

CTradingSessionStatusRequest::CTradingSessionStatusRequest() {
    // Filled once for the object's life; reset restores the request's values and leaves the table
    // as it is.
    enumtexts::addSubscriptionTypes(m_subscriptionTypes);
    reset();
}

CTradingSessionStatusRequest::~CTradingSessionStatusRequest() = default;

int CTradingSessionStatusRequest::getKind() { return KindTradingSessionStatusRequest; }

IMessage* CTradingSessionStatusRequest::toMessage(IUserSession* session) {
    // Looked up before the message is created, so a type without a text ends the call with nothing
    // to discard.
    const char* subscription = enumtexts::textOf(m_subscriptionTypes, m_subscriptionRequestType);
    if (subscription == nullptr) {
        return nullptr;
    }
    kwire::OwnedMessage message = createMessage(session, IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST);
    if (!message) {
        return nullptr;
    }
    message->setString(IFixDefs::FLDTAG_TRADSESREQID, m_tradSesReqID.c_str());
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONID, m_tradingSessionID.c_str());
    message->setString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID, m_tradingSessionSubID.c_str());
    message->setString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE, subscription);
    return message.release();
}

bool CTradingSessionStatusRequest::fill(IMessage* message) {
    // Runs before the null check, so a null message still puts the request back to its defaults,
    // unlike fill in CTradingSessionStatus, which then changes nothing.
    reset();
    if (message == nullptr) {
        return false;
    }
    // The setters decide what an absent field means: a missing request id becomes "", while
    // missing session ids keep what reset stored, "VRAX" and the empty sub id.
    setTradSesReqID(message->getString(IFixDefs::FLDTAG_TRADSESREQID));
    setTradingSessionID(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONID));
    setTradingSessionSubID(message->getString(IFixDefs::FLDTAG_TRADINGSESSIONSUBID));
    // Assigned whether or not the field is present, so the snapshot type from reset is replaced by
    // whatever the table lookup returns.
    m_subscriptionRequestType = static_cast<ESubscriptionRequestType>(
        enumtexts::valueOf(m_subscriptionTypes, message->getString(IFixDefs::FLDTAG_SUBSCRIPTIONREQUESTTYPE)));
    return true;
}

void CTradingSessionStatusRequest::reset() {
    m_tradingSessionID = kDefaultTradingSessionID;
    m_tradingSessionSubID.clear();
    m_subscriptionRequestType = SubscriptionSnapshot;
    m_tradSesReqID.clear();
}

// Null keeps the current id, which lets fill pass absent fields straight in; an empty text does
// replace it.
void CTradingSessionStatusRequest::setTradingSessionID(const char* id) {
    if (id != nullptr) {
        m_tradingSessionID = id;
    }
}

void CTradingSessionStatusRequest::setTradingSessionSubID(const char* id) {
    if (id != nullptr) {
        m_tradingSessionSubID = id;
    }
}

// Null clears the id here, unlike in the two setters above.
void CTradingSessionStatusRequest::setTradSesReqID(const char* id) { m_tradSesReqID = id ? id : ""; }

// Accepts the value as it is; a type missing from the table shows up only when toMessage returns
// null.
void CTradingSessionStatusRequest::setSubscriptionRequestType(ESubscriptionRequestType type) {
    m_subscriptionRequestType = type;
}

const char* CTradingSessionStatusRequest::getTradSesReqID() const { return m_tradSesReqID.c_str(); }
const char* CTradingSessionStatusRequest::getTradingSessionID() const { return m_tradingSessionID.c_str(); }
const char* CTradingSessionStatusRequest::getTradingSessionSubID() const { return m_tradingSessionSubID.c_str(); }
ESubscriptionRequestType CTradingSessionStatusRequest::getSubscriptionRequestType() const {
    return m_subscriptionRequestType;
}
