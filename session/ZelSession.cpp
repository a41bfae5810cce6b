#include "velqor2/ZelSession.h"

#include <memory>
#include <mutex>
#include <string>

#include "kwire/IUserSession.h"
#include "protocol/IProtocolProvider.h"
#include "protocol/ProtocolProviderFactory.h"
#include "protocol/ResponseReaderFactory.h"
#include "session/LockedRef.h"
#include "session/ReportUrl.h"
#include "session/ServerCommunicator.h"
#include "session/ServerTimeText.h"
#include "session/SessionCreationHelper.h"
#include "session/SessionStatusGuard.h"
#include "session/TradeDeskInitializer.h"
#include "session/base/RefPtr.h"
#include "session/base/Strings.h"
#include "session/requests/RequestFactoryBase.h"
#include "session/responses/Response.h"
#include "session/rules/LoginRules.h"
#include "session/rules/PermissionChecker.h"
#include "session/rules/SystemProperties.h"
#include "session/rules/TradeDesk.h"
#include "session/rules/TradingSettingsProvider.h"
#include "session/time/TimeConverter.h"
#include "tables/TablesManager.h"
#include "velqor2/Constants.h"
#include "velqor2/Listeners.h"
#include "velqor2/LoginRules.h"
#include "velqor2/ReaderFactory.h"
#include "velqor2/Requests.h"
#include "velqor2/Tables.h"

// What the live tables need of their session, served by the session's own operations (the
// table manager holds it without a reference; the session clears that link before it goes).
class CZelSession::TablesLink final : public ITablesSession {
public:
    explicit TablesLink(CZelSession* session) noexcept : m_session(session) {}

    IZelRequestFactory* getRequestFactory() override { return m_session->getRequestFactory(); }
    void subscribeResponse(IZelResponseListener* listener) override {
        m_session->subscribeResponse(listener);
    }
    void subscribeResponseFirst(IZelResponseListener* listener) override {
        subscribeMessageListenerAsFirst(m_session, listener);
    }
    void unsubscribeResponse(IZelResponseListener* listener) override {
        m_session->unsubscribeResponse(listener);
    }
    void sendRequest(IZelRequest* request) override { m_session->sendRequest(request); }
    ITableFiller* getTableFiller() override {
        IZelResponseReaderFactory* factory = m_session->getResponseReaderFactory();
        if (factory == nullptr) {
            return nullptr;
        }
        if (auto* filler = dynamic_cast<ResponseReaderFactory*>(factory)) {
            return filler;  // the reference taken above goes to the caller
        }
        factory->release();
        return nullptr;
    }
    IZelResponseReaderFactory* getResponseReaderFactory() override {
        return m_session->getResponseReaderFactory();
    }
    void setServerTime(double serverTime) override { m_session->setServerTime(serverTime); }
    bool isClosing() override {
        const IZelSessionStatus::ZelSessionStatus status = m_session->m_communicator->getSessionStatus();
        return status == IZelSessionStatus::Disconnecting || status == IZelSessionStatus::SessionLost ||
               status == IZelSessionStatus::Disconnected;
    }

private:
    CZelSession* const m_session;
};

// What one login builds when its trade connection opens and drops when it closes. Application
// threads take references through the session's getters while the messaging thread that reports
// a lost connection tears the login down: each counted object is swapped under its lock and
// released outside it (LockedRef).
struct CZelSession::LoginObjects {
    explicit LoginObjects(CZelSession* session) : tablesLink(session) {}

    // The factories of the connection's protocol (owned by the protocol provider, one reference
    // each here), held while the trade connection is open. A held request factory is what tells
    // that a protocol exists.
    LockedRef<IZelRequestFactory> requestFactory;
    LockedRef<IZelResponseReaderFactory> responseReaderFactory;
    LockedRef<IZelLoginRules> loginRules;
    // The trade desk and its table manager, while a trade desk exists.
    LockedRef<TradeDesk> desk;
    LockedRef<IZelTableManager> tableManager;
    // The protocol provider (from the opening of the trade session until it closes) and the
    // trade-desk initializer (while a desk is built from the answers to the initial requests).
    // Used on the login and messaging threads that build, rebuild and tear down a login; each
    // is taken out under the lock by whoever ends it.
    std::mutex lock;
    std::unique_ptr<IProtocolProvider> provider;
    std::unique_ptr<TradeDeskInitializer> initializer;

    TablesLink tablesLink;
};

