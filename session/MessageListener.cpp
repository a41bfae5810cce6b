/*
 * Sorts each message a session delivers by its type and turns it into calls on the registered
 * response listeners. update enters handle, which holds the communicator's link for the delivery
 * and picks a path: a response or a reject is matched by request id and session to an entry in
 * m_requests and ends as completed or failed, while a pushed message needs no request and goes out
 * as a table update. failRequestsSentOn ends the requests still waiting on a session without any
 * message. Failure texts pass through redacted before a listener gets them.
 */
#include "session/MessageListener.h"

#include <cstring>
#include <string>
#include <utility>

#include "cppevents/Threading.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"
#include "session/base/RefPtr.h"
#include "session/responses/Response.h"
#include "session/responses/ResponseFactory.h"
#include "velqor2/Requests.h"

namespace {

enum class MessageClass { Pushed, Reject, Response, None };

bool typeIs(const char* type, const char* constant) { return std::strcmp(type, constant) == 0; }

MessageClass classify(const IMessage* message) {
    const char* type = message->getString(IFixDefs::FLDTAG_MSGTYPE);
    if (type == nullptr) {
        return MessageClass::None;
    }
    if (typeIs(type, IFixDefs::MSGTYPE_MOXMESSAGE) ||
        typeIs(type, IFixDefs::MSGTYPE_VRAXXMLMESSAGE) ||
        typeIs(type, IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT)) {
        return MessageClass::Pushed;
    }
    if (typeIs(type, IFixDefs::MSGTYPE_VRAXREQUESTREJECT) ||
        typeIs(type, IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT)) {
        return MessageClass::Reject;
    }
    // The object reply (the "amf3" format of an RTMP price history) answers its request too,
    // though the response factory reads none: the request then fails rather than waiting.
    if (typeIs(type, IFixDefs::MSGTYPE_VRAXRESPONSE) ||
        typeIs(type, IFixDefs::MSGTYPE_VRAXRTMPRESPONSE) ||
        typeIs(type, IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE)) {
        return MessageClass::Response;
    }
    return MessageClass::None;
}

// The signal/slot kit fires table events on every thread that delivers messages; each such
// thread gets the kit's per-thread data with its first message.
void ensureThreadData() {
    thread_local bool constructed = false;
    if (!constructed) {
        Cpp::Threading::constructThreadData();
        // Set only after the call has returned, so if it throws, the next message on this thread
        // tries again.
        constructed = true;
    }
}

}  // namespace

CMessageListener::CMessageListener(SharedCommunicatorLink communicator,
                                   std::shared_ptr<const LoginSecrets> secrets)
    : m_communicator(std::move(communicator)), m_secrets(std::move(secrets)) {}

std::string CMessageListener::redacted(const char* text) const {
    return m_secrets ? m_secrets->redact(text) : std::string(text != nullptr ? text : "");
}

CMessageListener::~CMessageListener() = default;

void CMessageListener::update(IUserSession* session, IMessage* message) {
    // The false marks pushed messages arriving here as not coming from the price feed; responses
    // and rejects do not use the flag.
    handle(session, message, false);
}

void CMessageListener::handle(IUserSession* session, IMessage* message, bool fromPriceFeed) {
    if (message == nullptr || !m_communicator) {
        return;
    }
    // Held until the listeners have returned: the session is not destroyed under a delivery.
    const CommunicatorDelivery alive(*m_communicator);
    if (!alive) {
        return;
    }
    // Nothing thrown while a message is handled goes back into the messaging library's thread:
    // a message that cannot be handled (an allocation failure) is dropped.
    try {
        ensureThreadData();
        switch (classify(message)) {
            case MessageClass::Pushed:
                onMoxMessage(message, fromPriceFeed);
                break;
            case MessageClass::Reject:
                onRequestReject(session, message);
                break;
            case MessageClass::Response:
                onResponse(session, message);
                break;
            case MessageClass::None:
                break;
        }
    } catch (...) {
    }
}

