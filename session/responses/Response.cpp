/*
 * Keeps a reply's texts as its own copies and stores null as the empty text, so the text getters
 * never return null.
 */
#include "session/responses/Response.h"

Response::Response(ZelResponseType type, const char* requestID)
    : m_requestID(requestID ? requestID : ""), m_type(type) {}

Response::~Response() = default;

// Routes the interface's counting calls to the one counter held by CThreadSafeAddRefImpl.
int Response::addRef() { return CThreadSafeAddRefImpl::addRef(); }

int Response::release() { return CThreadSafeAddRefImpl::release(); }

ZelResponseType Response::getType() { return m_type; }

const char* Response::getRequestID() { return m_requestID.c_str(); }

const char* Response::getResponse() const { return m_response.c_str(); }

// Assigning may move or overwrite the characters, so a pointer from an earlier getResponse must
// not be used afterwards.
void Response::setResponse(const char* text) { m_response = text ? text : ""; }

CommandResponseImpl::CommandResponseImpl(ZelResponseType type, const char* requestID, int command)
    : Response(type, requestID), m_command(command) {}

CommandResponseImpl::~CommandResponseImpl() = default;

int CommandResponseImpl::getCommand() const { return m_command; }
