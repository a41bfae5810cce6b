#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kwire/Mutex.h"
#include "session/CommunicatorLink.h"
#include "session/ListenerList.h"
#include "session/LockedRef.h"
#include "session/LoginData.h"
#include "session/LoginSecrets.h"
#include "session/ResponseListeners.h"
#include "session/ZelSessionDescriptor.h"
#include "session/base/RefPtr.h"
#include "velqor2/Enums.h"
#include "velqor2/Listeners.h"

class CMessageListener;
class CStatusListener;
class IMessage;
class InitMessageListener;
class IUserSession;
class IZelRequest;
class TablesManager;
class LoginJob;
class PriceFeedLoginJob;
class PreEventResponseListener;
class TradingSessionDesc;

// Runs the connection behind one session (CZelSession owns one): it keeps the session status
// and its listeners, the response listeners and the price-update mode, starts the login thread,
// holds the trade (and price-feed) user sessions of the messaging library, sends requests and
// turns the messaging library's status reports (CStatusListener) into status transitions. The
// session is called back when the trade user session opens and closes, when the price-feed
// session opens and when the trade session has reconnected.
//
// Statuses (IZelSessionStatus): 0 -> 1 when the login thread has created the trade user
// session; 1 -> 2 when the server offers a choice of trading sessions or a PIN is needed;
// -> 3 when the session-opened callback (or a later step of the login it starts) says the login
// is complete, or, when the login uses a price-feed session, once that session has opened;
// 1, 2 -> 0 when the login fails; 3 -> 4 -> 3 through a trade reconnection; 3 -> 7 -> 3 through
// a price-feed reconnection; 6 then 0 when the connection is lost for good (the
// price-feed session's included, and a price-feed session that gave up reconnecting); 5 then 0
// on logout. The first time status 3 is entered for a trade session, the trade session's
// messages move from the init message listener (if any) to the message listener.
//
// Threads: status changes and their notification are one step under the re-entrant listener
// lock, so listeners hear statuses in the order they were stored and status callbacks never
// overlap; a callback may subscribe, unsubscribe, call setTradingSession or log in again. Each
// listener is held by a reference for its call. Response listeners are called by the message
// listener on a snapshot, outside any lock. The user sessions are swapped under a lock that
// sendRequest holds while it uses the trade session, so a logout or a lost connection on another
// thread never frees the session under a send. Every operation may be called from any thread;
// closing waits for a delivery in progress on the user sessions, so do not call logout while
// holding a lock that your listeners take.
class ServerCommunicator {
public:
    using Status = IZelSessionStatus::ZelSessionStatus;
    // A callback of the owning session about a user session (possibly null); its result is
    // read only for sessionOpened (1: the login is complete, report Connected).
    using SessionCallback = std::function<int(IUserSession*)>;

    ServerCommunicator(SessionCallback sessionOpened, SessionCallback sessionClosed,
                       SessionCallback priceFeedSessionOpened, SessionCallback reconnected);
    // Waits for the deliveries of the messaging library still inside the communicator (on other
    // threads) and refuses later ones, waits for the login thread, closes the connection (the
    // session-closed callback runs) and lets the listeners go.
    virtual ~ServerCommunicator();
    ServerCommunicator(const ServerCommunicator&) = delete;
    ServerCommunicator& operator=(const ServerCommunicator&) = delete;

    // Read when the trade user session opens: NoPrices filters market data out of the trade
    // session and opens no price-feed session.
    virtual void setPriceUpdateMode(ZelPriceUpdateMode mode);
    virtual ZelPriceUpdateMode getPriceUpdateMode();

    // --- status

    Status getSessionStatus() const;
    // Stores status and tells every status listener, as one step under the listener lock.
    // SessionLost is reported, the connection closed, and Disconnected reported.
    void setSessionStatus(Status status);
    // Adds listener once, with a reference / removes it, releasing that reference.
    void subscribeSessionStatus(IZelSessionStatus* listener);
    void unsubscribeSessionStatus(IZelSessionStatus* listener);

    // --- responses and requests

    // The response listeners (the message listener's): appended / removed / put first.
    void subscribeResponse(IZelResponseListener* listener);
    void unsubscribeResponse(IZelResponseListener* listener);
    void subscribeMessageResponseAsFirst(IZelResponseListener* listener);
    ResponseListeners& getResponseListeners();
    // Serves listener alone with the trade session's messages until the session is first
    // connected (an InitMessageListener on the trade session); nothing without a trade session
    // or when one is served already. unsubscribeInitResponse does nothing: that listener stays
    // until status 3 is entered or the trade session closes.
    void subscribeInitResponse(IZelResponseListener* listener);
    void unsubscribeInitResponse(IZelResponseListener* listener);

