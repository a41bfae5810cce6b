/*
 * Keeps the request id of a message object and opens the new message that a subclass writes into.
 */
#include "protocol/fix/AFixObject.h"

#include "kwire/IMessageFactory.h"
#include "kwire/IUserSession.h"

AFixObject::AFixObject() = default;

AFixObject::~AFixObject() = default;

const char* AFixObject::getRequestID() const { return m_requestID.c_str(); }

void AFixObject::setRequestID(const char* requestID) { m_requestID = requestID ? requestID : ""; }

kwire::OwnedMessage AFixObject::createMessage(IUserSession* session, const char* type) {
    if (session == nullptr) {
        return nullptr;
    }
    IMessageFactory* factory = session->getMessageFactory();
    if (factory == nullptr) {
        return nullptr;
    }
    // The raw message goes straight into its owner, so a subclass that returns early does not leak
    // it.
    return kwire::OwnedMessage(factory->createMessage(session->getSessionID(), type));
}
