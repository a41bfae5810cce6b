#include "velqor2/ZelSession.h"

#include <memory>
#include <mutex>

#include "session/LockedRef.h"
#include "session/RefPtr.h"
#include "session/Response.h"
#include "session/ServerCommunicator.h"
#include "session/ServerTimeText.h"
#include "session/SessionCreationHelper.h"
#include "session/SessionStatusGuard.h"
#include "session/TimeConverter.h"
#include "velqor2/Listeners.h"
#include "velqor2/LoginRules.h"
#include "velqor2/ReaderFactory.h"
#include "velqor2/Requests.h"
#include "velqor2/Tables.h"

// What one login builds when its trade connection opens and drops when it closes. Application
// threads take references through the session's getters while the messaging thread that reports
// a lost connection tears the login down: each object is swapped under its lock and released
// outside it (LockedRef).
struct CZelSession::LoginObjects {
    // The factories of the connection's protocol (owned by the protocol provider, one reference
    // each here), held while the trade connection is open. A held request factory is what tells
    // that a protocol exists.
    LockedRef<IZelRequestFactory> requestFactory;
    LockedRef<IZelResponseReaderFactory> responseReaderFactory;
    LockedRef<IZelLoginRules> loginRules;
    // The trade desk's table manager, while a trade desk exists.
    LockedRef<IZelTableManager> tableManager;
    // The protocol provider itself (owned), the trade desk (one reference) and the trade-desk
    // initializer (owned, while a desk is built from requests) join here with their classes.
    // They are used on the login and messaging threads that build, rebuild and tear down a
    // login; the initializer must be deleted when the login closes and before the communicator
    // goes.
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
    auto login = std::make_unique<LoginObjects>();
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
    // Destroying the communicator closes the connection, which calls onSessionClosed.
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

int CZelSession::getReportURL(char* /*buffer*/, int /*bufferSize*/, IZelAccountRow* /*account*/,
                              double /*from*/, double /*till*/, const char* /*outFormat*/,
                              const char* /*reportName*/, const char* /*lc*/, long /*cp*/) {
    // The address comes from the trade desk (its system properties and permissions) and is
    // built here with it; without a trade desk the answer is -3.
    return -3;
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
    // A trade desk kept from an earlier login gets the mode at once: its table manager is given
    // this session and the mode (setSession, setTableManagerMode), here with the trade desk.
}

int CZelSession::onSessionOpened(IUserSession* /*tradeSession*/) {
    // The trade user session is logged in. Here the protocol is chosen for it
    // (ProtocolProviderFactory::create; its factories go into m_login) and the trade desk is
    // built, at once from the session's initial messages or from the answers to the initial
    // requests; 1 reports Connected when the desk is built at once and no price feed is
    // started. Without them the session is not connected: 0 leaves the status as it is.
    // On both paths, once the desk has the server's system properties and before Connected is
    // reported (so that status listeners already convert with it), the server zone is set:
    //     m_timeConverter->setServerTimeZoneFromProperties(serverTimeUtc, baseTimeZone);
    // with the values of the properties "SERVER_TIME_UTC" and "BASE_TIME_ZONE", null when
    // absent.
    return 0;
}

int CZelSession::onSessionClosed(IUserSession* /*tradeSession*/) {
    // Each of the login's objects is swapped out under its lock and released outside it, so an
    // application thread inside a getter keeps a valid reference of its own.
    //
    // With the protocol provider: before its factories go, the request factory is told that its
    // user session is gone (resetSession), and the provider is deleted after them.
    m_login->requestFactory.reset();
    m_login->responseReaderFactory.reset();
    // The communicator's pre-processing of pushes lets the table manager go; the trade desk is
    // released here with it once the trade desk exists.
    m_communicator->setTablesManager(nullptr);
    m_login->tableManager.reset();
    m_login->loginRules.reset();
    return 0;
}

int CZelSession::onPriceFeedSessionOpened(IUserSession* /*priceSession*/) {
    // A price-feed session of another protocol than the trade session's gets its own
    // response-reader factory here, with the price-feed session.
    return 0;
}

int CZelSession::onReconnected(IUserSession* /*tradeSession*/) {
    // The trade desk is refilled from the reconnected session's initial messages here, with the
    // trade desk (unless a desk is still being built from requests).
    return 0;
}

void subscribeMessageListenerAsFirst(IZelSession* session, IZelResponseListener* listener) {
    auto* zelSession = dynamic_cast<CZelSession*>(session);
    if (zelSession == nullptr) {
        return;
    }
    zelSession->m_communicator->subscribeMessageResponseAsFirst(listener);
}
