#include "session/TradeDeskInitializer.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "kwire/IUserSession.h"
#include "protocol/IProtocolProvider.h"
#include "protocol/rtmp/RTMPXml.h"
#include "session/ServerCommunicator.h"
#include "session/responses/Response.h"
#include "session/rules/TradeDesk.h"
#include "tables/ClearableLink.h"
#include "tables/TablesManager.h"
#include "velqor2/Constants.h"
#include "velqor2/Requests.h"

// Hands the replies of the initial requests to its initializer. Holds the initializer through a
// link the initializer clears before it goes, so a reply delivered after that reaches nobody.
class TradeDeskInitializer::InitResponseListener final
    : public TThreadSafeAddRefImpl<IZelResponseListener> {
public:
    explicit InitResponseListener(TradeDeskInitializer* initializer) noexcept
        : m_initializer(initializer) {}

    void onRequestCompleted(const char* /*requestID*/, IZelResponse* response) override {
        const auto* command = dynamic_cast<const CommandResponseImpl*>(response);
        if (command == nullptr) {
            return;
        }
        deliver(command->getCommand(), command->getResponse());
    }

    // The RTMP system-properties reply arrives as a pushed message: an XML document whose root
    // element is "SysConfigMsg". Only the root counts, so a pushed text that merely mentions the
    // name (a value, a nested element) is not taken for it.
    void onTablesUpdates(IZelResponse* data) override {
        const auto* response = dynamic_cast<const Response*>(data);
        if (response == nullptr || ZelConst::RTMP_SYS_CONFIG_MSG == nullptr) {
            return;
        }
        const char* text = response->getResponse();
        if (RTMPXml::hasRootElement(text, ZelConst::RTMP_SYS_CONFIG_MSG)) {
            deliver(CommandSystemProperties, text);
        }
    }

    // A failed initial request means the desk cannot be completed: the login fails with the
    // server's text rather than staying in Connecting.
    void onRequestFailed(const char* /*requestID*/, const char* error) override {
        const auto self = RefPtr<InitResponseListener>::share(this);
        const velqor2::ClearableLink<TradeDeskInitializer>::Use initializer(m_initializer);
        if (initializer) {
            initializer->onRequestFailed(error);
        }
    }

    void detach() noexcept { m_initializer.reset(nullptr); }

private:
    void deliver(int command, const char* text) {
        // The last reply completes the desk, and the session may then delete the initializer and
        // drop this listener's last reference from inside the call: keep this object alive and
        // touch nothing of the initializer after it returns.
        const auto self = RefPtr<InitResponseListener>::share(this);
        const velqor2::ClearableLink<TradeDeskInitializer>::Use initializer(m_initializer);
        if (initializer) {
            initializer->onMessageReceived(command, text);
        }
    }

    velqor2::ClearableLink<TradeDeskInitializer> m_initializer;
};

namespace {

const char* initMessage(IUserSession* session, int command) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", command);
    return session->getInitMessage(text);
}

bool keepsTables(ZelTableManagerMode mode) { return mode == TablesOnly || mode == TablesAndReaders; }

// Fills desk from the initial messages as one writer of its tables (TablesManager::WriteSection):
// a refill at reconnection does not interleave with a reply or update being read into them.
void fillDesk(IProtocolProvider& provider, TradeDesk& desk, std::vector<RequestCommand>& commands,
              std::vector<const char*>& messages) {
    const auto manager = RefPtr<TablesManager>::adopt(desk.getTablesManager());
    std::optional<TablesManager::WriteSection> section;
    if (manager) {
        section.emplace(*manager);
    }
    provider.initTradeDeskFromMessages(&desk, &commands, &messages);
}

}  // namespace

TradeDeskInitializer::TradeDeskInitializer(IProtocolProvider* provider) : m_provider(provider) {}

TradeDeskInitializer::~TradeDeskInitializer() {
    // A logout may end the login while the login thread is still sending the initial requests:
    // wait for the send loop. The init message listener may still hold the response listener:
    // cut its link here, so no later answer reaches this object.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_listener) {
        m_listener->detach();
        m_listener.reset();
    }
}