// Reads the server time out of every pushed table update (the first listener the session
// subscribes, so the time is current when later listeners run).
//
// Threads: called on the messaging library's delivering threads. The session detaches it before
// it goes; a delivery that took the listener into its snapshot earlier then does nothing.
class CZelSession::ServerTimeListener : public TThreadSafeAddRefImpl<IZelResponseListener> {
public:
    explicit ServerTimeListener(CZelSession* session) : m_session(session) {}

    void onRequestCompleted(const char* /*requestID*/, IZelResponse* /*response*/) override {}
    void onRequestFailed(const char* /*requestID*/, const char* /*error*/) override {}

    void onTablesUpdates(IZelResponse* data) override {
        if (const auto* response = dynamic_cast<const Response*>(data)) {
            updateFromText(response->getResponse());
        }
    }

    // Stores the server time that a pushed update's text carries; nothing for a null text or
    // one without a time field.
    void updateFromText(const char* text) {
        double serverTime = 0.0;
        if (!ServerTimeText::read(text, serverTime)) {
            return;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_session != nullptr) {
            m_session->setServerTime(serverTime);
        }
    }

    void detach() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_session = nullptr;
    }

private:
    std::mutex m_lock;
    CZelSession* m_session;  // no reference; null once detached
};

CZelSession::CZelSession()
    : m_communicator(nullptr),
      m_login(nullptr),
      m_tableManagerMode(NoTables),
      m_serverTime(0.0),
      m_serverTimeListener(nullptr),
      m_timeConverter(nullptr) {
    // Built under holders, so that a failure part-way frees what was built; the communicator's
    // destruction calls onSessionClosed, which needs the login objects, so they come first.
    auto login = std::make_unique<LoginObjects>(this);
    m_login = login.get();
    auto communicator = std::make_unique<ServerCommunicator>(
        [this](IUserSession* tradeSession) { return onSessionOpened(tradeSession); },
        [this](IUserSession* tradeSession) { return onSessionClosed(tradeSession); },
        [this](IUserSession* priceSession) { return onPriceFeedSessionOpened(priceSession); },
        [this](IUserSession* tradeSession) { return onReconnected(tradeSession); });
    RefPtr<TimeConverter> timeConverter = RefPtr<TimeConverter>::adopt(new TimeConverter());
    SessionCreationHelper::enableTransportLog(false);
    auto serverTimeListener = std::make_unique<ServerTimeListener>(this);
    communicator->subscribeMessageResponseAsFirst(serverTimeListener.get());
    m_serverTimeListener = serverTimeListener.release();
    m_communicator = communicator.release();
    m_timeConverter = timeConverter.detach();
    login.release();
}

CZelSession::~CZelSession() {
    m_communicator->unsubscribeResponse(m_serverTimeListener);
    m_serverTimeListener->detach();
    m_serverTimeListener->release();
    // Destroying the communicator waits for a login in progress and closes the connection, which
    // calls onSessionClosed (and so deletes a desk initializer still waiting for answers).
    delete m_communicator;
    delete m_login;
    m_timeConverter->release();
    SessionCreationHelper::enableTransportLog(false);
}

IZelLoginRules* CZelSession::getLoginRules() { return m_login->loginRules.get(); }

void CZelSession::login(const char* user, const char* password, const char* url,
                        const char* connection) {
    if (!SessionStatusGuard::allowsLogin(m_communicator->getSessionStatus())) {
        return;
    }
    m_communicator->login(user, password, url, connection);
}

void CZelSession::logout() {
    if (!SessionStatusGuard::allowsLogout(m_communicator->getSessionStatus())) {
        return;
    }
    // Before the trade connection has opened with its protocol there is nothing to log out of.
    if (!m_login->requestFactory.hold()) {
        return;
    }
    m_communicator->logout(nullptr);
}

void CZelSession::subscribeSessionStatus(IZelSessionStatus* listener) {
    m_communicator->subscribeSessionStatus(listener);
}

void CZelSession::unsubscribeSessionStatus(IZelSessionStatus* listener) {
    m_communicator->unsubscribeSessionStatus(listener);
}

IZelSessionDescriptorCollection* CZelSession::getTradingSessionDescriptors() {
    return m_communicator->getTradingSessionDescriptors();
}

void CZelSession::setTradingSession(const char* sessionID, const char* pin) {
    m_communicator->setTradingSession(sessionID, pin);
}

void CZelSession::subscribeResponse(IZelResponseListener* listener) {
    m_communicator->subscribeResponse(listener);
}

void CZelSession::unsubscribeResponse(IZelResponseListener* listener) {
    m_communicator->unsubscribeResponse(listener);
}

IZelRequestFactory* CZelSession::getRequestFactory() {
    if (!SessionStatusGuard::allowsRequestFactory(m_communicator->getSessionStatus())) {
        return nullptr;
    }
    return m_login->requestFactory.get();
}

