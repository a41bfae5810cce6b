/*
 * Keeps one reference from construction to destruction and adds another for each getFixObject
 * call, so a returned object can outlive the request.
 */
#include "session/requests/FixRequest.h"

#include "protocol/fix/AFixObject.h"

FixRequest::FixRequest(const char* requestID, AFixObject* object)
    : BaseRequest(requestID), m_object(object) {
    if (m_object) {
        m_object->addRef();
    }
}

FixRequest::~FixRequest() {
    if (m_object) {
        m_object->release();
    }
}

AFixObject* FixRequest::getFixObject() {
    if (m_object) {
        m_object->addRef();
    }
    return m_object;
}
