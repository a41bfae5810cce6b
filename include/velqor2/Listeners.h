#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Export.h"

class IZelResponse;

// Listeners that an application (or another library, such as a language bridge) implements and
// subscribes on a session. The library supplies the constructors and destructors; the
// implementation supplies addRef, release and the callbacks, for example by deriving from
// TThreadSafeAddRefImpl<IZelSessionStatus>. Subscribing adds a reference to the listener,
// unsubscribing releases it.

// Session status changes and login failures (IZelSession::subscribeSessionStatus).
//
// Callbacks are made on the thread that causes them: the login thread (Connecting,
// TradingSessionRequested, a login failure and the Disconnected that follows it), the messaging
// library's threads (connection losses and recoveries) and the thread that calls logout
// (Disconnecting, Disconnected). They are made with the session's status-listener lock held, so
// two status callbacks of one session never overlap; the lock is re-entrant, so a callback may
// call the session (setTradingSession from within TradingSessionRequested, or subscribing and
// unsubscribing, which takes effect from the next callback).
class VELQOR2_API IZelSessionStatus : public IAddRef {
public:
    enum ZelSessionStatus : int {
        Disconnected = 0,
        Connecting = 1,
        // The server offers several trading sessions or needs a PIN: answer with
        // IZelSession::setTradingSession from within this callback.
        TradingSessionRequested = 2,
        // Logged in, with the account's data loaded: requests can be built and sent (the calls
        // each status allows: velqor2/Session.h).
        Connected = 3,
        // The trade connection was lost and is being restored; nothing can be sent until
        // Connected follows.
        Reconnecting = 4,
        Disconnecting = 5,
        // The connection is lost for good; Disconnected follows.
        SessionLost = 6,
        // The price-feed connection is being restored; requests can be built but not sent.
        PriceSessionReconnecting = 7
    };

    IZelSessionStatus();
    ~IZelSessionStatus() override;

    virtual void onSessionStatusChanged(ZelSessionStatus status) = 0;
    // The login failed with error (lent for the call); Disconnected follows.
    virtual void onLoginFailed(const char* error) = 0;
};

// Replies, failures and pushed table updates (IZelSession::subscribeResponse).
//
// Callbacks run on the messaging library's thread that delivers the reply, outside any lock of
// the session; listeners are called in subscription order on a snapshot of the list taken when
// the reply arrived, each held by a reference for the call, so a callback may subscribe or
// unsubscribe listeners, itself included. Every argument is lent for the duration of the call:
// a listener that keeps a response adds its own reference, and copies the texts it keeps.
class VELQOR2_API IZelResponseListener : public IAddRef {
public:
    IZelResponseListener();
    ~IZelResponseListener() override;

    // The request of requestID was answered; read response with the session's reader factory.
    virtual void onRequestCompleted(const char* requestID, IZelResponse* response) = 0;
    // The request of requestID failed with error, never empty: the server's reason as it wrote
    // it ("The account 1002 is not known."), or a text of the library's own when the server
    // gave none, could not be read, or the connection closed before the answer came.
    virtual void onRequestFailed(const char* requestID, const char* error) = 0;
    // The server pushed table updates (read data with createTablesUpdatesReader).
    virtual void onTablesUpdates(IZelResponse* data) = 0;
};
