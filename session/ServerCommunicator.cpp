#include "session/ServerCommunicator.h"

#include <chrono>
#include <cstdio>
#include <new>
#include <thread>
#include <utility>

#include "kwire/ConnectionManagerEx.h"
#include "kwire/IUserSession.h"
#include "kwire/Owned.h"
#include "kwire/TradingSessionDesc.h"
#include "protocol/MessageBuilder.h"
#include "session/InitMessageListener.h"
#include "session/LoginJob.h"
#include "session/MessageListener.h"
#include "session/PriceFeedLoginData.h"
#include "session/PriceFeedLoginJob.h"
#include "session/SessionCreationHelper.h"
#include "session/SessionStatusGuard.h"
#include "session/StatusListener.h"
#include "session/base/Strings.h"
#include "session/requests/BaseRequest.h"
#include "session/responses/PreEventResponseListener.h"
#include "velqor2/Constants.h"
#include "velqor2/Requests.h"
#include "velqor2/SessionDescriptors.h"

ServerCommunicator::ServerCommunicator(SessionCallback sessionOpened,
                                       SessionCallback sessionClosed,
                                       SessionCallback priceFeedSessionOpened,
                                       SessionCallback reconnected)
    : m_link(std::make_shared<CommunicatorLink>(this)),
      m_secrets(std::make_shared<LoginSecrets>()),
      m_messageListener(RefPtr<CMessageListener>::adopt(new CMessageListener(m_link, m_secrets))),
      m_statusListener(RefPtr<CStatusListener>::adopt(new CStatusListener(m_link))),
      m_preEventListener(RefPtr<PreEventResponseListener>::adopt(new PreEventResponseListener())),
      m_sessionOpened(std::move(sessionOpened)),
      m_sessionClosed(std::move(sessionClosed)),
      m_priceFeedSessionOpened(std::move(priceFeedSessionOpened)),
      m_reconnected(std::move(reconnected)) {
    m_messageListener->getResponseListeners().add(m_preEventListener.get());
}

ServerCommunicator::~ServerCommunicator() {
    // A delivery that reported a status may still be running on its thread (the application
    // releases its session on another thread the moment it hears the status): it ends before
    // anything goes, and later deliveries do nothing. The link is the message listeners' too.
    m_statusListener->setServerCommunicatorInvalid();
    m_destroying = true;
    disposeLoginJob();
    // Closing gives up a price-feed login still running; its thread is waited for before any of
    // what it uses goes.
    closeSession(true);
    disposePriceFeedLoginJobs(true);
    m_messageListener->getResponseListeners().remove(m_preEventListener.get());
    m_preEventListener->setTablesManager(nullptr);
    m_preEventListener.reset();
    // The messaging library may still hold the two listeners for a moment.
    m_messageListener.reset();
    m_statusListener.reset();
    m_status.store(IZelSessionStatus::Disconnected);
}

void ServerCommunicator::setPriceUpdateMode(ZelPriceUpdateMode mode) { m_priceUpdateMode.store(mode); }

ZelPriceUpdateMode ServerCommunicator::getPriceUpdateMode() { return m_priceUpdateMode.load(); }

// --- status

ServerCommunicator::Status ServerCommunicator::getSessionStatus() const { return m_status.load(); }

void ServerCommunicator::setSessionStatus(Status status) {
    {
        std::lock_guard<threading::Mutex> lock(m_listenerLock);
        internalSetSessionStatus(status);
        notify(status);
    }
    if (status != IZelSessionStatus::SessionLost) {
        return;
    }
    // Closing waits for callbacks of the user sessions in progress, which may be waiting for the
    // listener lock: close outside it. Another thread closing already (a logout) reports the end
    // itself.
    if (!closeSession(true)) {
        return;
    }
    std::lock_guard<threading::Mutex> lock(m_listenerLock);
    internalSetSessionStatus(IZelSessionStatus::Disconnected);
    notify(IZelSessionStatus::Disconnected);
}

void ServerCommunicator::internalSetSessionStatus(Status status) {
    if (status == IZelSessionStatus::Connected) {
        // The first Connected of a trade session, however the session got there (a reconnection
        // before it included), moves its messages to the message listener.
        RefPtr<InitMessageListener> initListener;  // released after the lock is left
        {
            std::lock_guard<std::mutex> lock(m_sessionLock);
            IUserSession* trade = m_tradeSession.load();
            if (trade != nullptr && !m_messageListenerSubscribed) {
                m_messageListenerSubscribed = true;
                initListener = std::move(m_initMessageListener);
                if (initListener) {
                    trade->unsubscribeMessageListener(initListener.get());
                }
                trade->subscribeMessageListener(m_messageListener.get());
            }
        }
    }
    m_status.store(status);
}

