#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kwire/IUserSession.h"
#include "kwire/TradingSessionDesc.h"
#include "kwire/server/IServer.h"
#include "platform/kwire/DeliveryQueue.h"
#include "platform/kwire/Redactor.h"

namespace kwire {

class ClientLink;

// The user session: its connection to an in-process server, what the server described and
// answered, its listeners, and its delivery thread.
//
// Lifetime: owned by the registry of live sessions (one shared_ptr) from creation until
// freeObject, and by its delivery thread while that runs, so that a session freed from one of its
// own callbacks is destroyed only when that thread ends.
class UserSession final : public IUserSession, public std::enable_shared_from_this<UserSession> {
public:
    // A new session, entered in the registry of live sessions.
    static UserSession* create(ConnectRequest request);
    // The live session behind a pointer, or null.
    static std::shared_ptr<UserSession> find(IUserSession* session);
    // Frees a live session (ConnectionManagerEx::freeObject); unknown pointers are ignored.
    static void free(IUserSession* session);
    static int liveCount();
    static int runningThreads();
    static bool waitForThreadsToEnd(std::chrono::milliseconds timeout);

    explicit UserSession(ConnectRequest request);
    ~UserSession() override;

    void setTradingSessionDesc(const TradingSessionDesc* desc) override;
    TradingSessionDesc* getTradingSessionDesc() override;
    int loadStationDescriptor() override;
    const char* getStationProperty(const char* name) override;
    TradingSessionDesc** getTradingSessionDescs() override;
    const char* getSessionID() override;
    void subscribeMessageListener(IUserMessageListener* listener) override;
    void unsubscribeMessageListener(IUserMessageListener* listener) override;
    void subscribeStatusListener(IUserSessionStatusListener* listener) override;
    void unsubscribeStatusListener(IUserSessionStatusListener* listener) override;
    int sendMessage(const IMessage* message) override;
    char* newRequestID() override;
    void freeRequestID(char* id) override;
    void close() override;
    int getUserKind() override;
    int getTraderID() override;
    void setChannelFilter(int filteredChannels) override;
    IMessageFactory* getMessageFactory() override;
    void beginClose(int logout) override;
    int login(const char* extra) override;
    const char* getSessionParameter(const char* name) override;
    const char* getInitMessage(const char* command) override;
    int loginPriceFeed(const char* sessionID, const char* subID, const char* traderID,
                       int flags) override;
    void notifyPriceSessionFailed() override;

    // For the server's link.
    const std::shared_ptr<DeliveryQueue>& queue() const { return m_queue; }
    void setSessionParameter(const std::string& name, const std::string& value);
    void setInitMessage(const std::string& command, const std::string& text);
    void removeInitMessage(const std::string& command);
    int channelFilter() const;
    int messageListenerCount() const;
    int statusListenerCount() const;

    UserSession(const UserSession&) = delete;
    UserSession& operator=(const UserSession&) = delete;

private:
    // Texts handed out stay valid until the session is destroyed: each is kept here once made.
    const char* keep(std::string text);
    std::shared_ptr<IServerSession> connectedServer() const;
    // The connected server, with the selected trading session put into request; throws
    // GenericException when not connected or closing.
    std::shared_ptr<IServerSession> serverForLogin(LoginRequest& request) const;
    int applyLogin(const LoginRequest& request, const LoginAnswer& answer);
    // Under the lock: keeps what the server described (earlier texts and lists stay readable).
    void storeDescriptor(StationDescriptor descriptor);
    bool startDeliveryThread();
    void deliveryLoop();
    void deliver(DeliveryQueue::Item& item);
    // Releases every listener (freeObject).
    void releaseListeners();
    void log(const std::string& line) const;

    const ConnectRequest m_request;
    const std::shared_ptr<DeliveryQueue> m_queue;
    SecretSet m_secrets;

    mutable std::mutex m_mutex;
    std::deque<std::string> m_texts;
    std::shared_ptr<IServerSession> m_server;
    std::shared_ptr<ClientLink> m_link;
    std::thread m_thread;
    // station descriptor
    std::map<std::string, const char*> m_stationProperties;
    std::deque<TradingSessionDesc> m_descs;                  // every description ever loaded
    std::deque<std::vector<TradingSessionDesc*>> m_descLists;  // every list handed out
    std::deque<TradingSessionDesc> m_selections;             // every selection made
    TradingSessionDesc* m_selected = nullptr;
    // login
    bool m_loggedIn = false;
    const char* m_sessionID;
    int m_traderID = 0;
    int m_userKind = 0;
    std::map<std::string, const char*> m_sessionParameters;
    std::map<std::string, const char*> m_initMessages;
    int m_channelFilter = 0;
    // listeners (one reference each)
    std::vector<IUserMessageListener*> m_messageListeners;
    std::vector<IUserSessionStatusListener*> m_statusListeners;
};

}  // namespace kwire
