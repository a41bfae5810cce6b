/*
 * Turns messages into listener calls, using the request id to tell replies from pushes. A message
 * without an id goes to onTablesUpdates; one with an id is matched to a request stored by
 * addRequest and ends in onRequestCompleted or onRequestFailed. So addRequest has to run before
 * the reply arrives, or the reply is dropped.
 */
#include "session/InitMessageListener.h"

#include <cstring>
#include <string>
#include <utility>

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"
#include "session/responses/Response.h"
#include "session/responses/ResponseFactory.h"
#include "velqor2/Requests.h"

InitMessageListener::InitMessageListener(IZelResponseListener* listener,
                                         SharedCommunicatorLink communicator)
    : m_listener(RefPtr<IZelResponseListener>::share(listener)),
      m_communicator(std::move(communicator)) {}

InitMessageListener::~InitMessageListener() = default;

void InitMessageListener::update(IUserSession* session, IMessage* message) {
    if (message == nullptr || !m_listener || !m_communicator) {
        return;
    }
    // Held until update returns, so the communicator's destruction waits for the listener calls
    // made below.
    const CommunicatorDelivery alive(*m_communicator);
    if (!alive) {
        return;
    }
    // As in CMessageListener: nothing thrown goes back into the messaging library's thread.
    try {
        const char* id = getRequestIDFromMessage(message);
        // A null and an empty id both mean a push.
        if (id == nullptr || *id == '\0') {
            const auto pushed =
                RefPtr<Response>::adopt(ResponseFactory::createResponseFromMessage(message));
            if (pushed) {
                m_listener->onTablesUpdates(pushed.get());
            }
            return;
        }
        // Looked up by id and session together; the adopted reference keeps the request alive
        // while the response is built from it.
        const auto request = RefPtr<IZelRequest>::adopt(m_requests.findAndRemove(id, session));
        if (!request) {
            return;
        }
        std::string error;
        const auto response = RefPtr<Response>::adopt(
            ResponseFactory::createResponseFromMessage(request.get(), message, error));
        if (response) {
            m_listener->onRequestCompleted(id, response.get());
        } else {
            // A reject answers with the server's reason, as it does once connected.
            const char* type = message->getMessageType();
            // The reject text is fetched only when building the response left no error, so an
            // earlier message is not overwritten.
            if (error.empty() && type != nullptr &&
                (std::strcmp(type, IFixDefs::MSGTYPE_VRAXREQUESTREJECT) == 0 ||
                 std::strcmp(type, IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT) == 0)) {
                ResponseFactory::createErrorFromRejectRespone(message, error);
            }
            m_listener->onRequestFailed(id, ResponseFactory::failureText(error));
        }
    } catch (...) {
    }
}

void InitMessageListener::addRequest(IZelRequest* request, IUserSession* session) {
    m_requests.add(request, session);
}