IZelResponseReaderFactory* CZelSession::getResponseReaderFactory() {
    if (!SessionStatusGuard::allowsResponseReaderFactory(m_communicator->getSessionStatus())) {
        return nullptr;
    }
    return m_login->responseReaderFactory.get();
}

void CZelSession::sendRequest(IZelRequest* request) {
    if (!SessionStatusGuard::allowsSendRequest(m_communicator->getSessionStatus())) {
        return;
    }
    // The protocol is held for the send, so a connection torn down meanwhile cannot release it.
    const HeldRef<IZelRequestFactory> protocol = m_login->requestFactory.hold();
    if (!protocol) {
        return;
    }
    m_communicator->sendRequest(request);
}

IZelTimeConverter* CZelSession::getTimeConverter() {
    m_timeConverter->addRef();
    return m_timeConverter;
}

void CZelSession::setPriceUpdateMode(ZelPriceUpdateMode mode) {
    m_communicator->setPriceUpdateMode(mode);
}

ZelPriceUpdateMode CZelSession::getPriceUpdateMode() { return m_communicator->getPriceUpdateMode(); }

double CZelSession::getServerTime() { return m_serverTime.load(); }

void CZelSession::setServerTime(double serverTime) { m_serverTime.store(serverTime); }

int CZelSession::getReportURL(char* buffer, int bufferSize, IZelAccountRow* account, double from,
                              double till, const char* outFormat, const char* reportName,
                              const char* lc, long cp) {
    const RefPtr<TradeDesk> desk = RefPtr<TradeDesk>::adopt(m_login->desk.get());
    if (!desk) {
        return ReportUrl::kNoTradeDesk;
    }
    const auto permissions = RefPtr<PermissionChecker>::adopt(desk->getPermissionChecker());
    const auto properties = RefPtr<SystemProperties>::adopt(desk->getSystemProperties());
    ReportUrlSource source;
    source.permissions = permissions.get();
    source.properties = properties.get();
    // Copied under the communicator's lock: a connection lost meanwhile frees the trade session.
    source.sessionID = m_communicator->getTradeSessionID();
    source.sessionSubID = m_communicator->getSessionSubID();
    source.connection = m_communicator->getConnection();
    return ReportUrl::getReportURL(&source, ReportUrl::currentTimeMillis(), buffer, bufferSize,
                                   account, from, till, outFormat, reportName, lc, cp);
}

IZelTableManager* CZelSession::getTableManager() {
    if (m_tableManagerMode.load() == NoTables) {
        return nullptr;
    }
    return m_login->tableManager.get();
}

void CZelSession::useTableManager(ZelTableManagerMode mode) {
    if (!SessionStatusGuard::allowsUseTableManager(m_communicator->getSessionStatus())) {
        return;
    }
    m_tableManagerMode.store(mode);
    // A trade desk still held gets the mode at once.
    if (const RefPtr<TradeDesk> desk = RefPtr<TradeDesk>::adopt(m_login->desk.get())) {
        const auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
        manager->setSession(&m_login->tablesLink);
        manager->setTableManagerMode(mode);
    }
}

int CZelSession::onSessionOpened(IUserSession* tradeSession) {
    std::unique_ptr<IProtocolProvider> provider(ProtocolProviderFactory::create(tradeSession));
    IProtocolProvider* const protocol = provider.get();
    m_login->requestFactory.reset(protocol->getRequestFactory());
    m_login->responseReaderFactory.reset(protocol->getResponseReaderFactory());
    {
        std::lock_guard<std::mutex> lock(m_login->lock);
        m_login->provider = std::move(provider);
    }

    const ZelTableManagerMode mode = m_tableManagerMode.load();
    TradeDeskInitializer initializer(protocol);
    if (TradeDesk* built = initializer.initFromSession(&m_login->tablesLink, tradeSession, mode)) {
        const RefPtr<TradeDesk> desk = RefPtr<TradeDesk>::adopt(built);
        wireDesk(protocol, desk.get());
        initLoginRules(tradeSession, desk.get());
        setServerTimeZone(desk.get());
        m_login->desk.reset(desk.share());
        return startPriceFeed(desk.get()) ? 0 : 1;
    }

    // The initial messages are not all there: ask for them. The initializer is in place before
    // the first request goes, as the last answer may complete it on a messaging thread at once.
    auto pending = std::make_unique<TradeDeskInitializer>(protocol);
    TradeDeskInitializer* const requester = pending.get();
    {
        std::lock_guard<std::mutex> lock(m_login->lock);
        m_login->initializer = std::move(pending);
    }
    requester->initWithSendRequest(
        m_communicator, [this, requester](bool ok, TradeDesk* desk, LoginRules* rules,
                                          const char* error) {
            return onTradeDeskInit(requester, ok, desk, rules, error);
        });
    return 0;
}

