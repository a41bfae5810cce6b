#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/Owned.h"
#include "kwire/server/IServer.h"

namespace kwire {

class ScriptedConnection;

// A server for tests, scripted before (or while) a client talks to it. Register it for a url,
// then have the client connect:
//
//     auto server = kwire::ScriptedServer::create("test://broker");
//     server->setMinimumApiVersion("1.0.0");
//     server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
//     LoginAnswer answer;                        // Success by default
//     answer.sessionParameters = {{"TransportProvider", "MOX"}};
//     answer.initMessages = {{"3", systemPropertiesText}};
//     server->setLoginAnswer(answer);
//     server->setMessageHandler([](ScriptedConnection& c, const IMessage& request) {
//         c.push(replyTo(request));              // answer by inspecting what was sent
//     });
//     ... client logs in ...
//     auto connection = server->waitForConnection(0);
//     connection->connectionLost();               // DISCONNECTED + RECONNETING
//     connection->waitDelivered();                // the client's listeners have seen it
//
// Every setter may be called at any time from any thread; a connection reads the script when
// the client asks. Handlers run on the client thread that made the call (see IServer.h), without
// the server's lock, and may push through the connection.
class KWIRE_API ScriptedServer : public IServer, public std::enable_shared_from_this<ScriptedServer> {
public:
    using ConnectFilter = std::function<bool(const ConnectRequest&)>;
    using LoginHandler = std::function<LoginAnswer(ScriptedConnection&, const LoginRequest&)>;
    using MessageHandler = std::function<void(ScriptedConnection&, const IMessage&)>;

    // A new server, registered for url unless url is empty. The registry keeps it alive until
    // unregisterServer(url) or another registration for the url.
    static std::shared_ptr<ScriptedServer> create(const std::string& url = std::string());
    ScriptedServer();
    ~ScriptedServer() override;

    // The station descriptor: properties in the order first set, and the offered trading
    // sessions in the order added (none at first).
    void setStationProperty(const std::string& name, const std::string& value);
    void removeStationProperty(const std::string& name);
    // The "version" property: the minimum API version the server accepts.
    void setMinimumApiVersion(const std::string& version);
    void addTradingSession(const TradingSessionDesc& desc);
    void clearTradingSessions();
    // Decides which clients may connect; false refuses one (it fails as for an unreachable
    // host). Without a filter every client may connect.
    void setConnectFilter(ConnectFilter filter);

    // The answer to trade logins. By default Success, trader id 1, user kind 20 and, while the
    // answer's session id is empty, the session id "session-<n>" with n the connection's number
    // from 1.
    void setLoginAnswer(const LoginAnswer& answer);
    // The answer to price-feed logins; by default Success (keeping the trade session's id).
    void setPriceFeedLoginAnswer(const LoginAnswer& answer);
    // Decides every login in place of the two answers (null goes back to them).
    void setLoginHandler(LoginHandler handler);
    // Called with every message a client sends, after it was recorded. None by default.
    void setMessageHandler(MessageHandler handler);

    // A client session of this server's url (create's url; null for a server created without
    // one), connected, with the offered trading session at selectedIndex selected (none when it
    // is negative or out of range), and logged in with extra; null when any step fails. For tests
    // that need a logged-in IUserSession (its id, its selected trading session, its message
    // factory) without the main library.
    OwnedUserSession openClientSession(int selectedIndex = 0, const std::string& extra = "");

    // The connections so far, in connection order.
    std::vector<std::shared_ptr<ScriptedConnection>> connections() const;
    size_t connectionCount() const;
    // Waits for the connection with that index (0 for the first); null on time-out.
    std::shared_ptr<ScriptedConnection> waitForConnection(size_t index,
                                                          std::chrono::milliseconds timeout = kDefaultWait) const;

