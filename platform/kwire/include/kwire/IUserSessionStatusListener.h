#pragma once

#include "kwire/export.h"

class ISessionStatus;
class IUserSession;

// Receives the status reports of a user session (IUserSession::subscribeStatusListener).
//
// Counted like the main library's IAddRef, with the same rules as IUserMessageListener: a
// reference while subscribed and one more around each call.
//
// Thread: update runs on the session's delivery thread, in order with its messages.
class KWIRE_API IUserSessionStatusListener {
public:
    virtual ~IUserSessionStatusListener();
    virtual int addRef() = 0;
    virtual int release() = 0;
    // A status report; both pointers are lent for the call.
    virtual void update(IUserSession* session, ISessionStatus* status) = 0;
};