    // Sends request (lent; one of the library's request objects) on the trade user session and
    // registers it as waiting for its answer (with the init message listener while one serves,
    // else with the message listener); its answer is taken only from that user session. Nothing
    // without a trade session, for another request class, or for a request that makes no
    // message.
    void sendRequest(IZelRequest* request);

    // What the instrument pre-processing of server pushes needs: the login's table manager (a
    // reference is kept; null lets it go) and the server's unchanged-field marker (copied).
    void setTablesManager(TablesManager* manager);
    void setNothingFieldValue(const char* marker);

    // --- login and logout

    // Starts a login on a login thread with these credentials (copied); true when it started.
    // False while another login is under way.
    bool login(const char* user, const char* password, const char* url, const char* connection);
    // The trading session and PIN chosen for the login under way (from the status-2 callback);
    // nothing without one.
    void setTradingSession(const char* sessionID, const char* pin);
    // The trading sessions offered at the login under way or established, with a reference
    // added; null before the server offered any.
    IZelSessionDescriptorCollection* getTradingSessionDescriptors();
    // Reports Disconnecting, closes both user sessions and reports Disconnected, on the calling
    // thread; returns at once while another logout is in progress (Disconnecting), from a
    // callback or not, and when the session is disconnected or lost already (the status is
    // decided under the listener lock). request is not used.
    void logout(IZelRequest* request);

    // --- the login thread's steps (LoginJob)

    // The server offered these trading sessions (null-terminated; null for none): keeps them
    // for getTradingSessionDescriptors; exactly one that needs no PIN is chosen at once,
    // anything else reports TradingSessionRequested, during which the application chooses.
    void onTradeSessionDescReceived(TradingSessionDesc* const* descriptions);
    // The login failed with text: every status listener hears it (the login's password, PIN and
    // session id in it replaced by "***"), the login's descriptors and data are dropped, a trade
    // session already opened is closed, and Disconnected is reported.
    void onLoginFailed(const char* text);
    // The messaging library logged tradeSession in: it becomes the trade session, the
    // session-opened callback runs, and Connected is reported when the callback says so.
    void onSessionOpened(IUserSession* tradeSession);

    // --- the price-feed session

    // Opens a price-feed session beside the trade session for the price server name (stored;
    // null keeps the stored name): the trade session filters market data out from now on, and a
    // price-feed login thread starts (giving up one still running). Connected is reported when
    // the price-feed session has opened; a price-feed login that fails ends the whole login as a
    // failed one (onLoginFailed: the trade session is closed, Disconnected). False when no
    // price-feed login was started: without a trade session (the closing of the connection
    // reports), or after reporting such a failure.
    bool connectToPriceFeedServer(const char* name);
    // The price-feed login thread's steps. job's session opened: when the job is still wanted it
    // becomes the price-feed session, its messages reach the message listener, the
    // price-feed-opened callback runs and Connected is reported (true); false when it is no
    // longer wanted, and the job keeps and frees the session. The job's login failed with text:
    // reported as a failed login unless the job was given up.
    bool onPriceFeedSessionOpened(PriceFeedLoginJob* job, IUserSession* priceSession);
    void onPriceFeedLoginFailed(PriceFeedLoginJob* job, const char* text);

    // --- the status listener's steps

    // The trade connection is being restored: the price-feed session is closed, Reconnecting.
    void onReconnecting();
    // The trade connection is back: the reconnected callback runs; then Connected when the
    // session had been connected (Connecting again while its login is still completing), or the
    // price-feed session is opened again and Connected follows when it has opened.
    void onReconnected();
    // The price-feed session is lost (SessionLost), is back (Connected), or gave up
    // reconnecting: it is closed, the trade session is told, and, as no report would ever end
    // PriceSessionReconnecting then, the connection is reported lost (SessionLost, then
    // Disconnected).
    void onPriceSessionLostConnection();
    void onPriceSessionReconnected();
    void onPriceSessionReconnectedFailed();

    // --- accessors

