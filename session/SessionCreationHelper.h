#pragma once

class IUserMessageListener;
class IUserSession;
class IUserSessionStatusListener;

// The one place that talks to the messaging library's process-wide connection manager: its
// set-up and tear-down, the connection settings an application passes through CZelTransport,
// the creation of trade user sessions, the transport debug log, and the channels a user session
// filters out. Every function may be called from any thread; the settings apply to connections
// opened afterwards.
class SessionCreationHelper {
public:
    SessionCreationHelper() = delete;

    // The connection manager's set-up at load: init(1), 10 reconnect attempts, 15 relogin
    // attempts, asynchronous mode, TCP time-out 180000, in this order.
    static void initConnectionManager();
    // Its tear-down at unload: finalize(1).
    static void finalizeConnectionManager();

    // A new trade user session for url, created with the application name "Trennix", with
    // statusListener subscribed on it (when not null). messageListener is not subscribed here:
    // the communicator subscribes message listeners once the session is logged in. The caller
    // owns the session (ConnectionManagerEx::freeObject); null when the messaging library
    // gives none.
    static IUserSession* createUserSession(const char* user, const char* password,
                                           const char* url, const char* connection,
                                           IUserMessageListener* messageListener,
                                           IUserSessionStatusListener* statusListener);

    // How often a relogin is tried after a lost connection (replaces the 15 set at load).
    static void setNumberOfReconnections(unsigned int count);
    static void setCAInfo(const char* path);
    // The proxy server; with a non-null user, also its basic authorization (the password is
    // passed on as given, null included).
    static void setProxy(const char* host, int port, const char* user, const char* password);

    // Switches the messaging library's transport debug log on, to the file "zel2_transport.log",
    // or off. The library itself only ever switches it off.
    static void enableTransportLog(bool on);

    // Makes session filter out the message channels named by flags: bit 0 market data, bit 1
    // trading data. Returns the channel mask handed to the session (0 filters nothing).
    static int setMessageFilterFlags(IUserSession* session, int flags);
};
