#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "session/base/RefPtr.h"
#include "session/requests/RequestCommand.h"
#include "velqor2/Enums.h"
#include "velqor2/Listeners.h"

class IProtocolProvider;
class IUserSession;
class ITablesSession;
class LoginRules;
class ServerCommunicator;
class TradeDesk;

// Builds the trade desk of a login from the replies to the protocol's initial commands, in one
// of two ways: at once, from the initial messages the trade user session already holds
// (initFromSession), or by sending the initial requests and completing when the last reply has
// arrived (initWithSendRequest, then the completion callback). It also refills an existing desk
// after a reconnection (reinitFromSession).
//
// Ownership: owned by the session, not counted; the provider and the communicator are lent and
// must outlive it. Threads: the synchronous path runs on the login thread; on the request path
// the replies arrive one at a time on the messaging thread of the trade session, which also runs
// the completion callback. Deleting the initializer unsubscribes its listener first, so no reply
// reaches it afterwards.
class TradeDeskInitializer {
public:
    // Called once every initial command has its reply, (true, desk, rules, null), or when an
    // initial request failed, (false, null, null, the failure's text). The callback takes over
    // the desk's reference; rules is always null on this path.
    using Completion = std::function<int(bool, TradeDesk*, LoginRules*, const char*)>;

    explicit TradeDeskInitializer(IProtocolProvider* provider);
    ~TradeDeskInitializer();
    TradeDeskInitializer(const TradeDeskInitializer&) = delete;
    TradeDeskInitializer& operator=(const TradeDeskInitializer&) = delete;

    // Empties both lists, fills commands with the provider's initial commands (plus accounts and
    // offers in table modes 1 and 2) and messages with the initial message the user session
    // holds for each. True when there is a command and every command had its message.
    bool getInitMessages(IUserSession* userSession, ZelTableManagerMode mode,
                         std::vector<const char*>& messages, std::vector<RequestCommand>& commands);

    // A new desk (count 1, owned by the caller) built from the user session's initial messages,
    // its table manager given session and mode; null, with nothing built, when a message is
    // missing.
    TradeDesk* initFromSession(ITablesSession* session, IUserSession* userSession,
                               ZelTableManagerMode mode);

    // Refills desk from the user session's initial messages; nothing when one is missing.
    void reinitFromSession(IUserSession* userSession, ZelTableManagerMode mode, TradeDesk* desk);

    // Sends the provider's initial requests through communicator and keeps callback for the end.
    void initWithSendRequest(ServerCommunicator* communicator, Completion callback);

    // One reply of the request path; ignored for a command that is not an initial command. The
    // same command answered twice keeps the later text and counts once.
    void onMessageReceived(int command, const char* text);
    // An initial request failed or was rejected: the desk cannot be completed.
    void onRequestFailed(const char* error);

private:
    class InitResponseListener;

    void onInit();
    // Ends the request path once: unsubscribes and lets the listener go. False when it had
    // ended already.
    bool finish();

    IProtocolProvider* m_provider;
    RefPtr<InitResponseListener> m_listener;
    std::vector<RequestCommand> m_commands;
    std::map<int, std::string> m_received;
    ServerCommunicator* m_communicator = nullptr;
    Completion m_callback;
    // Orders the send loop against the answers, which may arrive on a messaging thread before
    // the last request has gone.
    std::mutex m_lock;
    bool m_done = false;
};
