#pragma once

#include "kwire/export.h"

class IMessage;
class IUserSession;

// Receives the messages of a user session (IUserSession::subscribeMessageListener).
//
// Counted like the main library's IAddRef: the session adds a reference when the listener is
// subscribed and releases it when it is unsubscribed or the session is freed, and holds one more
// reference around each call, so a listener unsubscribed during a delivery stays alive until that
// call has returned.
//
// Thread: update runs on the session's delivery thread (one library-owned thread per user
// session), one message at a time, in the order the server sent them.
class KWIRE_API IUserMessageListener {
public:
    virtual ~IUserMessageListener();
    // Each returns the count after the change; release deletes the object at 0.
    virtual int addRef() = 0;
    virtual int release() = 0;
    // A message from the server. Both pointers are lent for the call; the message is freed by
    // the library after every listener has seen it.
    virtual void update(IUserSession* session, IMessage* message) = 0;
};