void ServerCommunicator::notify(Status status) {
    std::lock_guard<threading::Mutex> lock(m_listenerLock);
    const ListenerList<IZelSessionStatus>::Snapshot listeners(m_statusListeners);
    for (IZelSessionStatus* listener : listeners) {
        listener->onSessionStatusChanged(status);
    }
}

void ServerCommunicator::subscribeSessionStatus(IZelSessionStatus* listener) {
    std::lock_guard<threading::Mutex> lock(m_listenerLock);
    m_statusListeners.addUnique(listener);
}

void ServerCommunicator::unsubscribeSessionStatus(IZelSessionStatus* listener) {
    std::lock_guard<threading::Mutex> lock(m_listenerLock);
    m_statusListeners.remove(listener);
}

// --- responses and requests

void ServerCommunicator::subscribeResponse(IZelResponseListener* listener) {
    getResponseListeners().add(listener);
}

void ServerCommunicator::unsubscribeResponse(IZelResponseListener* listener) {
    getResponseListeners().remove(listener);
}

void ServerCommunicator::subscribeMessageResponseAsFirst(IZelResponseListener* listener) {
    getResponseListeners().addFirst(listener);
}

ResponseListeners& ServerCommunicator::getResponseListeners() {
    return m_messageListener->getResponseListeners();
}

void ServerCommunicator::subscribeInitResponse(IZelResponseListener* listener) {
    if (listener == nullptr) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_sessionLock);
    IUserSession* trade = m_tradeSession.load();
    if (trade == nullptr || m_initMessageListener || m_messageListenerSubscribed) {
        return;
    }
    m_initMessageListener =
        RefPtr<InitMessageListener>::adopt(new InitMessageListener(listener, m_link));
    trade->subscribeMessageListener(m_initMessageListener.get());
}

void ServerCommunicator::unsubscribeInitResponse(IZelResponseListener* /*listener*/) {}

void ServerCommunicator::sendRequest(IZelRequest* request) {
    auto* libraryRequest = dynamic_cast<BaseRequest*>(request);
    if (libraryRequest == nullptr) {
        return;
    }
    const auto held = RefPtr<IZelRequest>::share(request);
    std::lock_guard<std::mutex> lock(m_sessionLock);
    IUserSession* trade = m_tradeSession.load();
    if (trade == nullptr) {
        return;
    }
    const kwire::OwnedMessage message(IMessageBuilder::create(libraryRequest, trade));
    if (!message) {
        return;
    }
    // Registered before it is sent, so that no answer can arrive before its request waits.
    const char* id = request->getRequestID();
    if (id != nullptr && *id != '\0') {
        if (m_initMessageListener) {
            m_initMessageListener->addRequest(request, trade);
        } else {
            m_messageListener->addRequest(request, trade);
        }
    }
    trade->sendMessage(message.get());
}

void ServerCommunicator::setTablesManager(TablesManager* manager) {
    m_preEventListener->setTablesManager(manager);
}

void ServerCommunicator::setNothingFieldValue(const char* marker) {
    m_preEventListener->setNothingFieldValue(marker);
}

// --- login and logout

bool ServerCommunicator::login(const char* user, const char* password, const char* url,
                               const char* connection) {
    bool idle = false;
    if (!m_loginUnderWay.compare_exchange_strong(idle, true)) {
        return false;
    }
    // Called from the application's thread: an allocation failure starts no login and is not
    // thrown back.
    try {
        auto data = RefPtr<LoginData>::adopt(new LoginData(user, url, password, connection,
                                                           ZelConst::TRADER_LOGIN_EXTRA_COMMAND));
        m_secrets->clear();
        m_secrets->add(password);
        m_loginData.reset(data.share());
        disposeLoginJob();
        disposePriceFeedLoginJobs(false);
        auto job = std::make_unique<LoginJob>(data.get(), this);
        LoginJob* started = job.get();
        {
            std::lock_guard<std::mutex> lock(m_loginJobLock);
            m_loginJob = std::move(job);
        }
        if (started->run()) {
            return true;
        }
        disposeLoginJob();
    } catch (const std::bad_alloc&) {
    }
    m_secrets->clear();
    m_loginData.reset();
    m_loginUnderWay = false;
    return false;
}