RefPtr<IZelRequest> CMessageListener::takeAnsweredRequest(IUserSession* session,
                                                           IMessage* message, const char*& id) {
    id = getRequestIDFromMessage(message);
    // Without an id nothing can be matched, and the empty result makes both callers drop the
    // message.
    if (id == nullptr || *id == '\0') {
        return RefPtr<IZelRequest>();
    }
    // The entry leaves m_requests before any listener runs, so a second answer with the same id
    // finds nothing and is dropped, unless the id has been registered again.
    return RefPtr<IZelRequest>::adopt(m_requests.findAndRemove(id, session));
}

void CMessageListener::onResponse(IUserSession* session, IMessage* message) {
    const char* id = nullptr;
    const RefPtr<IZelRequest> request = takeAnsweredRequest(session, message, id);
    if (!request) {
        return;
    }
    std::string error;
    const auto response =
        RefPtr<Response>::adopt(ResponseFactory::createResponseFromMessage(request.get(), message, error));
    // The request is already taken from m_requests, so a reply that yields no response must be
    // reported as a failure here, or the listeners would never hear how the request ended.
    if (!response) {
        error = redacted(ResponseFactory::failureText(error));
    }
    const ResponseListeners::Snapshot listeners(m_responseListeners);
    for (IZelResponseListener* listener : listeners) {
        if (response) {
            listener->onRequestCompleted(id, response.get());
        } else {
            listener->onRequestFailed(id, error.c_str());
        }
    }
}

void CMessageListener::onRequestReject(IUserSession* session, IMessage* message) {
    const char* id = nullptr;
    // Only id is needed further on, so the reference to the request is dropped as soon as the
    // match is known.
    if (!takeAnsweredRequest(session, message, id)) {
        return;
    }
    std::string error;
    ResponseFactory::createErrorFromRejectRespone(message, error);
    error = redacted(ResponseFactory::failureText(error));
    const ResponseListeners::Snapshot listeners(m_responseListeners);
    for (IZelResponseListener* listener : listeners) {
        listener->onRequestFailed(id, error.c_str());
    }
}

void CMessageListener::onMoxMessage(IMessage* message, bool fromPriceFeed) {
    const auto response = RefPtr<Response>::adopt(ResponseFactory::createResponseFromMessage(message));
    // No request waits for a pushed message, so one that yields no response is dropped without
    // telling the listeners.
    if (!response) {
        return;
    }
    response->setFromPriceFeed(fromPriceFeed);
    const ResponseListeners::Snapshot listeners(m_responseListeners);
    for (IZelResponseListener* listener : listeners) {
        listener->onTablesUpdates(response.get());
    }
}

void CMessageListener::addRequest(IZelRequest* request, IUserSession* session) {
    // Has to happen before the answer is handled: onResponse and onRequestReject drop an answer
    // that has no entry here, and the listeners would hear nothing of it.
    m_requests.add(request, session);
}

void CMessageListener::failRequestsSentOn(IUserSession* session, const char* error) {
    if (session == nullptr) {
        return;
    }
    // Each request is held until its listeners have heard of it.
    const auto failed = m_requests.takeAllSentOn(session);
    if (failed.empty()) {
        return;
    }
    const std::string text = redacted(error);
    // One snapshot serves all the failed requests: two requests and three listeners make six
    // calls, request by request, and a listener added during them hears none of this pass.
    const ResponseListeners::Snapshot listeners(m_responseListeners);
    for (const auto& [id, request] : failed) {
        for (IZelResponseListener* listener : listeners) {
            listener->onRequestFailed(id.c_str(), text.c_str());
        }
    }
}

// Gives out the live list, not a copy: a pass already running keeps its snapshot, and later ones
// see the change.
ResponseListeners& CMessageListener::getResponseListeners() { return m_responseListeners; }

Requests& CMessageListener::getRequests() { return m_requests; }
