#pragma once

#include <cstddef>

#include "kwire/export.h"

class IFieldGroup;
class IFieldGroupList;
class IUserSession;

// The process-wide connection manager: settings, creation of user sessions, and the free
// functions of everything the library hands out.
//
// Every setting (init and finalize included) is recorded in call order; kwire::settingCalls and
// kwire::connectionSettings (kwire/Diagnostics.h) read them back. Settings apply to sessions
// that connect afterwards. All functions may be called from any thread.
class KWIRE_API ConnectionManagerEx {
public:
    ConnectionManagerEx() = delete;

    // Set up and tear down the manager. finalize leaves live sessions alone: free them first.
    static void init(int mode);
    static void finalize(int mode);
    // Asynchronous mode (1): the only mode there is; deliveries always run on the session's own
    // thread. Recorded.
    static void setAsync(int async);
    // How often a lost connection is retried, and how often a relogin is tried. Recorded (the
    // server decides what a session experiences).
    static void setNoReconnectAttempts(int count);
    static void setNoReloginAttempts(int count);
    // The TCP time-out in milliseconds. Recorded.
    static void setTcpTimeout(int milliseconds);
    // Switches the debug log on (not 0) or off.
    static void setDebug(int on);
    // The debug log file: created (or reopened for appending) with mode 0600, refused when it is
    // a symbolic link or not a regular file. Null closes it. Lines are written while debug is
    // on; passwords, PINs and session ids never appear in it (each is replaced by "***").
    static void setDebugLogFile(const char* path);
    // The certificate-authority file used to check servers. Null or "" means the system's
    // default authorities: checking of server certificates is never switched off.
    static void setCAInfo(const char* path);
    // The proxy server, and its basic authorization (a null user or password is recorded as
    // null; the password itself is kept nowhere, only whether one was given).
    static void setProxyServer(const char* host, int port);
    static void setBasicProxyAuthorization(const char* user, const char* password);

    // A new user session for the server at url (five texts: url, connection name, user,
    // password, application name). Null texts are taken as "". The session is not connected
    // yet (IUserSession::loadStationDescriptor connects). The caller owns it: freeObject.
    static IUserSession* createUserSession(const char* url, const char* connection,
                                           const char* user, const char* password,
                                           const char* applicationName);
    // The seven-text form: as above, with a PIN after the password and an application version
    // after the application name.
    static IUserSession* createUserSession(const char* url, const char* connection,
                                           const char* user, const char* password,
                                           const char* pin, const char* applicationName,
                                           const char* applicationVersion);

    // Frees a user session: closes it as IUserSession::close does (not waiting when called on
    // its own delivery thread), releases its listeners, and destroys it. Null, and a session
    // already freed, are ignored.
    static void freeObject(IUserSession* session);
    // Frees a message or group (an IMessage is an IFieldGroup), or a list, made by the message
    // factory. Null is ignored. Never free what a getter lent.
    static void freeObject(IFieldGroup* group);
    static void freeObject(IFieldGroupList* list);
    static void freeObject(std::nullptr_t) {}
    // Frees a text the library allocated (a request id, exactly as freeRequestID does). Null and
    // unknown pointers are ignored (an unknown one is counted).
    static void freePointer(char* text);
};