void ServerCommunicator::setTradingSession(const char* sessionID, const char* pin) {
    const HeldRef<LoginData> data = m_loginData.hold();
    if (data) {
        m_secrets->add(pin);
        data->setExtendedData(sessionID, pin);
    }
}

IZelSessionDescriptorCollection* ServerCommunicator::getTradingSessionDescriptors() {
    return m_descriptors.get();
}

void ServerCommunicator::logout(IZelRequest* /*request*/) {
    {
        // Deciding and reporting Disconnecting are one step, so that of two logouts only one
        // goes on. The other returns at once: it may come from a callback of a delivery that
        // the first one waits for while it closes the connection, or it may have waited here
        // for a status callback that logged out itself.
        std::lock_guard<threading::Mutex> lock(m_listenerLock);
        if (!SessionStatusGuard::allowsLogout(m_status.load())) {
            return;
        }
        internalSetSessionStatus(IZelSessionStatus::Disconnecting);
        notify(IZelSessionStatus::Disconnecting);
    }
    closeSession(true);
    // A price-feed login given up by the closing has ended before Disconnected is reported.
    disposePriceFeedLoginJobs(true);
    std::lock_guard<threading::Mutex> lock(m_listenerLock);
    // A loss reported while this logout closed may have ended the session already.
    if (m_status.load() != IZelSessionStatus::Disconnected) {
        internalSetSessionStatus(IZelSessionStatus::Disconnected);
        notify(IZelSessionStatus::Disconnected);
    }
}

void ServerCommunicator::disposeLoginJob() {
    std::unique_ptr<LoginJob> job;
    {
        std::lock_guard<std::mutex> lock(m_loginJobLock);
        job = std::move(m_loginJob);
    }
    if (job && job->isCurrentThread()) {
        // A new login (or the end of the session) from inside one of this job's callbacks: its
        // thread is still running the callback.
        job.release()->deleteWhenDone();
    }
    // Otherwise destroying the job joins its thread, which has ended or is ending.
}

// --- the login thread's steps

void ServerCommunicator::onTradeSessionDescReceived(TradingSessionDesc* const* descriptions) {
    auto collection = RefPtr<CZelSessionDescriptorCollection>::adopt(
        CZelSessionDescriptorCollectionFactory::create(descriptions));
    bool chosenAtOnce = false;
    std::string onlyID;
    if (collection->size() == 1) {
        const auto only = RefPtr<IZelSessionDescriptor>::adopt(collection->get(0));
        chosenAtOnce = !only->requiresPin();
        onlyID = only->getID();
    }
    m_descriptors.reset(collection.detach());
    if (chosenAtOnce) {
        const HeldRef<LoginData> data = m_loginData.hold();
        if (data) {
            data->setExtendedData(onlyID.c_str(), "");
        }
        return;
    }
    setSessionStatus(IZelSessionStatus::TradingSessionRequested);
}

void ServerCommunicator::onLoginFailed(const char* text) {
    // The server may have quoted the login's secrets back; they end with the login.
    std::string failure = m_secrets->redact(text);
    // A trade session already opened (a failure after it opened) is closed before the session
    // reports Disconnected, and outside the listener lock, because closing waits for deliveries.
    if (m_tradeSession.load() != nullptr) {
        closeSession(true);
    }
    m_secrets->clear();
    std::lock_guard<threading::Mutex> lock(m_listenerLock);
    {
        const ListenerList<IZelSessionStatus>::Snapshot listeners(m_statusListeners);
        for (IZelSessionStatus* listener : listeners) {
            listener->onLoginFailed(failure.c_str());
        }
    }
    m_descriptors.reset();
    m_loginData.reset();
    // From here on the application may log in again, from inside the status callback too.
    m_loginUnderWay = false;
    setSessionStatus(IZelSessionStatus::Disconnected);
}

