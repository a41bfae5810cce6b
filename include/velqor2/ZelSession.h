#pragma once

#include <atomic>

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"
#include "velqor2/Session.h"

class IZelResponseListener;
class IZelTableManager;

// Parts of the library's implementation that a session holds; they are not public.
class IUserSession;
class ServerCommunicator;
class TimeConverter;
class IProtocolProvider;
class LoginRules;
class TradeDesk;
class TradeDeskInitializer;

// The library's session. Applications receive it as IZelSession* from
// CZelTransport::createSession and reach the live tables through this class:
//     static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
// Its dispatch order is that of IZelSession followed by getTableManager and useTableManager.
class VELQOR2_API CZelSession : public TThreadSafeAddRefImpl<IZelSession> {
public:
    CZelSession();
    ~CZelSession() override;

    IZelLoginRules* getLoginRules() override;
    void login(const char* user, const char* password, const char* url,
               const char* connection) override;
    void logout() override;
    void subscribeSessionStatus(IZelSessionStatus* listener) override;
    void unsubscribeSessionStatus(IZelSessionStatus* listener) override;
    IZelSessionDescriptorCollection* getTradingSessionDescriptors() override;
    void setTradingSession(const char* sessionID, const char* pin) override;
    void subscribeResponse(IZelResponseListener* listener) override;
    void unsubscribeResponse(IZelResponseListener* listener) override;
    IZelRequestFactory* getRequestFactory() override;
    IZelResponseReaderFactory* getResponseReaderFactory() override;
    void sendRequest(IZelRequest* request) override;
    IZelTimeConverter* getTimeConverter() override;
    void setPriceUpdateMode(ZelPriceUpdateMode mode) override;
    ZelPriceUpdateMode getPriceUpdateMode() override;
    double getServerTime() override;
    int getReportURL(char* buffer, int bufferSize, IZelAccountRow* account, double from,
                     double till, const char* outFormat, const char* reportName, const char* lc,
                     long cp) override;

    // The live tables of the current login with a reference added; null when the table-manager
    // mode is NoTables (the default), before a login has built its data, and after the login
    // ended. Ask once Connected (velqor2/Tables.h says what the tables hold then).
    virtual IZelTableManager* getTableManager();
    // Chooses whether the next login keeps live tables (TablesOnly for an application that
    // reads them; NoTables, the default, keeps none). Only while Disconnected, else ignored.
    virtual void useTableManager(ZelTableManagerMode mode);

    // Stores the server time that getServerTime reports; called by the library when server
    // updates carry a time.
    void setServerTime(double serverTime);

private:
    class ServerTimeListener;
    class TablesLink;
    struct LoginObjects;
    friend void subscribeMessageListenerAsFirst(IZelSession* session,
                                                IZelResponseListener* listener);

    // Callbacks of the communicator: the trade user session opened or closed, the price-feed
    // session opened, the trade session reconnected.
    int onSessionOpened(IUserSession* tradeSession);
    int onSessionClosed(IUserSession* tradeSession);
    int onPriceFeedSessionOpened(IUserSession* priceSession);
    int onReconnected(IUserSession* tradeSession);
    // initializer's trade desk built from the answers to the initial requests (ok), or the
    // failure of one of them (error); called on the messaging thread that delivered the last
    // answer. Nothing of the session is touched once a status has been reported.
    int onTradeDeskInit(TradeDeskInitializer* initializer, bool ok, TradeDesk* desk,
                        LoginRules* rules, const char* error);
    // Steps of a login whose desk has been built: the desk's table manager reaches the session,
    // the reader factory and the communicator; login rules; the server's time zone; whether a
    // separate price-feed session was started.
    void wireDesk(IProtocolProvider* protocol, TradeDesk* desk);
    void initLoginRules(IUserSession* tradeSession, TradeDesk* desk);
    void setServerTimeZone(TradeDesk* desk);
    bool startPriceFeed(TradeDesk* desk);

    // Owned, created by the constructor: the connection and its status machine. Its status
    // orders the use of the other fields.
    ServerCommunicator* m_communicator;
    // Owned: what one login builds when its trade connection opens and drops when it closes
    // (protocol, trade desk, login rules), each swapped under a lock, because a messaging thread
    // tears them down on a lost connection while application threads are inside the getters.
    LoginObjects* m_login;
    // Written on application threads (useTableManager) and read on the login thread.
    std::atomic<ZelTableManagerMode> m_tableManagerMode;
    // OLE automation date; written on messaging threads, read on any thread.
    std::atomic<double> m_serverTime;
    ServerTimeListener* m_serverTimeListener;  // one reference
    // One reference, created by the constructor and released by the destructor; handed out by
    // getTimeConverter. Its server zone is set when a trade desk is initialised.
    TimeConverter* m_timeConverter;
};

// Puts listener at the front of session's response listeners (adding a reference), so that it
// is called before every listener subscribed with subscribeResponse; does nothing when session
// is not a CZelSession.
VELQOR2_API void subscribeMessageListenerAsFirst(IZelSession* session,
                                                 IZelResponseListener* listener);