int CZelSession::onTradeDeskInit(TradeDeskInitializer* initializer, bool ok, TradeDesk* built,
                                 LoginRules* rules, const char* error) {
    const RefPtr<TradeDesk> desk = RefPtr<TradeDesk>::adopt(built);
    const RefPtr<LoginRules> heldRules = RefPtr<LoginRules>::adopt(rules);
    // The initializer is done: taken out first, so that nothing of this login is left to touch
    // once a status has been reported. Only the login's own initializer is taken: one that is not
    // (or no more) in place belongs to a login that is being torn down, or to a new login.
    std::unique_ptr<TradeDeskInitializer> done;
    IProtocolProvider* protocol = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_login->lock);
        if (m_login->initializer.get() != initializer || initializer == nullptr) {
            return 0;
        }
        done = std::move(m_login->initializer);
        protocol = m_login->provider.get();
    }
    // Deleted here, inside its own call: it touches nothing of itself after its callback.
    done.reset();
    if (!ok || !desk || protocol == nullptr) {
        // An initial request failed: the login cannot complete. The communicator closes the
        // trade session (which tears this login down) and reports the failure; the application
        // may release the session or log in again from then on.
        m_communicator->onLoginFailed(error != nullptr && *error != '\0'
                                          ? error
                                          : Strings::getLoginError());
        return 0;
    }
    // The request path builds the desk without the table-manager mode and without the
    // permission and trading-settings answers; both are completed here, so that a session
    // asking for tables gets them, whichever way the desk was built.
    const auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
    manager->setSession(&m_login->tablesLink);
    manager->setTableManagerMode(m_tableManagerMode.load());
    wireDesk(protocol, desk.get());
    RefPtr<PermissionChecker>::adopt(desk->getPermissionChecker())->init(nullptr);
    RefPtr<TradingSettingsProvider>::adopt(desk->getTradingSettingsProvider())->init();
    setServerTimeZone(desk.get());
    m_login->desk.reset(desk.share());
    m_login->loginRules.reset(heldRules.share());
    // Last: the report (or the price-feed login's) may be followed at once by the application
    // releasing the session.
    if (!startPriceFeed(desk.get())) {
        m_communicator->setSessionStatus(IZelSessionStatus::Connected);
    }
    return 0;
}

void CZelSession::wireDesk(IProtocolProvider* protocol, TradeDesk* desk) {
    const auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
    manager->setSession(&m_login->tablesLink);
    RefPtr<ResponseReaderFactory>::adopt(protocol->getResponseReaderFactory())
        ->setTableManager(manager.get());
    m_communicator->setTablesManager(manager.get());
    m_communicator->setNothingFieldValue(protocol->getNothingFieldValue());
    m_login->tableManager.reset(manager.share());
}

void CZelSession::initLoginRules(IUserSession* tradeSession, TradeDesk* desk) {
    auto rules = RefPtr<LoginRules>::adopt(
        LoginRulesFactory::createLoginRules(tradeSession, {Offers, Accounts}));
    auto checker = RefPtr<PermissionChecker>::adopt(desk->getPermissionChecker());
    const auto accounts = RefPtr<IZelResponse>::adopt(rules->getTableRefeshResponse(Accounts));
    const auto factory = RefPtr<IZelResponseReaderFactory>::adopt(m_login->responseReaderFactory.get());
    if (accounts && factory) {
        const auto reader = RefPtr<IZelAccountsTableResponseReader>::adopt(
            factory->createAccountsTableReader(accounts.get()));
        checker->init(reader.get());
    } else {
        checker->init(nullptr);
    }
    rules->setPermissionChecker(checker.detach());
    auto settings = RefPtr<TradingSettingsProvider>::adopt(desk->getTradingSettingsProvider());
    settings->init();
    rules->setTradingSettingsProvider(settings.detach());
    m_login->loginRules.reset(rules.detach());
}

void CZelSession::setServerTimeZone(TradeDesk* desk) {
    // Set on both ways of building the desk and before Connected is reported, so that status
    // listeners already convert server times with the server's zone, and a login to another
    // server does not keep the zone of the one before.
    const auto properties = RefPtr<SystemProperties>::adopt(desk->getSystemProperties());
    m_timeConverter->setServerTimeZoneFromProperties(properties->findProperty("SERVER_TIME_UTC"),
                                                     properties->findProperty("BASE_TIME_ZONE"));
}

