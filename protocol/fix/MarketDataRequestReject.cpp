/*
 * Turns the refusal of a market-data request into a wire message and back. Both directions use the
 * table of reason texts that either constructor loads: toMessage looks up the text of the stored
 * reason, and fill looks up the reason of a received text. Resetting leaves that table alone, so
 * one object can be filled again and again.
 */
#include "protocol/fix/MarketDataRequestReject.h"

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"

namespace {
// A namespace-scope constant, so it is constructed during static initialization and no other code
// here has to mention it.
const CFixObjectFactory::Registrar<CMarketDataRequestReject> kRegistrar(
    IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT);

const char* orEmpty(const char* text) { return text ? text : ""; }
}  // namespace

CMarketDataRequestReject::CMarketDataRequestReject() { enumtexts::addRejectReasons(m_reasonTexts); }

CMarketDataRequestReject::CMarketDataRequestReject(const char* mdReqID, EReqRejReason reason, const char* text)
    : m_mdReqID(orEmpty(mdReqID)), m_reason(reason), m_text(orEmpty(text)) {
    enumtexts::addRejectReasons(m_reasonTexts);
}

CMarketDataRequestReject::~CMarketDataRequestReject() = default;

int CMarketDataRequestReject::getKind() { return KindMarketDataRequestReject; }

IMessage* CMarketDataRequestReject::toMessage(IUserSession* session) {
    // Looked up before the message is created, so a reason without a text, such as the -1 that
    // fill stores for an unknown one, ends here with no message made.
    const char* reason = enumtexts::textOf(m_reasonTexts, m_reason);
    if (reason == nullptr) {
        return nullptr;
    }
    kwire::OwnedMessage message = createMessage(session, IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT);
    if (!message) {
        return nullptr;
    }
    message->setString(IFixDefs::FLDTAG_MDREQID, m_mdReqID.c_str());
    message->setString(IFixDefs::FLDTAG_MDREQREJREASON, reason);
    message->setString(IFixDefs::FLDTAG_TEXT, m_text.c_str());
    // Gives up ownership: from here on the caller holds the message.
    return message.release();
}

bool CMarketDataRequestReject::fill(IMessage* message) {
    // Comes before the null check so that a reused object keeps nothing of an earlier message.
    reset();
    if (message == nullptr) {
        return true;
    }
    m_mdReqID = orEmpty(message->getString(IFixDefs::FLDTAG_MDREQID));
    m_reason = static_cast<EReqRejReason>(
        enumtexts::valueOf(m_reasonTexts, message->getString(IFixDefs::FLDTAG_MDREQREJREASON)));
    m_text = orEmpty(message->getString(IFixDefs::FLDTAG_TEXT));
    return true;
}

void CMarketDataRequestReject::reset() {
    m_mdReqID.clear();
    m_text.clear();
    m_reason = RejectUnknownSymbol;
}

void CMarketDataRequestReject::setMDReqID(const char* id) { m_mdReqID = orEmpty(id); }
void CMarketDataRequestReject::setText(const char* text) { m_text = orEmpty(text); }
void CMarketDataRequestReject::setMDReqRejReason(EReqRejReason reason) { m_reason = reason; }
const char* CMarketDataRequestReject::getMDReqID() const { return m_mdReqID.c_str(); }
EReqRejReason CMarketDataRequestReject::getMDReqRejReason() const { return m_reason; }
const char* CMarketDataRequestReject::getText() const { return m_text.c_str(); }
