#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"
#include "velqor2/Session.h"

class IZelResponseListener;
class IZelTableManager;

// Parts of the library's implementation that a session holds; they are not public.
class IProtocolProvider;
class ServerCommunicator;
class LoginRules;
class TimeConverter;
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
    // mode is NoTables or no login has built its data yet.
    virtual IZelTableManager* getTableManager();
    // Chooses whether the next login keeps live tables. Only while Disconnected, else ignored.
    virtual void useTableManager(ZelTableManagerMode mode);

    // Stores the server time that getServerTime reports; called by the library when server
    // updates carry a time.
    void setServerTime(double serverTime);

private:
    class ServerTimeListener;

    IProtocolProvider* m_protocolProvider;      // owned; exists while the trade connection is open
    ServerCommunicator* m_communicator;         // owned
    LoginRules* m_loginRules;                   // one reference, or null
    TimeConverter* m_timeConverter;             // one reference, for the session's life
    TradeDesk* m_tradeDesk;                     // one reference, or null
    TradeDeskInitializer* m_deskInitializer;    // owned while a trade desk is being built
    ZelTableManagerMode m_tableManagerMode;
    double m_serverTime;                        // OLE automation date
    ServerTimeListener* m_serverTimeListener;   // one reference
};

// Puts listener at the front of session's response listeners (adding a reference), so that it
// is called before every listener subscribed with subscribeResponse; does nothing when session
// is not a CZelSession.
VELQOR2_API void subscribeMessageListenerAsFirst(IZelSession* session,
                                                 IZelResponseListener* listener);
