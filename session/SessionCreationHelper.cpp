/*
 * Forwards session and connection settings to the messaging library's static ConnectionManagerEx
 * and keeps no state of its own. Most functions pass their arguments straight on, while
 * createUserSession and setMessageFilterFlags also act on a single session. initConnectionManager
 * and setNumberOfReconnections write the same relogin setting, so the later of the two calls
 * decides the limit.
 */
#include "session/SessionCreationHelper.h"

#include <climits>

#include "kwire/ConnectionManagerEx.h"
#include "kwire/IFixDefs.h"
#include "kwire/IUserSession.h"
#include "velqor2/Constants.h"

namespace {

// The application name the trade user sessions announce to the server.
constexpr const char* kApplicationName = "Trennix";

}  // namespace

void SessionCreationHelper::initConnectionManager() {
    ConnectionManagerEx::init(1);
    ConnectionManagerEx::setNoReconnectAttempts(10);
    ConnectionManagerEx::setNoReloginAttempts(15);
    ConnectionManagerEx::setAsync(1);
    ConnectionManagerEx::setTcpTimeout(180000);
}

void SessionCreationHelper::finalizeConnectionManager() { ConnectionManagerEx::finalize(1); }

IUserSession* SessionCreationHelper::createUserSession(const char* user, const char* password,
                                                       const char* url, const char* connection,
                                                       IUserMessageListener* /*messageListener*/,
                                                       IUserSessionStatusListener* statusListener) {
    IUserSession* session =
        ConnectionManagerEx::createUserSession(url, connection, user, password, kApplicationName);
    // Subscribing before the return puts the listener in place before the caller can use the
    // session. A null session skips this step and goes back to the caller as null.
    if (session != nullptr && statusListener != nullptr) {
        session->subscribeStatusListener(statusListener);
    }
    return session;
}

// Changes the relogin limit only; the reconnect limit from initConnectionManager stays. With a
// 32-bit int, 20 is passed as 20, while 3000000000 becomes INT_MAX instead of a converted negative
// number.
void SessionCreationHelper::setNumberOfReconnections(unsigned int count) {
    // The messaging library counts in int; a count beyond its range means "as often as it can".
    ConnectionManagerEx::setNoReloginAttempts(count > static_cast<unsigned int>(INT_MAX)
                                                  ? INT_MAX
                                                  : static_cast<int>(count));
}

void SessionCreationHelper::setCAInfo(const char* path) { ConnectionManagerEx::setCAInfo(path); }

void SessionCreationHelper::setProxy(const char* host, int port, const char* user,
                                     const char* password) {
    ConnectionManagerEx::setProxyServer(host, port);
    if (user != nullptr) {
        ConnectionManagerEx::setBasicProxyAuthorization(user, password);
    }
}

void SessionCreationHelper::enableTransportLog(bool on) {
    if (on) {
        ConnectionManagerEx::setDebug(1);
        ConnectionManagerEx::setDebugLogFile(ZelConst::TRANSPORT_LOG_FILENAME);
    } else {
        // Switching off runs in the opposite order to switching on: the file is detached first,
        // then debugging ends.
        ConnectionManagerEx::setDebugLogFile(nullptr);
        ConnectionManagerEx::setDebug(0);
    }
}

// Bits other than 0 and 1 are ignored: flags 3 combines both channels, flags 4 gives 0. A mask of
// 0 is still handed to the session, and a null session still gets the mask computed and returned.
int SessionCreationHelper::setMessageFilterFlags(IUserSession* session, int flags) {
    int mask = 0;
    if ((flags & 1) != 0) {
        mask |= IFixDefs::CHANNEL_MARKET_DATA;
    }
    if ((flags & 2) != 0) {
        mask |= IFixDefs::CHANNEL_TRADING_DATA;
    }
    if (session != nullptr) {
        session->setChannelFilter(mask);
    }
    return mask;
}