bool TradeDeskInitializer::getInitMessages(IUserSession* userSession, ZelTableManagerMode mode,
                                           std::vector<const char*>& messages,
                                           std::vector<RequestCommand>& commands) {
    messages.clear();
    commands.clear();
    if (m_provider == nullptr || userSession == nullptr) {
        return false;
    }
    m_provider->getInitCommands(nullptr, &commands);
    if (keepsTables(mode)) {
        commands.push_back(CommandAccounts);
        commands.push_back(CommandOffers);
    }
    for (RequestCommand command : commands) {
        if (const char* text = initMessage(userSession, command)) {
            messages.push_back(text);
        }
    }
    return !commands.empty() && messages.size() == commands.size();
}

TradeDesk* TradeDeskInitializer::initFromSession(ITablesSession* session, IUserSession* userSession,
                                                 ZelTableManagerMode mode) {
    std::vector<const char*> messages;
    std::vector<RequestCommand> commands;
    if (!getInitMessages(userSession, mode, messages, commands)) {
        return nullptr;
    }
    auto desk = RefPtr<TradeDesk>::adopt(new TradeDesk(userSession->getUserKind()));
    {
        const auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
        manager->setSession(session);
        manager->setTableManagerMode(mode);
    }
    fillDesk(*m_provider, *desk, commands, messages);
    return desk.detach();
}

void TradeDeskInitializer::reinitFromSession(IUserSession* userSession, ZelTableManagerMode mode,
                                             TradeDesk* desk) {
    std::vector<const char*> messages;
    std::vector<RequestCommand> commands;
    if (desk != nullptr && getInitMessages(userSession, mode, messages, commands)) {
        fillDesk(*m_provider, *desk, commands, messages);
    }
}

void TradeDeskInitializer::initWithSendRequest(ServerCommunicator* communicator,
                                               Completion callback) {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<IZelRequest*> requests;
    m_commands.clear();
    m_received.clear();
    m_done = false;
    m_provider->getInitCommands(&requests, &m_commands);
    m_listener = RefPtr<InitResponseListener>::adopt(new InitResponseListener(this));
    m_communicator = communicator;
    m_callback = std::move(callback);
    communicator->subscribeInitResponse(m_listener.get());
    for (IZelRequest* request : requests) {
        communicator->sendRequest(request);
        request->release();
    }
}

bool TradeDeskInitializer::finish() {
    if (m_done) {
        return false;
    }
    m_done = true;
    if (m_listener) {
        if (m_communicator != nullptr) {
            m_communicator->unsubscribeInitResponse(m_listener.get());
        }
        m_listener->detach();
        m_listener.reset();
    }
    return true;
}

void TradeDeskInitializer::onMessageReceived(int command, const char* text) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_done ||
            std::find(m_commands.begin(), m_commands.end(), command) == m_commands.end()) {
            return;
        }
        m_received[command] = text != nullptr ? text : "";
        if (m_received.size() != m_commands.size() || !finish()) {
            return;
        }
    }
    // Outside the lock: the completion may delete this initializer.
    onInit();
}

void TradeDeskInitializer::onRequestFailed(const char* error) {
    Completion callback;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!finish()) {
            return;
        }
        callback = m_callback;
    }
    const std::string text = error != nullptr ? error : "";
    if (callback) {
        callback(false, nullptr, nullptr, text.c_str());
    }
}

void TradeDeskInitializer::onInit() {
    // The callback may delete this initializer: it is copied out first, and nothing of this
    // object is touched once it has been called.
    const Completion callback = m_callback;
    RefPtr<TradeDesk> desk;
    try {
        std::vector<const char*> messages;
        messages.reserve(m_commands.size());
        for (RequestCommand command : m_commands) {
            messages.push_back(m_received[command].c_str());
        }
        desk = RefPtr<TradeDesk>::adopt(new TradeDesk(UserKindTrader));
        fillDesk(*m_provider, *desk, m_commands, messages);
    } catch (...) {
        // Runs on the messaging thread that delivered the last reply: nothing may escape there.
        desk.reset();
    }
    if (callback) {
        const bool ok = static_cast<bool>(desk);
        callback(ok, desk.detach(), nullptr, nullptr);
    }
}