bool CZelSession::startPriceFeed(TradeDesk* desk) {
    // A server that delivers prices through a price server of its own names it; an empty name
    // names none. With NoPrices the trade session filters out market data and no price-feed
    // session is wanted.
    const auto properties = RefPtr<SystemProperties>::adopt(desk->getSystemProperties());
    const char* terminal =
        properties ? properties->findProperty(ZelConst::PRICE_TERMINAL) : nullptr;
    if (terminal == nullptr || *terminal == '\0' ||
        m_communicator->getPriceUpdateMode() != DefaultPrices) {
        return false;
    }
    // Connected is reported when the price-feed session has opened, and a price-feed login that
    // cannot start or fails is reported as a failed login: in no case does the caller report
    // Connected itself.
    m_communicator->connectToPriceFeedServer(terminal);
    return true;
}

int CZelSession::onSessionClosed(IUserSession* /*tradeSession*/) {
    std::unique_ptr<TradeDeskInitializer> initializer;
    std::unique_ptr<IProtocolProvider> provider;
    {
        std::lock_guard<std::mutex> lock(m_login->lock);
        initializer = std::move(m_login->initializer);
        provider = std::move(m_login->provider);
    }
    // A desk still being built from requests goes first: its listener stops before anything it
    // would use is released.
    initializer.reset();
    if (provider) {
        // Builds in progress end and later ones build nothing: the user session is going.
        RefPtr<RequestFactoryBase>::adopt(provider->getRequestFactory())->resetSession();
    }
    // Each of the login's objects is swapped out under its lock and released outside it, so an
    // application thread inside a getter keeps a valid reference of its own.
    m_login->requestFactory.reset();
    m_login->responseReaderFactory.reset();
    m_communicator->setTablesManager(nullptr);
    if (const RefPtr<TradeDesk> desk = RefPtr<TradeDesk>::adopt(m_login->desk.take())) {
        // The manager's updates listener leaves the session's listeners, and tables the
        // application still holds live on detached: none of them reaches the session again.
        const auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
        manager->setTableManagerMode(NoTables);
        manager->setSession(nullptr);
    }
    m_login->tableManager.reset();
    m_login->loginRules.reset();
    provider.reset();
    return 0;
}

int CZelSession::onPriceFeedSessionOpened(IUserSession* priceSession) {
    if (priceSession == nullptr) {
        return 0;
    }
    RefPtr<ResponseReaderFactory> readers;
    {
        std::lock_guard<std::mutex> lock(m_login->lock);
        if (!m_login->provider) {
            return 0;
        }
        readers = RefPtr<ResponseReaderFactory>::adopt(m_login->provider->getResponseReaderFactory());
    }
    std::string tradeTransport;
    if (!readers || !m_communicator->getTradeSessionParameter(ZelConst::TransportProvider,
                                                               tradeTransport)) {
        return 0;
    }
    // A price server of another protocol than the trade server's: its price replies are read by
    // a reader factory of its own protocol, when this library has one.
    const char* priceTransport = priceSession->getSessionParameter(ZelConst::TransportProvider);
    if (tradeTransport == (priceTransport != nullptr ? priceTransport : "")) {
        return 0;
    }
    const auto priceReaders = RefPtr<ResponseReaderFactory>::adopt(
        ProtocolProviderFactory::createPriceResponseReader(priceTransport));
    if (priceReaders) {
        readers->setPriceReaderFactory(priceReaders.get());
    }
    return 0;
}

int CZelSession::onReconnected(IUserSession* tradeSession) {
    IProtocolProvider* protocol = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_login->lock);
        if (m_login->initializer) {
            return 0;  // the desk is still being built from requests
        }
        protocol = m_login->provider.get();
    }
    const RefPtr<TradeDesk> desk = RefPtr<TradeDesk>::adopt(m_login->desk.get());
    if (protocol == nullptr || !desk) {
        return 0;
    }
    TradeDeskInitializer initializer(protocol);
    initializer.reinitFromSession(tradeSession, m_tableManagerMode.load(), desk.get());
    // The refilled properties replace the defaults the permission checker had added to them.
    RefPtr<PermissionChecker>::adopt(desk->getPermissionChecker())->setDefPropertiesValues();
    // The server may have sent another unchanged-field marker.
    m_communicator->setNothingFieldValue(protocol->getNothingFieldValue());
    return 0;
}

void subscribeMessageListenerAsFirst(IZelSession* session, IZelResponseListener* listener) {
    auto* zelSession = dynamic_cast<CZelSession*>(session);
    if (zelSession == nullptr) {
        return;
    }
    zelSession->m_communicator->subscribeMessageResponseAsFirst(listener);
}