void ServerCommunicator::onSessionOpened(IUserSession* tradeSession) {
    {
        std::lock_guard<std::mutex> lock(m_sessionLock);
        m_tradeSession.store(tradeSession);
        if (tradeSession != nullptr) {
            m_secrets->add(tradeSession->getSessionID());
        }
        m_priceServerName.clear();
        m_messageListenerSubscribed = false;
    }
    m_statusListener->resetReconnecting();
    std::lock_guard<std::recursive_mutex> building(m_openCloseLock);
    const int ready = m_sessionOpened ? m_sessionOpened(tradeSession) : 0;
    if (m_priceUpdateMode.load() == NoPrices) {
        SessionCreationHelper::setMessageFilterFlags(tradeSession, 1);
    }
    m_loginUnderWay = false;
    // A loss reported while the login was building has already moved the status on; it closes
    // the session once this returns.
    const Status now = getSessionStatus();
    if (ready == 1 && now != IZelSessionStatus::SessionLost &&
        now != IZelSessionStatus::Disconnecting && now != IZelSessionStatus::Disconnected) {
        setSessionStatus(IZelSessionStatus::Connected);
    }
}

// --- the status listener's steps

void ServerCommunicator::onReconnecting() {
    closePriceSession();
    setSessionStatus(IZelSessionStatus::Reconnecting);
}

void ServerCommunicator::onReconnected() {
    if (m_reconnected) {
        m_reconnected(m_tradeSession.load());
    }
    bool wasConnected = false;
    bool priceFeed = false;
    {
        std::lock_guard<std::mutex> lock(m_sessionLock);
        wasConnected = m_messageListenerSubscribed;
        priceFeed = !m_priceServerName.empty();
    }
    if (priceFeed) {
        // The price-feed session is opened again under the stored name; Connected follows when
        // it has opened.
        connectToPriceFeedServer(nullptr);
        return;
    }
    // A session whose login is still completing (its trade desk still being built) is not
    // connected by a reconnection: it goes back to Connecting, and its login reports Connected.
    setSessionStatus(wasConnected ? IZelSessionStatus::Connected : IZelSessionStatus::Connecting);
}

void ServerCommunicator::onPriceSessionLostConnection() {
    setSessionStatus(IZelSessionStatus::SessionLost);
}

void ServerCommunicator::onPriceSessionReconnected() {
    setSessionStatus(IZelSessionStatus::Connected);
}

void ServerCommunicator::onPriceSessionReconnectedFailed() {
    closePriceSession();
    {
        std::lock_guard<std::mutex> lock(m_sessionLock);
        IUserSession* trade = m_tradeSession.load();
        if (trade == nullptr) {
            return;
        }
        trade->notifyPriceSessionFailed();
    }
    // The closed price-feed session sends no further report, so PriceSessionReconnecting would
    // never end and requests would stay refused: the connection is reported lost, and the
    // application may log in again.
    setSessionStatus(IZelSessionStatus::SessionLost);
}

// --- the price-feed session

bool ServerCommunicator::connectToPriceFeedServer(const char* name) {
    try {
        std::string serverName;
        std::string traderID;
        std::string sessionID;
        std::string subID;
        {
            // The trade session is used under the lock that its closing takes.
            std::lock_guard<std::mutex> lock(m_sessionLock);
            if (name != nullptr) {
                m_priceServerName = name;
            }
            IUserSession* trade = m_tradeSession.load();
            if (trade == nullptr) {
                return false;
            }
            serverName = m_priceServerName;
            SessionCreationHelper::setMessageFilterFlags(trade, 1);
            char number[16];
            std::snprintf(number, sizeof number, "%d", trade->getTraderID());
            traderID = number;
            const char* id = trade->getSessionID();
            sessionID = id != nullptr ? id : "";
            const TradingSessionDesc* selected = trade->getTradingSessionDesc();
            subID = selected != nullptr ? selected->getSubID() : "";
        }
        const HeldRef<LoginData> login = m_loginData.hold();
        const std::string url = login ? login->getUrl() : std::string();
        auto job = std::make_unique<PriceFeedLoginJob>(
            std::make_unique<PriceFeedLoginData>(url.c_str(), traderID.c_str(), sessionID.c_str(),
                                                 subID.c_str(), serverName.c_str()),
            this);
        LoginData::wipe(sessionID);
        bool started = false;
        bool failed = false;
        {
            // Not under the listener lock: this runs inside the login's building of the session,
            // which a closing waits for. An earlier job was given up when its price-feed session
            // was closed; cancelling it again here is for certainty only.
            std::lock_guard<std::mutex> lock(m_priceJobLock);
            if (m_priceFeedLoginJob) {
                // A login still running belongs to a connection that is gone (a reconnection
                // replaced it): it reports nothing, and its thread is joined later.
                m_priceFeedLoginJob->cancel();
                m_endedPriceFeedLoginJobs.push_back(std::move(m_priceFeedLoginJob));
            }
            if (!login) {
                // Without the login's data there is no server to log in to.
                failed = job->claim();
            } else {
                started = job->start();
                failed = !started && job->claim();
            }
            m_priceFeedLoginJob = std::move(job);
        }
        disposePriceFeedLoginJobs(false);
        if (failed) {
            onLoginFailed(Strings::getLoginError());
        }
        return started;
    } catch (...) {
        // An allocation failure: the login cannot complete without its prices.
        onLoginFailed(Strings::getLoginError());
        return false;
    }
}

