#include "session/PriceFeedLoginJob.h"

#include <string>
#include <utility>

#include "kwire/ConnectionManagerEx.h"
#include "kwire/GenericException.h"
#include "kwire/IUserSession.h"
#include "kwire/TradingSessionDesc.h"
#include "session/LoginData.h"
#include "session/LoginJob.h"
#include "session/MessageListener.h"
#include "session/PriceFeedLoginData.h"
#include "session/ServerCommunicator.h"
#include "session/SessionCreationHelper.h"
#include "session/StatusListener.h"
#include "session/base/Strings.h"
#include "velqor2/Constants.h"

namespace {

// The trading-session id under which a price server is selected.
constexpr const char* kPriceTradingSessionID = "VRAX";
// The message of a price server that does not describe itself.
constexpr const char* kNoPriceStation = "loadStationDescriptor of price feed server failed";

// Wipes this thread's copy of the trade session's id when the login ends, however it ends.
struct SessionIDCopy {
    std::string text;
    ~SessionIDCopy() { LoginData::wipe(text); }
};

}  // namespace

PriceFeedLoginJob::PriceFeedLoginJob(std::unique_ptr<PriceFeedLoginData> data,
                                     ServerCommunicator* communicator)
    : m_data(std::move(data)), m_communicator(communicator) {}

PriceFeedLoginJob::~PriceFeedLoginJob() { AThread::join(); }

bool PriceFeedLoginJob::start(void* arg) { return AThread::start(arg); }

void PriceFeedLoginJob::join() { AThread::join(); }

void PriceFeedLoginJob::run(void* /*arg*/) {
    login();
    if (m_deleteWhenDone) {
        delete this;
    }
}

void PriceFeedLoginJob::cancel() {
    State running = Running;
    m_state.compare_exchange_strong(running, Cancelled);
}

bool PriceFeedLoginJob::claim() {
    State running = Running;
    return m_state.compare_exchange_strong(running, Claimed);
}

bool PriceFeedLoginJob::isCancelled() const { return m_state.load() == Cancelled; }

void PriceFeedLoginJob::deleteWhenDone() { m_deleteWhenDone = true; }

void PriceFeedLoginJob::login() {
    std::string url;
    std::string traderID;
    SessionIDCopy sessionID;
    std::string subID;
    std::string serverName;
    m_data->getData(url, traderID, sessionID.text, subID, serverName);

    IUserSession* session = nullptr;
    std::string failure;
    try {
        if (isCancelled()) {
            return;
        }
        session = ConnectionManagerEx::createUserSession(url.c_str(), serverName.c_str(),
                                                         ZelConst::PRICE_SERVER, "", "",
                                                         ZelConst::APPLICATION_NAME, "");
        if (session == nullptr) {
            throw GenericException(Strings::getCanNotConnectToServer(url.c_str()));
        }
        session->subscribeStatusListener(m_communicator->getStatusListener());
        const TradingSessionDesc priceServer(kPriceTradingSessionID, serverName.c_str(),
                                             serverName.c_str(), serverName.c_str(), false);
        session->setTradingSessionDesc(&priceServer);
        SessionCreationHelper::setMessageFilterFlags(session, 2);
        if (session->loadStationDescriptor() == 0) {
            throw GenericException(kNoPriceStation);
        }
        if (isCancelled()) {
            freeSession(session);
            return;
        }
        const int loggedIn = session->loginPriceFeed(sessionID.text.c_str(), subID.c_str(),
                                                     traderID.c_str(), 0);
        // The messaging library has the credential now.
        m_data->wipeSessionID();
        // A refused price-feed login is a failed login, not a session without prices.
        if (loggedIn != 1) {
            throw GenericException(Strings::getLoginRefused());
        }
        if (!m_communicator->onPriceFeedSessionOpened(this, session)) {
            // Given up meanwhile: the session was never handed over.
            freeSession(session);
        }
        return;
    } catch (...) {
        failure = LoginJob::currentFailureText();
    }
    try {
        // The communicator takes the login's secrets out of the text it reports.
        freeSession(session);
        m_communicator->onPriceFeedLoginFailed(this, failure.c_str());
    } catch (...) {
        // Only an allocation failure while reporting can get here; the thread must not end the
        // process.
    }
}

void PriceFeedLoginJob::freeSession(IUserSession* session) {
    if (session == nullptr) {
        return;
    }
    session->unsubscribeMessageListener(m_communicator->getMessageListener()->priceFeedEntry());
    session->unsubscribeStatusListener(m_communicator->getStatusListener());
    ConnectionManagerEx::freeObject(session);
}
