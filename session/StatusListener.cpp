/*
 * Sorts each status report by the session it came from and turns the pair of status and message
 * code into a call on the communicator. Two atomic flags remember that a reconnection is under
 * way, because the same LOGGEDIN and CONNECTED pair also occurs outside one and must then cause no
 * transition. The communicator is reached only through the shared link, so a cleared link silences
 * everything here except the flags.
 */
#include "session/StatusListener.h"

#include <utility>

#include "kwire/ISessionStatus.h"
#include "session/ServerCommunicator.h"

CStatusListener::CStatusListener(SharedCommunicatorLink communicator)
    : m_communicator(std::move(communicator)) {}

CStatusListener::~CStatusListener() = default;

void CStatusListener::update(IUserSession* session, ISessionStatus* status) {
    if (session == nullptr || status == nullptr || !m_communicator) {
        return;
    }
    // Stays in scope until update returns, so one delivery covers the whole report. It tests false
    // once the link has been cleared.
    const CommunicatorDelivery communicator(*m_communicator);
    if (!communicator) {
        return;
    }
    // Exceptions never go back into the messaging library's thread; a report that fails part
    // way (an allocation failure) is dropped.
    try {
        const int statusCode = status->getStatusCode();
        const int messageCode = status->getMessageCode();
        // The sessions are compared by address on every report, so a report from a session the
        // communicator no longer holds matches neither branch.
        if (session == communicator->getTradeSession()) {
            onTradeStatus(communicator.get(), statusCode, messageCode);
        } else if (session == communicator->getPriceSession()) {
            onPriceStatus(communicator.get(), statusCode, messageCode);
        }
    } catch (...) {
    }
}

void CStatusListener::onTradeStatus(ServerCommunicator* communicator, int statusCode,
                                    int messageCode) {
    if (statusCode == ISessionStatus::STATUSCODE_DISCONNECTED &&
        messageCode == ISessionStatus::MSGCODE_RECONNETING) {
        communicator->onReconnecting();
        m_tradeReconnecting = true;
        return;
    }
    // Without the flag condition, an ordinary first login would be taken for a reconnection. The
    // price flag is cleared as well, so a price-feed LOGGEDIN that follows causes no second
    // transition unless a new RECONNETING report came before it.
    if (statusCode == ISessionStatus::STATUSCODE_LOGGEDIN &&
        messageCode == ISessionStatus::MSGCODE_CONNECTED && m_tradeReconnecting) {
        m_tradeReconnecting = false;
        m_priceReconnecting = false;
        communicator->onReconnected();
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
        // The reconnection is over once the session is lost, so a later LOGGEDIN report is not
        // mistaken for its success.
        m_tradeReconnecting = false;
        communicator->setSessionStatus(IZelSessionStatus::SessionLost);
    }
}

void CStatusListener::onPriceStatus(ServerCommunicator* communicator, int statusCode,
                                    int messageCode) {
    if (statusCode == ISessionStatus::STATUSCODE_DISCONNECTED &&
        messageCode == ISessionStatus::MSGCODE_RECONNETING) {
        communicator->setSessionStatus(IZelSessionStatus::PriceSessionReconnecting);
        m_priceReconnecting = true;
        return;
    }
    if (statusCode == ISessionStatus::STATUSCODE_LOGGEDIN &&
        messageCode == ISessionStatus::MSGCODE_CONNECTED && m_priceReconnecting) {
        m_priceReconnecting = false;
        communicator->onPriceSessionReconnected();
        return;
    }
    if (statusCode == ISessionStatus::STATUSCODE_EXPIRED ||
        statusCode == ISessionStatus::STATUSCODE_SHUTDOWN ||
        statusCode == ISessionStatus::STATUSCODE_FORCED_RELOGIN) {
        m_priceReconnecting = false;
        communicator->onPriceSessionLostConnection();
        return;
    }
    // Unlike the statuses above, this one leaves m_priceReconnecting as it is: if it was set, a
    // later LOGGEDIN with CONNECTED still reaches onPriceSessionReconnected.
    if (statusCode == ISessionStatus::STATUSCODE_RELOGIN_FAILED) {
        communicator->onPriceSessionReconnectedFailed();
    }
}

void CStatusListener::resetReconnecting() {
    m_tradeReconnecting = false;
    m_priceReconnecting = false;
}

// Only the link's target is cleared; the link object itself stays, since other listeners share it.
void CStatusListener::setServerCommunicatorInvalid() {
    if (m_communicator) {
        m_communicator->reset(nullptr);
    }
}