bool ServerCommunicator::onPriceFeedSessionOpened(PriceFeedLoginJob* job, IUserSession* priceSession) {
    if (job == nullptr || priceSession == nullptr) {
        return false;
    }
    // Subscribed before Connected is reported, so that no price sent from then on is lost; its
    // pushes come in marked as the price feed's.
    priceSession->subscribeMessageListener(m_messageListener->priceFeedEntry());
    // The closing of the connection gives a job up under the listener lock, and may join the
    // job's thread while it holds that lock (a logout from a status callback): wait for the lock
    // only while the job is still wanted.
    std::unique_lock<threading::Mutex> listeners(m_listenerLock, std::defer_lock);
    while (!listeners.try_lock()) {
        if (job->isCancelled()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Status status = m_status.load();
    if (status == IZelSessionStatus::Disconnected || status == IZelSessionStatus::Disconnecting ||
        status == IZelSessionStatus::SessionLost || m_tradeSession.load() == nullptr) {
        // The connection is ending: this price-feed session is not wanted any more.
        job->cancel();
        return false;
    }
    if (!job->claim()) {
        return false;
    }
    m_priceSession.store(priceSession);
    try {
        if (m_priceFeedSessionOpened) {
            m_priceFeedSessionOpened(priceSession);
        }
    } catch (...) {
        // The session has prices without a reader of its own protocol; it still opened.
    }
    setSessionStatus(IZelSessionStatus::Connected);
    return true;
}

void ServerCommunicator::onPriceFeedLoginFailed(PriceFeedLoginJob* job, const char* text) {
    if (job == nullptr || !job->claim()) {
        return;  // given up: the closing of its connection reports
    }
    // A login without its prices cannot complete: it fails as a whole, and the trade session is
    // closed with it (onLoginFailed), so that no open connection is left behind Disconnected.
    onLoginFailed(text);
}

void ServerCommunicator::disposePriceFeedLoginJobs(bool wait) {
    std::vector<std::unique_ptr<PriceFeedLoginJob>> ended;
    {
        std::lock_guard<std::mutex> lock(m_priceJobLock);
        std::vector<std::unique_ptr<PriceFeedLoginJob>> kept;
        for (auto& job : m_endedPriceFeedLoginJobs) {
            if (wait || !job->isRunning()) {
                ended.push_back(std::move(job));
            } else {
                kept.push_back(std::move(job));
            }
        }
        m_endedPriceFeedLoginJobs = std::move(kept);
        if (wait && m_priceFeedLoginJob) {
            ended.push_back(std::move(m_priceFeedLoginJob));
        }
    }
    for (auto& job : ended) {
        if (job->isCurrentThread()) {
            // Its thread is running the callback that got here.
            job.release()->deleteWhenDone();
        }
    }
    // Destroying the others joins their threads, which have ended or are ending.
}

// --- closing

bool ServerCommunicator::closeSession(bool closeTrade) {
    std::unique_lock<std::recursive_mutex> closing(m_openCloseLock, std::try_to_lock);
    while (!closing.owns_lock()) {
        // The lock is another thread's: the login thread's, still building the login, which is
        // waited for; or that of another closing, which waits for the deliveries in progress
        // (this one, when called from a delivery) and closes everything itself.
        if (m_closing.load() > 0 && CommunicatorDelivery::isDelivering(this)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        closing.try_lock();
    }
    ++m_closing;
    struct Closed {
        std::atomic<int>& closing;
        ~Closed() { --closing; }
    } closed{m_closing};
    closePriceSession();
    // The trade session's deliveries end before the session-closed callback lets the login's
    // objects go, so that no delivery still uses them.
    IUserSession* trade = closeTrade ? stopTradeSession() : m_tradeSession.load();
    if (closeTrade && !m_destroying) {
        // No answer comes any more: the requests still waiting fail, while the login's objects
        // (the tables waiting for refreshes among them) still stand. A session being destroyed
        // tells nobody: its requests are only released.
        m_messageListener->failRequestsSentOn(trade, Strings::getConnectionClosedBeforeAnswer());
    }
    if (m_sessionClosed) {
        m_sessionClosed(trade);
    }
    if (closeTrade) {
        freeTradeSession(trade);
        m_secrets->clear();
    }
    m_descriptors.reset();
    m_loginData.reset();
    return true;
}

IUserSession* ServerCommunicator::stopTradeSession() {
    IUserSession* trade = nullptr;
    RefPtr<InitMessageListener> initListener;
    {
        std::lock_guard<std::mutex> lock(m_sessionLock);
        trade = m_tradeSession.exchange(nullptr);
        initListener = std::move(m_initMessageListener);
        m_messageListenerSubscribed = false;
        m_priceServerName.clear();
    }
    if (trade == nullptr) {
        return nullptr;
    }
    trade->beginClose(1);
    trade->unsubscribeMessageListener(m_messageListener.get());
    if (initListener) {
        trade->unsubscribeMessageListener(initListener.get());
    }
    // Waits for a delivery in progress, unless called from one (it then ends with that call).
    trade->close();
    return trade;
}

void ServerCommunicator::freeTradeSession(IUserSession* session) {
    if (session == nullptr) {
        return;
    }
    session->unsubscribeStatusListener(m_statusListener.get());
    // Freed from inside one of its own callbacks, the messaging library destroys it when that
    // callback has returned; nothing here touches it afterwards.
    ConnectionManagerEx::freeObject(session);
}

void ServerCommunicator::closePriceSession() {
    IUserSession* price = nullptr;
    {
        // Under the lock its opening is claimed under: afterwards a price-feed login of this
        // connection neither opens a session nor reports.
        std::lock_guard<threading::Mutex> listeners(m_listenerLock);
        {
            std::lock_guard<std::mutex> lock(m_priceJobLock);
            if (m_priceFeedLoginJob) {
                m_priceFeedLoginJob->cancel();
            }
        }
        price = m_priceSession.exchange(nullptr);
    }
    if (price == nullptr) {
        return;
    }
    price->unsubscribeMessageListener(m_messageListener->priceFeedEntry());
    price->close();
    price->unsubscribeStatusListener(m_statusListener.get());
    ConnectionManagerEx::freeObject(price);
}

// --- accessors

IUserSession* ServerCommunicator::getTradeSession() const { return m_tradeSession.load(); }

IUserSession* ServerCommunicator::getPriceSession() const { return m_priceSession.load(); }

bool ServerCommunicator::getTradeSessionParameter(const char* name, std::string& value) const {
    std::lock_guard<std::mutex> lock(m_sessionLock);
    IUserSession* trade = m_tradeSession.load();
    if (trade == nullptr) {
        return false;
    }
    const char* text = name != nullptr ? trade->getSessionParameter(name) : nullptr;
    value = text != nullptr ? text : "";
    return true;
}

std::string ServerCommunicator::getTradeSessionID() const {
    std::lock_guard<std::mutex> lock(m_sessionLock);
    IUserSession* trade = m_tradeSession.load();
    const char* id = trade != nullptr ? trade->getSessionID() : nullptr;
    return id != nullptr ? std::string(id) : std::string();
}

std::string ServerCommunicator::getConnection() const {
    const HeldRef<LoginData> data = m_loginData.hold();
    return data ? data->getConnection() : std::string();
}

std::string ServerCommunicator::getSessionSubID() const {
    std::lock_guard<std::mutex> lock(m_sessionLock);
    IUserSession* trade = m_tradeSession.load();
    const TradingSessionDesc* selected = trade != nullptr ? trade->getTradingSessionDesc() : nullptr;
    return selected != nullptr ? std::string(selected->getSubID()) : std::string();
}

CMessageListener* ServerCommunicator::getMessageListener() const { return m_messageListener.get(); }

CStatusListener* ServerCommunicator::getStatusListener() const { return m_statusListener.get(); }