    std::shared_ptr<IServerSession> connect(const ConnectRequest& request,
                                            const std::shared_ptr<IClientLink>& link) override;

private:
    friend class ScriptedConnection;
    StationDescriptor station() const;
    LoginAnswer answerLogin(ScriptedConnection& connection, const LoginRequest& request);
    void handleMessage(ScriptedConnection& connection, const IMessage& message);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::string m_url;
    StationDescriptor m_station;
    ConnectFilter m_connectFilter;
    LoginAnswer m_loginAnswer;
    LoginAnswer m_priceFeedLoginAnswer;
    LoginHandler m_loginHandler;
    MessageHandler m_messageHandler;
    std::vector<std::shared_ptr<ScriptedConnection>> m_connections;
};

// The scripted server's side of one client session: what the client did, and the means to push
// to it. Made by ScriptedServer::connect.
class KWIRE_API ScriptedConnection : public IServerSession {
public:
    ScriptedConnection(const std::shared_ptr<ScriptedServer>& server, size_t index,
                       ConnectRequest request, std::shared_ptr<IClientLink> link);
    ~ScriptedConnection() override;

    // 0 for the server's first connection.
    size_t index() const;
    const ConnectRequest& connectRequest() const;
    const std::shared_ptr<IClientLink>& link() const;

    // Every login the client made, in order.
    std::vector<LoginRequest> logins() const;
    bool waitForLogins(size_t count, std::chrono::milliseconds timeout = kDefaultWait) const;

    // The messages the client sent, in order: their number and copies (null outside the range).
    size_t receivedCount() const;
    OwnedMessage received(size_t index) const;
    bool waitForReceived(size_t count, std::chrono::milliseconds timeout = kDefaultWait) const;

    // The channel filters the client set, in order.
    std::vector<int> channelFilters() const;
    // How often the client told that its price-feed session failed.
    int priceSessionFailedCount() const;
    // Whether the client is leaving, and whether it asked to be logged out.
    bool isClosed() const;
    bool closedWithLogout() const;
    bool waitForClose(std::chrono::milliseconds timeout = kDefaultWait) const;

    // Pushing to the client (IClientLink); false once the client is closing.
    bool push(const IMessage& message);
    bool push(const IMessage& message, int channel);
    bool pushStatus(int statusCode, int messageCode);
    bool connectionLost();           // STATUSCODE_DISCONNECTED + MSGCODE_RECONNETING
    bool loggedInAgain();            // STATUSCODE_LOGGEDIN + MSGCODE_CONNECTED
    bool closedWhileReconnecting();  // STATUSCODE_DISCONNECTED + MSGCODE_SESSNCLOSED
    bool expired();                  // STATUSCODE_EXPIRED
    bool shutdown();                 // STATUSCODE_SHUTDOWN
    bool forcedRelogin();            // STATUSCODE_FORCED_RELOGIN
    bool reloginFailed();            // STATUSCODE_RELOGIN_FAILED
    // The client's listeners have seen everything pushed so far (IClientLink::waitDelivered).
    bool waitDelivered(std::chrono::milliseconds timeout = kDefaultWait) const;

    // IServerSession
    bool describeStation(StationDescriptor& descriptor) override;
    LoginAnswer login(const LoginRequest& request) override;
    void onMessage(const IMessage& message) override;
    void onPriceSessionFailed() override;
    void onChannelFilter(int filteredChannels) override;
    void onClose(bool logout) override;

private:
    template <class Predicate>
    bool waitFor(std::chrono::milliseconds timeout, Predicate predicate) const;

    std::weak_ptr<ScriptedServer> m_server;
    const size_t m_index;
    const ConnectRequest m_request;
    const std::shared_ptr<IClientLink> m_link;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<LoginRequest> m_logins;
    std::vector<OwnedMessage> m_received;
    std::vector<int> m_channelFilters;
    int m_priceSessionFailed = 0;
    bool m_closed = false;
    bool m_closedWithLogout = false;
};

}  // namespace kwire
