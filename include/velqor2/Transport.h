#pragma once

#include "velqor2/Export.h"

class IZelSession;

// Entry points of the library. They may be called from any thread; the settings apply to the
// connections opened afterwards. Bad proxy or certificate settings show up as a failed login.
class VELQOR2_API CZelTransport {
public:
    CZelTransport() = delete;

    // A new session, Disconnected, with one reference owned by the caller.
    static IZelSession* createSession();
    // How often a lost connection is logged in again before the session counts as lost.
    static void setNumberOfReconnections(unsigned int count);
    // The certificate-authority file that server certificates are verified against.
    static void setCAInfo(const char* path);
    // The proxy to connect through; with a non-null user, also its basic authorization (user
    // and password are passed on as given, a null password included).
    static void setProxy(const char* host, int port, const char* user, const char* password);
};
