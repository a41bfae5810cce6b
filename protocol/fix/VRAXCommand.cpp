/*
 * Forwards the building of a message to the wrapped batch or request and keeps a copy of the id it
 * used.
 */
#include "protocol/fix/VRAXCommand.h"

#include "protocol/fix/TradeSessionRequestBatch.h"

CVRAXCommand::CVRAXCommand() = default;

CVRAXCommand::~CVRAXCommand() = default;

int CVRAXCommand::getKind() { return KindVRAXCommand; }

IMessage* CVRAXCommand::toMessage(IUserSession* session) {
    CTradeSessionRequest* delegate = m_batch ? m_batch : m_request;
    if (session == nullptr || delegate == nullptr) {
        return nullptr;
    }
    IMessage* message = delegate->toMessage(session);
    // Copied even when the delegate built no message; a null session or an empty wrapper returns
    // earlier and leaves the previous id in place.
    m_testReqID = delegate->getRequestID();
    return message;
}

bool CVRAXCommand::fill(IMessage*) { return false; }

void CVRAXCommand::setRequest(CTradeSessionRequest* request) { m_request = request; }

void CVRAXCommand::setBatch(CTradeSessionRequestBatch* batch) { m_batch = batch; }

const char* CVRAXCommand::getTestReqID() const { return m_testReqID.c_str(); }
