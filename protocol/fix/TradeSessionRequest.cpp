/*
 * Keeps the state that server commands share and draws a request id from the session the first
 * time one is needed.
 */
#include "protocol/fix/TradeSessionRequest.h"

#include <memory>

#include "kwire/ConnectionManagerEx.h"
#include "kwire/IUserSession.h"

CTradeSessionRequest::CTradeSessionRequest() = default;

CTradeSessionRequest::~CTradeSessionRequest() = default;

int CTradeSessionRequest::getKind() { return KindTradeSessionRequest; }

bool CTradeSessionRequest::fill(IMessage*) { return true; }

bool CTradeSessionRequest::isBatch() { return false; }

int CTradeSessionRequest::getRID() const { return m_rid; }

void CTradeSessionRequest::setRID(int rid) { m_rid = rid; }

void CTradeSessionRequest::setForceAsync(bool forceAsync) { m_forceAsync = forceAsync; }

bool CTradeSessionRequest::isForceAsync() const { return m_forceAsync; }

void CTradeSessionRequest::setParties(const char* parties) {
    if (parties != nullptr) {
        m_parties = parties;
    }
}

const char* CTradeSessionRequest::getParties() const { return m_parties.c_str(); }

void CTradeSessionRequest::ensureRequestID(IUserSession* session) {
    // An id already present is kept, which makes a repeated send carry the same one; without a
    // session there is nowhere to draw from.
    if (*getRequestID() != '\0' || session == nullptr) {
        return;
    }
    // The session's id text has to go back through freePointer, not delete. As a unique_ptr
    // deleter this also happens when setRequestID throws.
    struct FreePointer {
        void operator()(char* text) const { ConnectionManagerEx::freePointer(text); }
    };
    std::unique_ptr<char, FreePointer> id(session->newRequestID());
    setRequestID(id.get());
}
