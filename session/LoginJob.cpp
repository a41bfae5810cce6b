#include "session/LoginJob.h"

#include <climits>
#include <cstring>
#include <exception>

#include "kwire/ConnectionManagerEx.h"
#include "kwire/GenericException.h"
#include "kwire/IUserSession.h"
#include "kwire/TradingSessionDesc.h"
#include "session/LoginData.h"
#include "session/MessageListener.h"
#include "session/ServerCommunicator.h"
#include "session/SessionCreationHelper.h"
#include "session/StatusListener.h"
#include "session/base/Strings.h"
#include "velqor2/Constants.h"

namespace {

// Reads up to three '.'-separated decimal numbers; a missing or unreadable number, and every one
// after it, stays 0. Numbers beyond the range of int read as INT_MAX.
void readVersion(const char* text, int (&numbers)[3]) {
    numbers[0] = numbers[1] = numbers[2] = 0;
    const char* position = text != nullptr ? text : "";
    for (int i = 0; i < 3; ++i) {
        if (*position < '0' || *position > '9') {
            return;
        }
        long long value = 0;
        while (*position >= '0' && *position <= '9') {
            value = value * 10 + (*position - '0');
            if (value > INT_MAX) {
                value = INT_MAX;
            }
            ++position;
        }
        numbers[i] = static_cast<int>(value);
        if (*position != '.') {
            return;
        }
        ++position;
    }
}

// The separators of the login's command text: a PIN holding one would change that text.
bool holdsSeparator(const std::string& pin) { return pin.find_first_of(";=,") != std::string::npos; }

// The offered trading session whose sub-id is id, or null.
const TradingSessionDesc* findOffered(TradingSessionDesc* const* offered, const std::string& id) {
    for (TradingSessionDesc* const* entry = offered; entry != nullptr && *entry != nullptr;
         ++entry) {
        if (std::strcmp((*entry)->getSubID(), id.c_str()) == 0) {
            return *entry;
        }
    }
    return nullptr;
}

// Wipes the secrets of one login from this thread's memory when the login ends, however it ends.
struct Secrets {
    std::string password;
    std::string pin;
    std::string extra;  // the login command text, which carries the PIN
    ~Secrets() {
        LoginData::wipe(password);
        LoginData::wipe(pin);
        LoginData::wipe(extra);
    }
};

}  // namespace

LoginJob::LoginJob(LoginData* data, ServerCommunicator* communicator)
    : m_data(RefPtr<LoginData>::share(data)), m_communicator(communicator) {}

LoginJob::~LoginJob() { join(); }

bool LoginJob::run() { return start(nullptr); }

void LoginJob::run(void* /*arg*/) {
    login();
    if (m_deleteWhenDone) {
        delete this;
    }
}

void LoginJob::deleteWhenDone() { m_deleteWhenDone = true; }

void LoginJob::login() {
    std::string user;
    std::string url;
    std::string connection;
    Secrets secrets;
    m_data->getMainData(user, url, secrets.password, connection, secrets.extra);

    IUserSession* session = nullptr;
    bool handedOver = false;
    std::string failure;
    try {
        session = SessionCreationHelper::createUserSession(
            user.c_str(), secrets.password.c_str(), url.c_str(), connection.c_str(),
            m_communicator->getMessageListener(), m_communicator->getStatusListener());
        // The messaging library has the password now.
        LoginData::wipe(secrets.password);
        m_data->wipePassword();
        if (session == nullptr) {
            throw GenericException(Strings::getCanNotConnectToServer(url.c_str()));
        }
        m_communicator->setSessionStatus(IZelSessionStatus::Connecting);

        if (session->loadStationDescriptor() == 0) {
            throw GenericException(Strings::getCanNotConnectToServer(url.c_str()));
        }
        const char* version = session->getStationProperty("version");
        if (version != nullptr && *version != '\0' &&
            !checkValidVersion(version, sz_trenlink_api_version)) {
            throw GenericException(Strings::getInvalidVersion(version));
        }

        TradingSessionDesc** offered = session->getTradingSessionDescs();
        m_communicator->onTradeSessionDescReceived(offered);
        std::string sessionID;
        m_data->getExtendedData(sessionID, secrets.pin);
        const TradingSessionDesc* chosen = findOffered(offered, sessionID);
        if (chosen == nullptr) {
            // No id at all: the application's TradingSessionRequested callback chose none.
            throw GenericException(sessionID.empty() ? Strings::getNoTradingSessionChosen()
                                                     : Strings::getWrongSystemID());
        }
        session->setTradingSessionDesc(chosen);
        if (chosen->pinRequired()) {
            if (holdsSeparator(secrets.pin)) {
                throw GenericException(Strings::getInvalidPin());
            }
            if (!secrets.extra.empty()) {
                secrets.extra += ';';
            }
            secrets.extra += ZelConst::PIN_EXTRA_COMMAND;
            secrets.extra += secrets.pin;
        }

        const int loggedIn = session->login(secrets.extra.c_str());
        // The messaging library has the PIN now.
        LoginData::wipe(secrets.extra);
        m_data->wipePin();
        if (loggedIn != 1) {
            throw GenericException(Strings::getLoginRefused());
        }
        handedOver = true;
        m_communicator->onSessionOpened(session);
        return;
    } catch (...) {
        failure = LoginJob::currentFailureText();
    }
    // The communicator takes the login's secrets (the PIN among them) out of the text it
    // reports.
    LoginData::wipe(secrets.pin);
    m_data->wipePin();
    try {
        fail(session, handedOver, failure);
    } catch (...) {
        // Only an allocation failure while reporting can get here; the thread must not end the
        // process.
    }
}

void LoginJob::fail(IUserSession* session, bool handedOver, const std::string& text) {
    // The session is freed before the failure is reported, so that nothing of this login runs
    // after its last callback (an application may log in again from inside it). A session
    // already handed over belongs to the communicator, which closes it.
    if (session != nullptr && !handedOver) {
        session->unsubscribeMessageListener(m_communicator->getMessageListener());
        session->unsubscribeStatusListener(m_communicator->getStatusListener());
        ConnectionManagerEx::freeObject(session);
    }
    m_communicator->onLoginFailed(text.c_str());
}

std::string LoginJob::currentFailureText() {
    try {
        throw;
    } catch (const GenericException& error) {
        return error.getText();
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return Strings::getLoginError();
    }
}

bool LoginJob::checkValidVersion(const char* serverVersion, const char* ownVersion) {
    const char* dot = ownVersion != nullptr ? std::strchr(ownVersion, '.') : nullptr;
    int own[3];
    int server[3];
    readVersion(dot != nullptr ? dot + 1 : "", own);
    readVersion(serverVersion, server);
    for (int i = 0; i < 3; ++i) {
        if (server[i] != own[i]) {
            return server[i] < own[i];
        }
    }
    return true;
}
