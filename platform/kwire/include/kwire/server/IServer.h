#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/TradingSessionDesc.h"
#include "kwire/export.h"

class IMessage;

// The server side of libkwire's in-process transport.
//
// A server is an object registered in the process for a url (registerServer). A client user
// session created for that url (ConnectionManagerEx::createUserSession) connects to it in
// IUserSession::loadStationDescriptor: the library calls IServer::connect, which gives the
// IServerSession that serves that one client session, and hands the server an IClientLink
// through which it pushes messages and status reports to the client at any time.
//
//     client (IUserSession)                 server (IServer / IServerSession)
//     loadStationDescriptor           ->    IServer::connect, IServerSession::describeStation
//     login / loginPriceFeed          ->    IServerSession::login
//     sendMessage                     ->    IServerSession::onMessage
//     notifyPriceSessionFailed        ->    IServerSession::onPriceSessionFailed
//     setChannelFilter                ->    IServerSession::onChannelFilter
//     beginClose / close / freeObject ->    IServerSession::onClose (once)
//     listeners' update               <-    IClientLink::pushMessage / pushStatus
//
// Threads: the server's operations run on the client thread that made the call, with no library
// lock held; several client threads may call one server at once, so servers guard their own
// state. Pushes may come from any thread, from inside those operations too; what is pushed
// reaches the client's listeners on the session's delivery thread, in push order. A server must
// not wait inside its operations for a delivery to that same session.
//
// The embedded simulated server and the scripted test server (kwire/server/ScriptedServer.h)
// are both built on this interface.
namespace kwire {

// What a client gave when its user session was created, and the connection settings in force
// when it connected.
struct ConnectRequest {
    std::string url;
    std::string connection;
    std::string user;
    std::string password;  // for the server to check; the library logs it nowhere
    std::string pin;       // seven-text form only
    std::string applicationName;
    std::string applicationVersion;  // seven-text form only
    int textCount = 5;               // 5 or 7: the form of createUserSession
    ConnectionSettings settings;
};

// The station descriptor a server describes to a connecting client.
struct StationDescriptor {
    // Properties in order; "version" is the minimum API version the server accepts.
    std::vector<std::pair<std::string, std::string>> properties;
    // The offered trading sessions in order.
    std::vector<TradingSessionDesc> tradingSessions;
};

// One login of a client session.
struct LoginRequest {
    enum Kind { Trade, PriceFeed };
    Kind kind = Trade;
    // The trading session the client selected, if any.
    std::optional<TradingSessionDesc> selected;
    // Trade: the extra command text (with ";PIN=..." when the client gives a PIN).
    std::string extra;
    // PriceFeed: the trade session's id, its trading session's sub-id, the trader id text, flags.
    std::string sessionID;
    std::string subID;
    std::string traderID;
    int flags = 0;
};

// A server's answer to a login.
struct LoginAnswer {
    enum Outcome {
        Success,    // the client's login gives 1
        Failure,    // the client's login gives 0
        Exception,  // the client's login throws GenericException(errorText)
    };
    Outcome outcome = Success;
    std::string errorText;
    // What the client session reads after a successful login.
    std::string sessionID;  // for a price-feed login, "" keeps the trade session's id
    int traderID = 0;
    int userKind = 0;
    std::vector<std::pair<std::string, std::string>> sessionParameters;  // "TransportProvider", ...
    std::vector<std::pair<std::string, std::string>> initMessages;       // command text -> text
};

// The library's side of one client session, for the server to reach the client. Every operation
// is thread-safe. Once the client session is closing or freed, pushes give false and change
// nothing; the link itself stays valid as long as the server holds it.
class KWIRE_API IClientLink {
public:
    virtual ~IClientLink();

    // Queues a copy of message for the client's message listeners. The channel (IFixDefs
    // CHANNEL_* bit, checked against the client's filter at delivery) defaults by type: market
    // data snapshots and market-data rejects are CHANNEL_MARKET_DATA, all else
    // CHANNEL_TRADING_DATA. False when the client is closing or message is null.
    virtual bool pushMessage(const IMessage* message) = 0;
    virtual bool pushMessage(const IMessage* message, int channel) = 0;
    // Queues a status report (ISessionStatus codes) for the client's status listeners, in order
    // with the messages.
    virtual bool pushStatus(int statusCode, int messageCode) = 0;

    // Change what the logged-in client reads from now on (for example after a reconnection).
    virtual void setSessionParameter(const std::string& name, const std::string& value) = 0;
    virtual void setInitMessage(const std::string& command, const std::string& text) = 0;
    virtual void removeInitMessage(const std::string& command) = 0;

    // Waits until everything pushed so far has been delivered (every listener returned) or
    // dropped by closing. False on time-out, and at once when called on the client's delivery
    // thread.
    virtual bool waitDelivered(std::chrono::milliseconds timeout = kDefaultWait) = 0;
    // Items pushed, and items delivered or dropped, so far.
    virtual uint64_t pushedCount() const = 0;
    virtual uint64_t deliveredCount() const = 0;

    // The client's state, as far as the server may see it.
    virtual bool isClosed() const = 0;
    virtual int channelFilter() const = 0;
    virtual int messageListenerCount() const = 0;
    virtual int statusListenerCount() const = 0;
};

// The server's side of one client session.
class KWIRE_API IServerSession {
public:
    virtual ~IServerSession();

    // Fills the station descriptor; false fails the client's loadStationDescriptor.
    virtual bool describeStation(StationDescriptor& descriptor) = 0;
    // Answers a login (LoginAnswer says what the client sees).
    virtual LoginAnswer login(const LoginRequest& request) = 0;
    // A message the client sent (a copy that lives for the call). Answers go through the link.
    virtual void onMessage(const IMessage& message) = 0;
    virtual void onPriceSessionFailed() {}
    virtual void onChannelFilter(int /*filteredChannels*/) {}
    // The client is leaving (logout: it asked to be logged out). Called once.
    virtual void onClose(bool /*logout*/) {}
};

class KWIRE_API IServer {
public:
    virtual ~IServer();
    // A client session connects. Gives the session that serves it, or null to refuse (the
    // client then fails as for an unreachable host). The server may keep the link.
    virtual std::shared_ptr<IServerSession> connect(const ConnectRequest& request,
                                                    const std::shared_ptr<IClientLink>& link) = 0;
};

// Registers server for url (matched exactly), replacing an earlier one; the registry keeps a
// reference. Sessions already connected stay with their server. A null server unregisters.
KWIRE_API void registerServer(const std::string& url, std::shared_ptr<IServer> server);
KWIRE_API void unregisterServer(const std::string& url);

}  // namespace kwire
