#pragma once

#include "kwire/export.h"

// A status report of a user session, passed to IUserSessionStatusListener::update: a status code
// and a message code that refines it. Lent for the call.
//
// The reports a server can make (kwire::IClientLink::pushStatus):
//   STATUSCODE_DISCONNECTED + MSGCODE_RECONNETING   the connection was lost; reconnecting
//   STATUSCODE_LOGGEDIN     + MSGCODE_CONNECTED     logged in again after a reconnection
//   STATUSCODE_DISCONNECTED + MSGCODE_SESSNCLOSED   the session was closed while reconnecting
//   STATUSCODE_EXPIRED, STATUSCODE_SHUTDOWN, STATUSCODE_FORCED_RELOGIN   the session is over
//   STATUSCODE_RELOGIN_FAILED                        the reconnection gave up
// The library itself reports nothing on its own: every status comes from the server.
class KWIRE_API ISessionStatus {
public:
    static constexpr int STATUSCODE_LOGGEDIN = 1;
    static constexpr int STATUSCODE_DISCONNECTED = 2;
    static constexpr int STATUSCODE_EXPIRED = 3;
    static constexpr int STATUSCODE_SHUTDOWN = 4;
    static constexpr int STATUSCODE_FORCED_RELOGIN = 5;
    static constexpr int STATUSCODE_RELOGIN_FAILED = 6;

    static constexpr int MSGCODE_NONE = 0;
    static constexpr int MSGCODE_CONNECTED = 1;
    static constexpr int MSGCODE_RECONNETING = 2;
    static constexpr int MSGCODE_SESSNCLOSED = 3;

    virtual int getStatusCode() const = 0;
    virtual int getMessageCode() const = 0;

protected:
    virtual ~ISessionStatus();
};
