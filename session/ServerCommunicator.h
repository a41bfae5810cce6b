#pragma once

#include <atomic>
#include <functional>

#include "kwire/Mutex.h"
#include "session/ListenerList.h"
#include "session/ResponseListeners.h"
#include "velqor2/Enums.h"
#include "velqor2/Listeners.h"

class IUserSession;
class IZelRequest;
class IZelSessionDescriptorCollection;

// Runs the connection behind one session (CZelSession owns one): it keeps the session status
// and its listeners, the response listeners and the price-update mode, logs in and out, sends
// requests, and holds the trade and price-feed user sessions of the messaging library. The
// session is called back when the trade user session opens and closes, when the price-feed
// session opens and when the trade session has reconnected.
//
// What exists so far is the status machine's bookkeeping: status and notification, listener
// lists, logout and close. The login thread, the user sessions, request sending and the
// handling of the messaging library's status reports join it with the login; until then no user
// session exists, so login starts nothing, sendRequest sends nothing, and closing has only the
// session-closed callback to make.
//
// Threads: status listeners are called with the listener lock held (re-entrant), so status
// callbacks never overlap and a callback may subscribe, unsubscribe or call setTradingSession;
// each listener is held by a reference for its call. Response listeners are called by the
// message dispatch on a snapshot, outside any lock. Every operation may be called from any
// thread.
class ServerCommunicator {
public:
    using Status = IZelSessionStatus::ZelSessionStatus;
    // A callback of the owning session about a user session (possibly null); its result is
    // read only for sessionOpened (1: the session is ready, report Connected).
    using SessionCallback = std::function<int(IUserSession*)>;

    ServerCommunicator(SessionCallback sessionOpened, SessionCallback sessionClosed,
                       SessionCallback priceFeedSessionOpened, SessionCallback reconnected);
    virtual ~ServerCommunicator();
    ServerCommunicator(const ServerCommunicator&) = delete;
    ServerCommunicator& operator=(const ServerCommunicator&) = delete;

    // Read when the trade user session opens: NoPrices filters market data out of the trade
    // session and opens no price-feed session.
    virtual void setPriceUpdateMode(ZelPriceUpdateMode mode);
    virtual ZelPriceUpdateMode getPriceUpdateMode();

    Status getSessionStatus() const;
    // Stores status and tells every status listener, as one step under the listener lock.
    // SessionLost is reported, the connection closed, and Disconnected reported.
    void setSessionStatus(Status status);
    // Adds listener once, with a reference / removes it, releasing that reference.
    void subscribeSessionStatus(IZelSessionStatus* listener);
    void unsubscribeSessionStatus(IZelSessionStatus* listener);

    // The response listeners: appended / removed / put first (see ResponseListeners for their
    // order).
    void subscribeResponse(IZelResponseListener* listener);
    void unsubscribeResponse(IZelResponseListener* listener);
    void subscribeMessageResponseAsFirst(IZelResponseListener* listener);
    ResponseListeners& getResponseListeners();

    // Starts a login on a login thread; true when one started. The login thread is not built
    // yet, so no login starts.
    bool login(const char* user, const char* password, const char* url, const char* connection);
    // The trading session and PIN chosen for the login under way; nothing without one.
    void setTradingSession(const char* sessionID, const char* pin);
    // The trading sessions offered at the login under way, with a reference added; null before
    // the server offered any.
    IZelSessionDescriptorCollection* getTradingSessionDescriptors();
    // Reports Disconnecting, closes both user sessions and reports Disconnected, on the calling
    // thread. request is not used.
    void logout(IZelRequest* request);

    // Sends request (lent) on the trade user session and registers it as pending; nothing
    // without a trade session or a request.
    void sendRequest(IZelRequest* request);

    // The user sessions (not counted); null when there is none.
    IUserSession* getTradeSession() const;
    IUserSession* getPriceSession() const;

private:
    void internalSetSessionStatus(Status status);
    void notify(Status status);
    // Closes the price-feed session, calls the session-closed callback with the trade session,
    // closes the trade session when closeTrade, and drops the login's descriptors and data.
    void closeSession(bool closeTrade);

    IUserSession* m_tradeSession = nullptr;
    IUserSession* m_priceSession = nullptr;
    ListenerList<IZelSessionStatus> m_statusListeners;
    // Held over every status change and its notification; re-entrant, because status callbacks
    // may call back into the communicator.
    mutable threading::Mutex m_listenerLock;
    std::atomic<Status> m_status{IZelSessionStatus::Disconnected};
    // Moves into the message listener with the message dispatch.
    ResponseListeners m_responseListeners;
    SessionCallback m_sessionOpened;
    SessionCallback m_sessionClosed;
    SessionCallback m_priceFeedSessionOpened;
    SessionCallback m_reconnected;
    std::atomic<ZelPriceUpdateMode> m_priceUpdateMode{DefaultPrices};
};
