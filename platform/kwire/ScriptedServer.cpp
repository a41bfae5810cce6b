/*
 * A server whose behaviour is set from outside: the station data, login answers and handlers
 * stored in ScriptedServer decide what its clients get. connect() makes one ScriptedConnection for
 * each accepted client, which records what the client sends and passes logins and messages on to
 * the server's script. The server holds its connections strongly and they hold it weakly, so there
 * is no ownership cycle. Each class has its own mutex and condition variable, and filters and
 * handlers run with neither lock held, so they may call back into both objects.
 */
#include "kwire/server/ScriptedServer.h"

#include "kwire/GenericException.h"
#include "kwire/ISessionStatus.h"
#include "kwire/TradingSessionDesc.h"
#include "platform/kwire/Message.h"

namespace kwire {

// --- ScriptedServer --------------------------------------------------------------------------

std::shared_ptr<ScriptedServer> ScriptedServer::create(const std::string& url) {
    // The object has to be owned by a shared_ptr, because connect() calls shared_from_this().
    auto server = std::make_shared<ScriptedServer>();
    // An empty url leaves the server unregistered. A registered one is also kept alive by the
    // registry until its url is unregistered or given to another server.
    if (!url.empty()) {
        server->m_url = url;
        registerServer(url, server);
    }
    return server;
}

// Runs the client's side from creation to login and returns the session only if each step
// succeeded, otherwise null. A negative selectedIndex, or one beyond the last descriptor, selects
// no trading session and the login goes ahead without one.
OwnedUserSession ScriptedServer::openClientSession(int selectedIndex, const std::string& extra) {
    std::string url;
    {
        // Only the copy is made under the lock: loading and login below come back into this server
        // through connect(), station() and answerLogin(), which lock the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        url = m_url;
    }
    if (url.empty()) {
        return nullptr;
    }
    OwnedUserSession session(ConnectionManagerEx::createUserSession(url.c_str(), "Test", "tester",
                                                                    "", "Test"));
    if (session->loadStationDescriptor() != 1) {
        return nullptr;
    }
    TradingSessionDesc** descs = session->getTradingSessionDescs();
    // The list ends with a null pointer, which stops the loop when selectedIndex is too large.
    for (int i = 0; selectedIndex >= 0 && descs[i]; ++i) {
        if (i == selectedIndex) {
            session->setTradingSessionDesc(descs[i]);
            break;
        }
    }
    // A login answered with the Exception outcome reaches the client as a throw; here it becomes
    // null like a refusal.
    try {
        if (session->login(extra.c_str()) != 1) {
            return nullptr;
        }
    } catch (const GenericException&) {
        return nullptr;
    }
    return session;
}

ScriptedServer::ScriptedServer() {
    m_loginAnswer.traderID = 1;
    m_loginAnswer.userKind = 20;
}

ScriptedServer::~ScriptedServer() = default;

void ScriptedServer::setStationProperty(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replacing in place keeps each name unique, which is why removeStationProperty() can stop at
    // its first match.
    for (auto& property : m_station.properties) {
        if (property.first == name) {
            property.second = value;
            return;
        }
    }
    m_station.properties.emplace_back(name, value);
}

void ScriptedServer::removeStationProperty(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& properties = m_station.properties;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (it->first == name) {
            properties.erase(it);
            return;
        }
    }
}

void ScriptedServer::setMinimumApiVersion(const std::string& version) {
    // The version is an ordinary station property, so setting or removing "version" directly acts
    // on the same value.
    setStationProperty("version", version);
}

void ScriptedServer::addTradingSession(const TradingSessionDesc& desc) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clients get a copy of the station, so a change here shows only when a client loads its
    // descriptor again.
    m_station.tradingSessions.push_back(desc);
}

void ScriptedServer::clearTradingSessions() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_station.tradingSessions.clear();
}

void ScriptedServer::setConnectFilter(ConnectFilter filter) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connectFilter = std::move(filter);
}

void ScriptedServer::setLoginAnswer(const LoginAnswer& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginAnswer = answer;
}

void ScriptedServer::setPriceFeedLoginAnswer(const LoginAnswer& answer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_priceFeedLoginAnswer = answer;
}

void ScriptedServer::setLoginHandler(LoginHandler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_loginHandler = std::move(handler);
}

void ScriptedServer::setMessageHandler(MessageHandler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messageHandler = std::move(handler);
}

std::vector<std::shared_ptr<ScriptedConnection>> ScriptedServer::connections() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The caller gets a snapshot that shares the connection objects but does not grow with later
    // connects.
    return m_connections;
}

