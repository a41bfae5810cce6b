#include "session/ServerCommunicator.h"

#include <mutex>
#include <utility>

ServerCommunicator::ServerCommunicator(SessionCallback sessionOpened,
                                       SessionCallback sessionClosed,
                                       SessionCallback priceFeedSessionOpened,
                                       SessionCallback reconnected)
    : m_sessionOpened(std::move(sessionOpened)),
      m_sessionClosed(std::move(sessionClosed)),
      m_priceFeedSessionOpened(std::move(priceFeedSessionOpened)),
      m_reconnected(std::move(reconnected)) {}

ServerCommunicator::~ServerCommunicator() {
    closeSession(true);
    // Status listeners still subscribed keep the reference they were given.
    m_status.store(IZelSessionStatus::Disconnected);
}

void ServerCommunicator::setPriceUpdateMode(ZelPriceUpdateMode mode) { m_priceUpdateMode.store(mode); }

ZelPriceUpdateMode ServerCommunicator::getPriceUpdateMode() { return m_priceUpdateMode.load(); }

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
    // listener lock: close outside it.
    closeSession(true);
    std::lock_guard<threading::Mutex> lock(m_listenerLock);
    internalSetSessionStatus(IZelSessionStatus::Disconnected);
    notify(IZelSessionStatus::Disconnected);
}

void ServerCommunicator::internalSetSessionStatus(Status status) {
    // Entering Connected (other than from a reconnection) moves the trade session's messages to
    // the message listener; that joins with the message dispatch.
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

void ServerCommunicator::subscribeResponse(IZelResponseListener* listener) {
    m_responseListeners.add(listener);
}

void ServerCommunicator::unsubscribeResponse(IZelResponseListener* listener) {
    m_responseListeners.remove(listener);
}

void ServerCommunicator::subscribeMessageResponseAsFirst(IZelResponseListener* listener) {
    m_responseListeners.addFirst(listener);
}

ResponseListeners& ServerCommunicator::getResponseListeners() { return m_responseListeners; }

bool ServerCommunicator::login(const char* /*user*/, const char* /*password*/,
                               const char* /*url*/, const char* /*connection*/) {
    // The login data and the login thread join here with the login.
    return false;
}

void ServerCommunicator::setTradingSession(const char* /*sessionID*/, const char* /*pin*/) {
    // Stored in the login data of the login under way; no login runs yet.
}

IZelSessionDescriptorCollection* ServerCommunicator::getTradingSessionDescriptors() {
    // The collection the login thread builds from the server's offer; no login runs yet.
    return nullptr;
}

void ServerCommunicator::logout(IZelRequest* /*request*/) {
    setSessionStatus(IZelSessionStatus::Disconnecting);
    closeSession(true);
    setSessionStatus(IZelSessionStatus::Disconnected);
}

void ServerCommunicator::sendRequest(IZelRequest* request) {
    if (m_tradeSession == nullptr || request == nullptr) {
        return;
    }
    // Building the message, registering the request as pending and sending join here with the
    // message builder and the message dispatch.
}

IUserSession* ServerCommunicator::getTradeSession() const { return m_tradeSession; }

IUserSession* ServerCommunicator::getPriceSession() const { return m_priceSession; }

void ServerCommunicator::closeSession(bool closeTrade) {
    // The price-feed session is closed first; that joins here with the price-feed session.
    if (m_sessionClosed) {
        m_sessionClosed(m_tradeSession);
    }
    // Then, with closeTrade, the trade user session is closed, and the login's trading-session
    // descriptors and login data are dropped; that joins here with the login.
    static_cast<void>(closeTrade);
}
