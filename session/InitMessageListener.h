#pragma once

#include "kwire/IUserMessageListener.h"
#include "session/CommunicatorLink.h"
#include "session/Requests.h"
#include "session/base/RefPtr.h"
#include "velqor2/AddRef.h"
#include "velqor2/Listeners.h"

class IMessage;
class IUserSession;
class IZelRequest;

// Receives the trade session's messages while the trade desk is built from the answers to the
// initial requests, before the session is first connected, and hands them to the one response
// listener it serves (the trade-desk initialisation's): a message with a request id answers a
// pending request (onRequestCompleted or onRequestFailed, as CMessageListener does), a message
// without one is a server push (onTablesUpdates). Messages are not told apart by type.
//
// Counted from 1 (the communicator's reference); the user session holds another while it is
// subscribed, and one more around each delivery, so the listener outlives a delivery during
// which the communicator lets it go (the last initial reply makes the session connected, which
// unsubscribes this listener). Like CMessageListener it delivers only while its communicator's
// link is set, and holds the link for the length of each delivery.
//
// Threads: update runs on the trade session's delivery thread; addRequest on the sending thread.
class InitMessageListener final : public TThreadSafeAddRefImpl<IUserMessageListener> {
public:
    // Keeps listener with a reference.
    InitMessageListener(IZelResponseListener* listener, SharedCommunicatorLink communicator);

    void update(IUserSession* session, IMessage* message) override;
    // Registers request (lent) as waiting for its answer on session.
    void addRequest(IZelRequest* request, IUserSession* session);

private:
    ~InitMessageListener() override;

    const RefPtr<IZelResponseListener> m_listener;
    const SharedCommunicatorLink m_communicator;
    Requests m_requests;
};
