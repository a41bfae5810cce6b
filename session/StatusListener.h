#pragma once

#include <atomic>

#include "kwire/IUserSessionStatusListener.h"
#include "session/CommunicatorLink.h"
#include "velqor2/AddRef.h"

// Turns the status reports of the messaging library into the communicator's status
// transitions: reports about the trade session and the price-feed session each follow their own
// table (see update); reports about any other user session (a login's session before it opened)
// are ignored.
//
// Counted from 1: the communicator holds one reference and every user session it is subscribed
// on holds one more, so it may outlive the communicator. It reaches the communicator through the
// communicator's link (CommunicatorLink), which the communicator clears before it is destroyed
// (setServerCommunicatorInvalid); reports from then on do nothing.
//
// Threads: update runs on the delivery threads of the user sessions (the trade and the
// price-feed session's at once); setServerCommunicatorInvalid on any thread.
class CStatusListener final : public TThreadSafeAddRefImpl<IUserSessionStatusListener> {
public:
    explicit CStatusListener(SharedCommunicatorLink communicator);

    // Trade session, first matching row wins:
    //   DISCONNECTED + RECONNETING                    onReconnecting, trade reconnecting
    //   LOGGEDIN + CONNECTED while trade reconnecting  onReconnected (both flags cleared)
    //   DISCONNECTED + SESSNCLOSED while reconnecting  ignored
    //   EXPIRED, SHUTDOWN, FORCED_RELOGIN, RELOGIN_FAILED   SessionLost
    // Price-feed session:
    //   DISCONNECTED + RECONNETING                    PriceSessionReconnecting, price reconnecting
    //   LOGGEDIN + CONNECTED while price reconnecting  onPriceSessionReconnected
    //   EXPIRED, SHUTDOWN, FORCED_RELOGIN             onPriceSessionLostConnection
    //   RELOGIN_FAILED                                onPriceSessionReconnectedFailed
    // Anything else is ignored.
    void update(IUserSession* session, ISessionStatus* status) override;

    // Clears the communicator's link: from now on update (and every delivery of the message
    // listeners sharing the link) does nothing. Waits until the deliveries in progress on other
    // threads have returned (one in progress on the calling thread is not waited for).
    void setServerCommunicatorInvalid();
    // A new trade session opened: no reconnection of an earlier one is under way.
    void resetReconnecting();

private:
    ~CStatusListener() override;
    void onTradeStatus(ServerCommunicator* communicator, int statusCode, int messageCode);
    void onPriceStatus(ServerCommunicator* communicator, int statusCode, int messageCode);

    const SharedCommunicatorLink m_communicator;
    std::atomic<bool> m_tradeReconnecting{false};
    std::atomic<bool> m_priceReconnecting{false};
};