size_t ScriptedServer::connectionCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections.size();
}

std::shared_ptr<ScriptedConnection> ScriptedServer::waitForConnection(
    size_t index, std::chrono::milliseconds timeout) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The index counts from zero, so waitForConnection(0, ...) waits for the first client.
    // Connections are not removed from the list, so an index stays valid once reached.
    if (!m_changed.wait_for(lock, timeout, [&] { return m_connections.size() > index; })) {
        return nullptr;
    }
    return m_connections[index];
}

std::shared_ptr<IServerSession> ScriptedServer::connect(const ConnectRequest& request,
                                                        const std::shared_ptr<IClientLink>& link) {
    ConnectFilter filter;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The filter is copied out and called unlocked, so it may use this server or even replace
        // the filter while it runs.
        filter = m_connectFilter;
    }
    if (filter && !filter(request)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The size is read under the same lock as the push_back below, so a connection's index is
    // always its position in m_connections.
    auto connection = std::make_shared<ScriptedConnection>(shared_from_this(),
                                                           m_connections.size(), request, link);
    m_connections.push_back(connection);
    m_changed.notify_all();
    return connection;
}

StationDescriptor ScriptedServer::station() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_station;
}

LoginAnswer ScriptedServer::answerLogin(ScriptedConnection& connection,
                                        const LoginRequest& request) {
    LoginHandler handler;
    LoginAnswer answer;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handler = m_loginHandler;
        // Price-feed logins have a prepared answer of their own; the other kinds share
        // m_loginAnswer.
        answer = request.kind == LoginRequest::PriceFeed ? m_priceFeedLoginAnswer : m_loginAnswer;
    }
    // A handler replaces the prepared answer entirely, and its result goes back unchanged, without
    // the session id filled in below.
    if (handler) {
        return handler(connection, request);
    }
    // A successful trade login needs a session id, so a missing one is made from the connection:
    // index 0 gives "session-1". A second login on the same connection gets the same id again.
    if (request.kind == LoginRequest::Trade && answer.outcome == LoginAnswer::Success &&
        answer.sessionID.empty()) {
        answer.sessionID = "session-" + std::to_string(connection.index() + 1);
    }
    return answer;
}

void ScriptedServer::handleMessage(ScriptedConnection& connection, const IMessage& message) {
    MessageHandler handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The copy also keeps the handler's captured state alive if another thread replaces it
        // during the call.
        handler = m_messageHandler;
    }
    if (handler) {
        handler(connection, message);
    }
}

// --- ScriptedConnection ------------------------------------------------------------------------

ScriptedConnection::ScriptedConnection(const std::shared_ptr<ScriptedServer>& server,
                                       size_t index, ConnectRequest request,
                                       std::shared_ptr<IClientLink> link)
    : m_server(server), m_index(index), m_request(std::move(request)), m_link(std::move(link)) {}

ScriptedConnection::~ScriptedConnection() = default;

size_t ScriptedConnection::index() const { return m_index; }

const ConnectRequest& ScriptedConnection::connectRequest() const { return m_request; }

const std::shared_ptr<IClientLink>& ScriptedConnection::link() const { return m_link; }

// The predicate runs with m_mutex held, so it reads the members directly; calling a locking getter
// such as receivedCount() from it would deadlock. A condition that already holds gives true at
// once, even with a zero timeout.
template <class Predicate>
bool ScriptedConnection::waitFor(std::chrono::milliseconds timeout, Predicate predicate) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, predicate);
}

std::vector<LoginRequest> ScriptedConnection::logins() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_logins;
}

bool ScriptedConnection::waitForLogins(size_t count, std::chrono::milliseconds timeout) const {
    // The count is a total since the connection was made, not the logins still to come: after one
    // login, waiting for the next means passing 2.
    return waitFor(timeout, [&] { return m_logins.size() >= count; });
}

size_t ScriptedConnection::receivedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received.size();
}

OwnedMessage ScriptedConnection::received(size_t index) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (index >= m_received.size()) {
        return nullptr;
    }
    // The caller gets its own deep copy, so it can keep or change the message without touching the
    // record.
    return OwnedMessage(Message::copyOf(*m_received[index]).release());
}

bool ScriptedConnection::waitForReceived(size_t count, std::chrono::milliseconds timeout) const {
    return waitFor(timeout, [&] { return m_received.size() >= count; });
}

std::vector<int> ScriptedConnection::channelFilters() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_channelFilters;
}