    // The user sessions (not counted); null when there is none. Stable only while the status
    // does not change.
    IUserSession* getTradeSession() const;
    IUserSession* getPriceSession() const;
    // A session parameter of the trade session ("" when it has none): false without a trade
    // session.
    bool getTradeSessionParameter(const char* name, std::string& value) const;
    // A copy of the trade session's id, taken under the lock its closing takes; "" without a
    // trade session.
    std::string getTradeSessionID() const;
    // The connection name of the login; "" without one.
    std::string getConnection() const;
    // The sub-id of the trade session's selected trading session; "" without one.
    std::string getSessionSubID() const;
    // The messaging-library listeners this communicator subscribes on its user sessions.
    CMessageListener* getMessageListener() const;
    CStatusListener* getStatusListener() const;

private:
    void internalSetSessionStatus(Status status);
    void notify(Status status);
    // Closes the price-feed session, stops the trade session's deliveries (closeTrade), fails
    // the requests still waiting for an answer on it, calls the session-closed callback, frees
    // the trade session, and drops the login's descriptors and data; true. Called from inside a
    // delivery while another thread is closing (and so waits for that delivery to end), it
    // returns false at once and leaves the closing to that thread.
    bool closeSession(bool closeTrade);
    // Takes the trade session out of its field and ends its deliveries (waiting for one in
    // progress on another thread); the caller frees it with freeTradeSession.
    IUserSession* stopTradeSession();
    void freeTradeSession(IUserSession* session);
    // Gives up a price-feed login still running and closes the price-feed session.
    void closePriceSession();
    // Lets the login job go: joins its thread, or, on that thread itself, has it delete itself
    // when its thread ends.
    void disposeLoginJob();
    // Lets price-feed login jobs go: those whose thread has ended, or (wait, on an application
    // thread) every one, joining their threads; a job running on the calling thread deletes
    // itself when its thread ends.
    void disposePriceFeedLoginJobs(bool wait);

    // How the messaging library's listeners reach this communicator; cleared first thing by the
    // destructor, which so waits for the deliveries in progress.
    const SharedCommunicatorLink m_link;
    // The secrets of the login under way or established, taken out of every failure text a
    // listener is handed (shared with the message listener); cleared when the login ends.
    const std::shared_ptr<LoginSecrets> m_secrets;

    // Held over every status change and its notification; re-entrant, because status callbacks
    // may call back into the communicator.
    mutable threading::Mutex m_listenerLock;
    ListenerList<IZelSessionStatus> m_statusListeners;
    std::atomic<Status> m_status{IZelSessionStatus::Disconnected};

    // Guards the user-session fields below, the init message listener, the price server name
    // and whether the message listener serves the trade session. Never held while a callback
    // runs or a user session is closed; taken inside the listener lock, never the reverse.
    mutable std::mutex m_sessionLock;
    std::atomic<IUserSession*> m_tradeSession{nullptr};
    std::atomic<IUserSession*> m_priceSession{nullptr};
    RefPtr<InitMessageListener> m_initMessageListener;
    bool m_messageListenerSubscribed = false;  // on the current trade session
    std::string m_priceServerName;

    RefPtr<CMessageListener> m_messageListener;
    RefPtr<CStatusListener> m_statusListener;
    RefPtr<PreEventResponseListener> m_preEventListener;

    LockedRef<CZelSessionDescriptorCollection> m_descriptors;
    LockedRef<LoginData> m_loginData;
    std::mutex m_loginJobLock;  // guards m_loginJob
    // Held while the login thread completes an opened trade session (the session's callback that
    // builds the login's objects) and while a session is closed: a loss or a logout reported
    // meanwhile waits until the login has finished building, so the two never run at once.
    std::recursive_mutex m_openCloseLock;
    // Closings in progress (under m_openCloseLock, nested ones counted).
    std::atomic<int> m_closing{0};
    std::unique_ptr<LoginJob> m_loginJob;
    // The price-feed login of the current trade session, and earlier ones whose thread may still
    // run (given up, waiting to be joined). A job's opened session is claimed, and the
    // price-feed session taken out of its field with the job cancelled, under the listener lock.
    std::mutex m_priceJobLock;  // guards the two below
    std::unique_ptr<PriceFeedLoginJob> m_priceFeedLoginJob;
    std::vector<std::unique_ptr<PriceFeedLoginJob>> m_endedPriceFeedLoginJobs;
    // From login until the login thread has opened the session or reported its failure.
    std::atomic<bool> m_loginUnderWay{false};
    // Set by the destructor once no delivery runs any more: closing then tells nobody.
    std::atomic<bool> m_destroying{false};

    SessionCallback m_sessionOpened;
    SessionCallback m_sessionClosed;
    SessionCallback m_priceFeedSessionOpened;
    SessionCallback m_reconnected;
    std::atomic<ZelPriceUpdateMode> m_priceUpdateMode{DefaultPrices};
};
