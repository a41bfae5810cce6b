#include "session/StatusListener.h"

#include "kwire/ISessionStatus.h"
#include "session/ServerCommunicator.h"

namespace {

// The status listener whose report the calling thread is handling, if any: a communicator
// destroyed from inside such a report must not wait for that report to end.
thread_local const CStatusListener* t_reporting = nullptr;

}  // namespace

CStatusListener::CStatusListener(ServerCommunicator* communicator) : m_communicator(communicator) {}

CStatusListener::~CStatusListener() = default;

void CStatusListener::update(IUserSession* session, ISessionStatus* status) {
    if (session == nullptr || status == nullptr) {
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_gone) {
            return;
        }
        ++m_active;
    }
    const CStatusListener* const outer = t_reporting;
    t_reporting = this;
    // Exceptions never go back into the messaging library's thread; a report that fails part
    // way (an allocation failure) is dropped.
    try {
        const int statusCode = status->getStatusCode();
        const int messageCode = status->getMessageCode();
        if (session == m_communicator->getTradeSession()) {
            onTradeStatus(statusCode, messageCode);
        } else if (session == m_communicator->getPriceSession()) {
            onPriceStatus(statusCode, messageCode);
        }
    } catch (...) {
    }
    t_reporting = outer;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        --m_active;
    }
    m_idle.notify_all();
}

void CStatusListener::onTradeStatus(int statusCode, int messageCode) {
    if (statusCode == ISessionStatus::STATUSCODE_DISCONNECTED &&
        messageCode == ISessionStatus::MSGCODE_RECONNETING) {
        m_communicator->onReconnecting();
        m_tradeReconnecting = true;
        return;
    }
    if (statusCode == ISessionStatus::STATUSCODE_LOGGEDIN &&
        messageCode == ISessionStatus::MSGCODE_CONNECTED && m_tradeReconnecting) {
        m_tradeReconnecting = false;
        m_priceReconnecting = false;
        m_communicator->onReconnected();
        return;
    }
    if (statusCode == ISessionStatus::STATUSCODE_DISCONNECTED &&
        messageCode == ISessionStatus::MSGCODE_SESSNCLOSED && m_tradeReconnecting) {
        return;
    }
    if (statusCode == ISessionStatus::STATUSCODE_EXPIRED ||
        statusCode == ISessionStatus::STATUSCODE_SHUTDOWN ||
        statusCode == ISessionStatus::STATUSCODE_FORCED_RELOGIN ||
        statusCode == ISessionStatus::STATUSCODE_RELOGIN_FAILED) {
        m_tradeReconnecting = false;
        m_communicator->setSessionStatus(IZelSessionStatus::SessionLost);
    }
}

void CStatusListener::onPriceStatus(int statusCode, int messageCode) {
    if (statusCode == ISessionStatus::STATUSCODE_DISCONNECTED &&
        messageCode == ISessionStatus::MSGCODE_RECONNETING) {
        m_communicator->setSessionStatus(IZelSessionStatus::PriceSessionReconnecting);
        m_priceReconnecting = true;
        return;
    }
    if (statusCode == ISessionStatus::STATUSCODE_LOGGEDIN &&
        messageCode == ISessionStatus::MSGCODE_CONNECTED && m_priceReconnecting) {
        m_priceReconnecting = false;
        m_communicator->onPriceSessionReconnected();
        return;
    }
    if (statusCode == ISessionStatus::STATUSCODE_EXPIRED ||
        statusCode == ISessionStatus::STATUSCODE_SHUTDOWN ||
        statusCode == ISessionStatus::STATUSCODE_FORCED_RELOGIN) {
        m_priceReconnecting = false;
        m_communicator->onPriceSessionLostConnection();
        return;
    }
    if (statusCode == ISessionStatus::STATUSCODE_RELOGIN_FAILED) {
        m_communicator->onPriceSessionReconnectedFailed();
    }
}

void CStatusListener::resetReconnecting() {
    m_tradeReconnecting = false;
    m_priceReconnecting = false;
}

void CStatusListener::setServerCommunicatorInvalid() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_gone = true;
    const int own = t_reporting == this ? 1 : 0;
    m_idle.wait(lock, [this, own] { return m_active <= own; });
}