int ScriptedConnection::priceSessionFailedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_priceSessionFailed;
}

bool ScriptedConnection::isClosed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

bool ScriptedConnection::closedWithLogout() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closedWithLogout;
}

bool ScriptedConnection::waitForClose(std::chrono::milliseconds timeout) const {
    return waitFor(timeout, [&] { return m_closed; });
}

// Without a channel the link picks one from the message; the overload below names it. The result
// is the link's answer and says nothing about whether a listener has seen the message yet.
bool ScriptedConnection::push(const IMessage& message) { return m_link->pushMessage(&message); }

bool ScriptedConnection::push(const IMessage& message, int channel) {
    return m_link->pushMessage(&message, channel);
}

bool ScriptedConnection::pushStatus(int statusCode, int messageCode) {
    return m_link->pushStatus(statusCode, messageCode);
}

bool ScriptedConnection::connectionLost() {
    // This and the helpers below only send the client a status notice. They leave the connection's
    // own state alone, so isClosed() gives the same answer afterwards.
    return pushStatus(ISessionStatus::STATUSCODE_DISCONNECTED, ISessionStatus::MSGCODE_RECONNETING);
}

bool ScriptedConnection::loggedInAgain() {
    return pushStatus(ISessionStatus::STATUSCODE_LOGGEDIN, ISessionStatus::MSGCODE_CONNECTED);
}

bool ScriptedConnection::closedWhileReconnecting() {
    return pushStatus(ISessionStatus::STATUSCODE_DISCONNECTED, ISessionStatus::MSGCODE_SESSNCLOSED);
}

bool ScriptedConnection::expired() {
    return pushStatus(ISessionStatus::STATUSCODE_EXPIRED, ISessionStatus::MSGCODE_NONE);
}

bool ScriptedConnection::shutdown() {
    return pushStatus(ISessionStatus::STATUSCODE_SHUTDOWN, ISessionStatus::MSGCODE_NONE);
}

bool ScriptedConnection::forcedRelogin() {
    return pushStatus(ISessionStatus::STATUSCODE_FORCED_RELOGIN, ISessionStatus::MSGCODE_NONE);
}

bool ScriptedConnection::reloginFailed() {
    return pushStatus(ISessionStatus::STATUSCODE_RELOGIN_FAILED, ISessionStatus::MSGCODE_NONE);
}

bool ScriptedConnection::waitDelivered(std::chrono::milliseconds timeout) const {
    // Pushes return before the client's listeners have run, so wait here before checking what they
    // did.
    return m_link->waitDelivered(timeout);
}

bool ScriptedConnection::describeStation(StationDescriptor& descriptor) {
    std::shared_ptr<ScriptedServer> server = m_server.lock();
    // The connection can outlive its server; describing the station then fails instead of giving
    // old data.
    if (!server) {
        return false;
    }
    descriptor = server->station();
    return true;
}

LoginAnswer ScriptedConnection::login(const LoginRequest& request) {
    {
        // The login is recorded before it is answered, so waitForLogins() can wake while a handler
        // is still working. The lock ends with this block because that handler may call logins().
        std::lock_guard<std::mutex> lock(m_mutex);
        m_logins.push_back(request);
        m_changed.notify_all();
    }
    std::shared_ptr<ScriptedServer> server = m_server.lock();
    // With the server gone there is no script left to ask, and the login is refused.
    if (!server) {
        LoginAnswer refused;
        refused.outcome = LoginAnswer::Failure;
        return refused;
    }
    return server->answerLogin(*this, request);
}

void ScriptedConnection::onMessage(const IMessage& message) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The message is only lent for this call, so the record needs a deep copy. It is stored
        // before the handler runs, so the handler already finds it through received().
        m_received.emplace_back(Message::copyOf(message).release());
        m_changed.notify_all();
    }
    if (std::shared_ptr<ScriptedServer> server = m_server.lock()) {
        server->handleMessage(*this, message);
    }
}

void ScriptedConnection::onPriceSessionFailed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_priceSessionFailed;
    m_changed.notify_all();
}

void ScriptedConnection::onChannelFilter(int filteredChannels) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The values are appended, not replaced, so the whole sequence of filter changes can be
    // checked.
    m_channelFilters.push_back(filteredChannels);
    m_changed.notify_all();
}

void ScriptedConnection::onClose(bool logout) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Both flags change under one lock, so a thread woken from waitForClose() reads the
    // closedWithLogout() that belongs to this close.
    m_closed = true;
    m_closedWithLogout = logout;
    m_changed.notify_all();
}

}  // namespace kwire
