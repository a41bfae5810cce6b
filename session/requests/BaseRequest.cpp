/*
 * Stores the request id and forwards reference counting to CThreadSafeAddRefImpl; it answers as a
 * request without children, which CommandRequest overrides.
 */
#include "session/requests/BaseRequest.h"

BaseRequest::BaseRequest(const char* requestID) : m_requestID(requestID ? requestID : "") {}

BaseRequest::~BaseRequest() = default;

int BaseRequest::addRef() { return CThreadSafeAddRefImpl::addRef(); }

int BaseRequest::release() { return CThreadSafeAddRefImpl::release(); }

const char* BaseRequest::getRequestID() { return m_requestID.c_str(); }

int BaseRequest::getChildrenCount() { return 0; }

IZelRequest* BaseRequest::getChildRequest(int) { return nullptr; }
