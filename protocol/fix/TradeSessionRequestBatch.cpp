/*
 * Collects MOX requests under one reference each and writes them as a single message with the
 * members' own messages embedded. toMessage works in two passes: the first builds the member
 * messages and settles the command number, the second marks and embeds them, because only then is
 * it known which one is last. Members stay in the batch after sending, until clearRequests or the
 * destructor releases them.
 */
#include "protocol/fix/TradeSessionRequestBatch.h"

#include <vector>

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IUserSession.h"
#include "protocol/fix/FixGroupList.h"

CTradeSessionRequestBatch::CTradeSessionRequestBatch() = default;

CTradeSessionRequestBatch::~CTradeSessionRequestBatch() { clearRequests(); }

int CTradeSessionRequestBatch::getKind() { return KindTradeSessionRequestBatch; }

IMessage* CTradeSessionRequestBatch::toMessage(IUserSession* session) {
    if (m_requests.size() == 0) {
        return nullptr;
    }
    Draft draft = startMessage(session, IFixDefs::MSGTYPE_VRAXREQUESTBATCH);
    // Every later use of session relies on this exit, since a null session yields no draft
    // message.
    if (!draft.message) {
        return nullptr;
    }
    kwire::OwnedMessage& message = draft.message;
    // Has to come before the two id fields are written, or a batch without an id would send them
    // empty.
    ensureRequestID(session);
    message->setString(IFixDefs::FLDTAG_TESTREQID, getRequestID());
    message->setString(IFixDefs::FLDTAG_MDREQID, getRequestID());
    writeTradingSession(draft);
    message->setInt(IFixDefs::FLDTAG_BATCHREQUEST_BATCHRESPONSE, m_batchResponseRequired ? 1 : 0);
    if (m_contingencyType > 0) {
        message->setInt(IFixDefs::FLDTAG_CONTINGENCYTYPE, m_contingencyType);
    }

    // The members' messages are made first, so that the end flag lands on the last one that is
    // actually embedded.
    std::vector<kwire::OwnedMessage> members;
    for (int i = 0; i < m_requests.size(); ++i) {
        // A batch passes this cast too, as it derives from the MOX request, and is then embedded
        // with its own list.
        auto* member = dynamic_cast<CZMOXTradeSessionRequest*>(m_requests.get(i));
        if (member == nullptr) {
            continue;
        }
        kwire::OwnedMessage memberMessage(member->toMessage(session));
        if (!memberMessage) {
            continue;
        }
        // True only until the first message is stored. If member 0 writes nothing and member 1
        // does, the batch takes its command number from member 1.
        if (members.empty()) {
            setRID(member->getRID());
        }
        members.push_back(std::move(memberMessage));
    }
    FixGroupList embedded(session->getMessageFactory());
    for (size_t i = 0; i < members.size(); ++i) {
        // Three written members get PACKET, PACKET, END; a single one gets END at once. The flag
        // is set before the message is embedded.
        members[i]->setInt(IFixDefs::FLDTAG_VRAXCONTINUOUSFLAG,
                           i + 1 == members.size() ? IFixDefs::VRAXCONTINUOUS_END
                                                   : IFixDefs::VRAXCONTINUOUS_PACKET);
        embedded.add(members[i].get());
        // Empties the slot but leaves the vector's size alone, which the end test above still
        // needs.
        members[i].reset();
    }
    // Written after the first pass because setRID may have changed the number there. When no
    // member was written, the batch keeps its own number.
    message->setString(IFixDefs::FLDTAG_VRAXCOMMANDID, std::to_string(getRID()).c_str());
    embedded.attach(*message, IFixDefs::FLDTAG_EMBMSG);
    message->setString(IFixDefs::FLDTAG_REFMSGTYPE, IFixDefs::MSGTYPE_VRAXREQUEST);
    // Ownership passes to the caller here; an exception before this point frees the message.
    return message.release();
}

int CTradeSessionRequestBatch::getMessageProtocol() { return ProtocolMOX; }

bool CTradeSessionRequestBatch::isBatch() { return true; }

void CTradeSessionRequestBatch::addRequest(AFixObject* request) {
    if (request == nullptr) {
        return;
    }
    request->addRef();
    m_requests.add(request);
}

void CTradeSessionRequestBatch::addRequests(AFixObject** requests, int count) {
    for (int i = 0; requests != nullptr && i < count; ++i) {
        addRequest(requests[i]);
    }
}

int CTradeSessionRequestBatch::getRequestCount() const { return m_requests.size(); }

AFixObject* CTradeSessionRequestBatch::getRequest(int index) const { return m_requests.get(index); }

// Emptying the list after the releases leaves no pointer behind, so a second call, or the
// destructor after a call, releases nothing twice.
void CTradeSessionRequestBatch::clearRequests() {
    const int count = m_requests.size();
    for (int i = 0; i < count; ++i) {
        m_requests.get(i)->release();
    }
    m_requests.clear();
}

void CTradeSessionRequestBatch::setContingencyType(int contingencyType) { m_contingencyType = contingencyType; }

int CTradeSessionRequestBatch::getContingencyType() const { return m_contingencyType; }

void CTradeSessionRequestBatch::setBatchResponseRequired(bool required) { m_batchResponseRequired = required; }

bool CTradeSessionRequestBatch::isBatchResponseRequired() const { return m_batchResponseRequired; }
