/*
 * Implements the client session. create() puts it in a process-wide registry, which owns it until
 * free(). loadStationDescriptor() connects to the registered server, stores the station data and
 * starts the delivery thread; a successful login then opens sendMessage(). In the other direction
 * the server pushes through ClientLink into a queue, and the delivery thread pops the items and
 * calls the listeners. m_mutex guards the session's state but is not held during server calls or
 * listener updates, so both may call back. A closed queue is what marks the session as closed.
 */
#include "platform/kwire/UserSession.h"

#include <condition_variable>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "kwire/GenericException.h"
#include "kwire/IFixDefs.h"
#include "kwire/ISessionStatus.h"
#include "kwire/IUserMessageListener.h"
#include "kwire/IUserSessionStatusListener.h"
#include "platform/kwire/ConnectionSettings.h"
#include "platform/kwire/DebugLog.h"
#include "platform/kwire/MessageFactory.h"
#include "platform/kwire/RequestIds.h"
#include "platform/kwire/ServerRegistry.h"

namespace kwire {
namespace {

constexpr const char* kNotConnected = "Not connected to the server.";

// The live sessions and the running delivery threads. Never destroyed, so that sessions can be
// freed during process exit.
struct Registry {
    std::mutex mutex;
    std::condition_variable threadEnded;
    // The key is the bare pointer the caller holds. Lookups compare it without following it, so a
    // pointer to a session that is gone can still be passed in.
    std::unordered_map<IUserSession*, std::shared_ptr<UserSession>> sessions;
    // Counts from just before a thread is started until it has dropped its reference to the
    // session.
    int threads = 0;
};

Registry& registry() {
    static Registry* const r = new Registry();
    return *r;
}

void threadEnded() {
    Registry& r = registry();
    // Takes the registry mutex, so the caller must not hold it already.
    std::lock_guard<std::mutex> lock(r.mutex);
    --r.threads;
    r.threadEnded.notify_all();
}

class SessionStatus final : public ISessionStatus {
public:
    SessionStatus(int statusCode, int messageCode)
        : m_statusCode(statusCode), m_messageCode(messageCode) {}
    ~SessionStatus() override = default;
    int getStatusCode() const override { return m_statusCode; }
    int getMessageCode() const override { return m_messageCode; }

private:
    int m_statusCode;
    int m_messageCode;
};

int defaultChannel(const IMessage& message) {
    const char* type = message.getMessageType();
    // The null test comes first because a string_view cannot be made from null. A message without
    // a type goes to the trading channel, like any other type not listed here.
    if (type && (std::string_view(type) == IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH ||
                 std::string_view(type) == IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT ||
                 std::string_view(type) == IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT)) {
        return IFixDefs::CHANNEL_MARKET_DATA;
    }
    return IFixDefs::CHANNEL_TRADING_DATA;
}

// Runs a server operation; an exception from it is turned into fallback.
template <class Result, class Call>
Result guarded(Call call, Result fallback) {
    // Result is taken from the type of fallback, which is why the void server calls in this file
    // are wrapped in lambdas that return true.
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}

LoginAnswer askLogin(IServerSession& server, const LoginRequest& request) {
    // A server that throws is turned into an answer with the Exception outcome, so applyLogin()
    // has one path for both.
    try {
        return server.login(request);
    } catch (const std::exception& e) {
        LoginAnswer answer;
        answer.outcome = LoginAnswer::Exception;
        answer.errorText = e.what();
        return answer;
    } catch (...) {
        LoginAnswer answer;
        answer.outcome = LoginAnswer::Exception;
        answer.errorText = "The server failed to answer the login.";
        return answer;
    }
}

const char* orEmpty(const char* text) { return text ? text : ""; }

}  // namespace

// The server's handle to one client session. It holds the delivery queue itself (so that waits
// and counts keep working after the session is gone) and the session only weakly.
class ClientLink final : public IClientLink {
public:
    ClientLink(std::weak_ptr<UserSession> session, std::shared_ptr<DeliveryQueue> queue)
        : m_session(std::move(session)), m_queue(std::move(queue)) {}
    ~ClientLink() override = default;

    bool pushMessage(const IMessage* message) override {
        // The null test guards defaultChannel(), which reads the message's type.
        return message && pushMessage(message, defaultChannel(*message));
    }

    bool pushMessage(const IMessage* message, int channel) override {
        // The queue may still close after this test, so the result of push() decides; testing
        // first saves a needless deep copy.
        if (!message || m_queue->isClosed()) {
            return false;
        }
        DeliveryQueue::Item item;
        // The caller may free its message as soon as this returns, long before the delivery thread
        // gets to it.
        item.message = Message::copyOf(*message);
        item.channel = channel;
        return m_queue->push(std::move(item));
    }

    bool pushStatus(int statusCode, int messageCode) override {
        // An item without a message is a status; deliver() tells the two apart by that alone.
        DeliveryQueue::Item item;
        item.statusCode = statusCode;
        item.messageCode = messageCode;
        return m_queue->push(std::move(item));
    }

    void setSessionParameter(const std::string& name, const std::string& value) override {
        // The strong reference keeps the session alive for the length of the call; when the
        // session is already gone, the call does nothing.
        if (auto session = m_session.lock()) {
            session->setSessionParameter(name, value);
        }
    }

    void setInitMessage(const std::string& command, const std::string& text) override {
        if (auto session = m_session.lock()) {
            session->setInitMessage(command, text);
        }
    }

    void removeInitMessage(const std::string& command) override {
        if (auto session = m_session.lock()) {
            session->removeInitMessage(command);
        }
    }

    bool waitDelivered(std::chrono::milliseconds timeout) override {
        return m_queue->waitDone(timeout);
    }
    uint64_t pushedCount() const override { return m_queue->pushedCount(); }
    uint64_t deliveredCount() const override { return m_queue->doneCount(); }
    bool isClosed() const override { return m_queue->isClosed(); }

    int channelFilter() const override {
        auto session = m_session.lock();
        return session ? session->channelFilter() : 0;
    }
    int messageListenerCount() const override {
        auto session = m_session.lock();
        return session ? session->messageListenerCount() : 0;
    }
    int statusListenerCount() const override {
        auto session = m_session.lock();
        return session ? session->statusListenerCount() : 0;
    }

private:
    // The session keeps this link in m_link, so a strong reference back would form a cycle and
    // neither would be destroyed.
    const std::weak_ptr<UserSession> m_session;
    const std::shared_ptr<DeliveryQueue> m_queue;
};

// --- registry ------------------------------------------------------------------------------

UserSession* UserSession::create(ConnectRequest request) {
    auto session = std::make_shared<UserSession>(std::move(request));
    // The bare pointer is both the registry key and the caller's handle; it stays good after the
    // move because the registry then owns the object.
    UserSession* raw = session.get();
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        r.sessions.emplace(raw, std::move(session));
    }
    raw->log("created for user " + raw->m_request.user + ", application " +
             raw->m_request.applicationName);
    return raw;
}

std::shared_ptr<UserSession> UserSession::find(IUserSession* session) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.sessions.find(session);
    // The strong reference keeps the session usable for the caller even if another thread frees it
    // meanwhile.
    return it == r.sessions.end() ? nullptr : it->second;
}

void UserSession::free(IUserSession* session) {
    std::shared_ptr<UserSession> taken;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.sessions.find(session);
        // The lookup and the erase share one lock, so of two calls with the same pointer only one
        // goes on to close the session. Unknown pointers are ignored.
        if (it == r.sessions.end()) {
            return;
        }
        taken = std::move(it->second);
        r.sessions.erase(it);
    }
    // Closing comes first so that deliveries end before the listeners are let go. The registry
    // mutex is free by now, which matters because a delivery thread needs it in order to end.
    taken->close();
    taken->releaseListeners();
    taken->log("freed");
    // Destroyed here, or by its delivery thread when freed from one of its own callbacks.
}

int UserSession::liveCount() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return static_cast<int>(r.sessions.size());
}

int UserSession::runningThreads() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.threads;
}

bool UserSession::waitForThreadsToEnd(std::chrono::milliseconds timeout) {
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    // Returns true at once when no thread is running. A thread whose session is still open keeps
    // the count above zero until the timeout.
    return r.threadEnded.wait_for(lock, timeout, [&r] { return r.threads == 0; });
}

// --- construction ----------------------------------------------------------------------------

UserSession::UserSession(ConnectRequest request)
    : m_request(std::move(request)), m_queue(std::make_shared<DeliveryQueue>()), m_sessionID("") {
    // Registered before create() writes its first log line, so the redactor knows both texts by
    // then.
    m_secrets.add(m_request.password);
    m_secrets.add(m_request.pin);
}

UserSession::~UserSession() {
    m_queue->close();
    // A std::thread that is still joinable when destroyed ends the process, and a thread cannot
    // join itself. The delivery thread holds a reference of its own, so if this runs on another
    // thread the loop is already over and join() waits only for the thread's last steps.
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            m_thread.detach();  // the last reference was the delivery thread's own
        } else {
            m_thread.join();
        }
    }
}

const char* UserSession::keep(std::string text) {
    // Texts are added and not removed while the session lives, so a pointer from a getter stays
    // good after its value is replaced. m_texts must not move its elements when it grows, and
    // callers hold m_mutex.
    m_texts.push_back(std::move(text));
    return m_texts.back().c_str();
}

void UserSession::log(const std::string& line) const {
    DebugLog& debugLog = DebugLog::instance();
    // Testing first avoids building the prefix when the log is off.
    if (debugLog.active()) {
        debugLog.write("[" + m_request.url + " " + m_request.connection + "] " + line);
    }
}

std::shared_ptr<IServerSession> UserSession::connectedServer() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a shared copy, so that the caller can use the server without holding the lock.
    return m_server;
}

// --- trading sessions and the station descriptor -------------------------------------------

void UserSession::setTradingSessionDesc(const TradingSessionDesc* desc) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!desc) {
        m_selected = nullptr;
        return;
    }
    // The descriptor is copied, so the caller's object may go away. Earlier selections stay in
    // m_selections, which keeps pointers from getTradingSessionDesc() valid after a new choice.
    m_selections.push_back(*desc);
    m_selected = &m_selections.back();
}

TradingSessionDesc* UserSession::getTradingSessionDesc() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // This is the session's own copy, not the object passed in; a change made through it goes into
    // the next login.
    return m_selected;
}

// Connects on the first successful call and only reloads the descriptor on later ones; returns 1
// for success and 0 for failure. A new connection is stored only after the server has described
// its station, so a refused or failed attempt leaves the session unconnected and can be repeated.
int UserSession::loadStationDescriptor() {
    if (m_queue->isClosed()) {
        return 0;
    }
    std::shared_ptr<IServerSession> server = connectedServer();
    std::shared_ptr<ClientLink> link;
    if (!server) {
        std::shared_ptr<IServer> listening = ServerRegistry::instance().find(m_request.url);
        if (!listening) {
            log("loadStationDescriptor: no server answers at this url");
            return 0;
        }
        ConnectRequest request = m_request;
        // The settings are read at connect time, so changes made after the session was created
        // still count.
        request.settings = ConnectionSettingsStore::instance().settings();
        // The server may use the link during connect() already, so it is built on the queue from
        // the constructor and not on m_link or the delivery thread, which come later.
        link = std::make_shared<ClientLink>(weak_from_this(), m_queue);
        server = guarded([&] { return listening->connect(request, link); },
                         std::shared_ptr<IServerSession>());
        if (!server) {
            log("loadStationDescriptor: the server refused the connection");
            return 0;
        }
    }
    StationDescriptor descriptor;
    if (!guarded([&] { return server->describeStation(descriptor); }, false)) {
        log("loadStationDescriptor: the server gave no station descriptor");
        return 0;
    }
    int filter = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The server was called without the lock, so the session may have been closed since the
        // first test.
        if (m_queue->isClosed()) {
            return 0;
        }
        // The link is set only if this call made the connection; a reload keeps the existing
        // server and link.
        if (link) {
            m_server = server;
            m_link = link;
            // Read under the same lock that publishes m_server. A concurrent setChannelFilter()
            // either ran before and its value is picked up here, or runs after and finds the
            // server itself.
            filter = m_channelFilter;
        }
        storeDescriptor(std::move(descriptor));
        // The registry mutex is taken inside m_mutex here. No code in this file takes them the
        // other way round, and that has to stay so to avoid a deadlock.
        if (!startDeliveryThread()) {
            return 0;
        }
    }
    if (filter != 0) {
        // A filter set before connecting reaches the server now.
        guarded([&] {
            server->onChannelFilter(filter);
            return true;
        }, false);
    }
    return 1;
}

void UserSession::storeDescriptor(StationDescriptor descriptor) {
    // Called with m_mutex held. The property map is rebuilt, so names missing from the new
    // descriptor disappear, while texts handed out earlier live on in m_texts.
    m_stationProperties.clear();
    for (auto& property : descriptor.properties) {
        m_stationProperties[property.first] = keep(std::move(property.second));
    }
    std::vector<TradingSessionDesc*> list;
    for (const TradingSessionDesc& desc : descriptor.tradingSessions) {
        // Old descriptors and lists are kept on reload, since the caller may still hold an array
        // from getTradingSessionDescs(). The lists point into m_descs, so its elements must not
        // move.
        m_descs.push_back(desc);
        list.push_back(&m_descs.back());
    }
    // The null ends the list for callers, who get no count: two trading sessions make three
    // entries.
    list.push_back(nullptr);
    m_descLists.push_back(std::move(list));
}

const char* UserSession::getStationProperty(const char* name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A null name is looked up as the empty text; an unknown name gives null, not an empty value.
    auto it = m_stationProperties.find(orEmpty(name));
    return it == m_stationProperties.end() ? nullptr : it->second;
}

TradingSessionDesc** UserSession::getTradingSessionDescs() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Before the first load the caller gets a list holding just the end mark, so it can loop
    // without testing for null. The list is stored, so the pointer stays good.
    if (m_descLists.empty()) {
        m_descLists.emplace_back(1, nullptr);
    }
    return m_descLists.back().data();
}

const char* UserSession::getSessionID() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An empty text until the first successful login, not null.
    return m_sessionID;
}

// --- listeners -------------------------------------------------------------------------------

namespace {

template <class Listener>
void subscribe(std::mutex& mutex, std::vector<Listener*>& list, Listener* listener) {
    if (!listener) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex);
    // A listener is held once however often it subscribes, so a single unsubscribe removes it.
    for (Listener* l : list) {
        if (l == listener) {
            return;
        }
    }
    // The session takes a reference of its own, given back in unsubscribe() or releaseListeners().
    listener->addRef();
    list.push_back(listener);
}

template <class Listener>
void unsubscribe(std::mutex& mutex, std::vector<Listener*>& list, Listener* listener) {
    Listener* removed = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (*it == listener) {
                removed = *it;
                list.erase(it);
                break;
            }
        }
    }
    if (removed) {
        removed->release();  // outside the lock: it may destroy the listener
    }
}

// Takes a snapshot of the listeners with one reference each, calls them one after the other
// while the session is not closing, and releases the snapshot.
template <class Listener, class Call>
void callEach(std::vector<Listener*> snapshot, const DeliveryQueue& queue, Call call) {
    for (Listener* listener : snapshot) {
        // Tested before each call, so when one listener closes the session the remaining ones are
        // no longer called.
        if (queue.isClosed()) {
            break;
        }
        try {
            call(listener);
        } catch (...) {
            // A listener's exception must not end the delivery thread.
        }
    }
    // Covers the listeners that were skipped as well, because each one got a reference with the
    // snapshot.
    for (Listener* listener : snapshot) {
        listener->release();
    }
}

template <class Listener>
std::vector<Listener*> snapshotOf(const std::vector<Listener*>& list) {
    // Must run under the lock that guards the list; otherwise a listener could lose its last
    // reference between being read and being counted.
    for (Listener* listener : list) {
        listener->addRef();
    }
    return list;
}

}  // namespace

void UserSession::subscribeMessageListener(IUserMessageListener* listener) {
    subscribe(m_mutex, m_messageListeners, listener);
}

void UserSession::unsubscribeMessageListener(IUserMessageListener* listener) {
    unsubscribe(m_mutex, m_messageListeners, listener);
}

void UserSession::subscribeStatusListener(IUserSessionStatusListener* listener) {
    subscribe(m_mutex, m_statusListeners, listener);
}

void UserSession::unsubscribeStatusListener(IUserSessionStatusListener* listener) {
    unsubscribe(m_mutex, m_statusListeners, listener);
}

void UserSession::releaseListeners() {
    std::vector<IUserMessageListener*> messageListeners;
    std::vector<IUserSessionStatusListener*> statusListeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lists are emptied under the lock and released outside it, because a release may
        // destroy a listener that calls back into the session. A second call finds nothing to
        // release.
        messageListeners.swap(m_messageListeners);
        statusListeners.swap(m_statusListeners);
    }
    for (IUserMessageListener* listener : messageListeners) {
        listener->release();
    }
    for (IUserSessionStatusListener* listener : statusListeners) {
        listener->release();
    }
}

int UserSession::messageListenerCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_messageListeners.size());
}

int UserSession::statusListenerCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_statusListeners.size());
}

// --- delivery --------------------------------------------------------------------------------

bool UserSession::startDeliveryThread() {
    // One thread serves the session for its whole life, so reloading the descriptor does not start
    // another.
    if (m_thread.joinable()) {
        return true;
    }
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        // Counted before the thread exists, so waitForThreadsToEnd() cannot see zero while one is
        // starting. A failed start takes the count back below.
        ++r.threads;
    }
    try {
        // The thread owns a strong reference, so the session outlives free() until the loop has
        // finished.
        m_thread = std::thread([self = shared_from_this()]() mutable {
            self->deliveryLoop();
            self.reset();  // may destroy the session, on this thread
            threadEnded();
        });
    } catch (const std::system_error&) {
        threadEnded();
        return false;
    }
    return true;
}

void UserSession::deliveryLoop() {
    m_queue->setRunning(std::this_thread::get_id());
    DeliveryQueue::Item item;
    while (m_queue->pop(item)) {
        deliver(item);
        item = DeliveryQueue::Item();  // the message is freed before it counts as delivered
        // Filtered messages and items that no listener saw count as done too, so waiting for
        // delivery does not depend on listeners.
        m_queue->markDone();
    }
    // The counterpart of waitStopped() in close().
    m_queue->setStopped();
}

void UserSession::deliver(DeliveryQueue::Item& item) {
    if (item.message) {
        std::vector<IUserMessageListener*> listeners;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The filter is a bit set of channels to hold back: channel 2 with filter 3 is
            // dropped, and filter 0 drops nothing. It is tested at delivery, so a new filter also
            // catches messages already queued. Dropped messages are not logged as received.
            if (item.channel & m_channelFilter) {
                return;
            }
            listeners = snapshotOf(m_messageListeners);
        }
        if (DebugLog::instance().active()) {
            log("received " + dumpMessage(item.message.get()));
        }
        // The listeners are lent one and the same message, which is freed after the last of them
        // returns; a listener that needs it longer must copy it.
        IMessage* message = item.message.get();
        callEach(std::move(listeners), *m_queue,
                 [this, message](IUserMessageListener* l) { l->update(this, message); });
        return;
    }
    std::vector<IUserSessionStatusListener*> listeners;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Statuses take no part in channel filtering and reach the listeners whatever the filter
        // is.
        listeners = snapshotOf(m_statusListeners);
    }
    log("status " + std::to_string(item.statusCode) + " message code " +
        std::to_string(item.messageCode));
    // Lives on the stack, so listeners may use it only during update().
    SessionStatus status(item.statusCode, item.messageCode);
    callEach(std::move(listeners), *m_queue,
             [this, &status](IUserSessionStatusListener* l) { l->update(this, &status); });
}

// --- sending and request ids ---------------------------------------------------------------

int UserSession::sendMessage(const IMessage* message) {
    if (!message) {
        return 0;
    }
    std::shared_ptr<IServerSession> server;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A successful login implies a server, and m_server is not cleared afterwards, so the
        // pointer taken below is not null.
        if (!m_loggedIn || m_queue->isClosed()) {
            return 0;
        }
        server = m_server;
    }
    // The server gets the library's own message class whatever implementation the caller passed,
    // and cannot reach the caller's object.
    std::unique_ptr<Message> copy = Message::copyOf(*message);
    if (DebugLog::instance().active()) {
        log("sent " + dumpMessage(copy.get()));
    }
    // An exception from the server does not change the result: 1 means the message was handed
    // over, not that it was accepted.
    guarded([&] {
        server->onMessage(*copy);
        return true;
    }, false);
    return 1;
}

// The caller owns the text and returns it through freeRequestID(); closing the session does not
// free it.
char* UserSession::newRequestID() { return RequestIds::instance().allocate(); }

void UserSession::freeRequestID(char* id) {
    RequestIds::instance().release(id, RequestIds::Via::FreeRequestID);
}

IMessageFactory* UserSession::getMessageFactory() { return &MessageFactory::instance(); }

// --- closing -------------------------------------------------------------------------------

void UserSession::beginClose(int logout) {
    // The queue tells whether this call was the one that closed it, so the server hears of the
    // close at most once and the first caller's logout flag stands.
    if (!m_queue->close()) {
        return;
    }
    log(logout ? "closing with logout" : "closing");
    if (std::shared_ptr<IServerSession> server = connectedServer()) {
        guarded([&] {
            server->onClose(logout != 0);
            return true;
        }, false);
    }
}

void UserSession::close() {
    // Does nothing after an earlier beginClose(), but the wait below is made in either case.
    beginClose(0);
    m_queue->waitStopped();
}

// --- login ---------------------------------------------------------------------------------

int UserSession::login(const char* extra) {
    LoginRequest request;
    request.kind = LoginRequest::Trade;
    request.extra = orEmpty(extra);
    // The PINs are registered before the extra text is logged or sent on.
    for (const std::string& pin : Redactor::pinsIn(request.extra)) {
        m_secrets.add(pin);
    }
    // Throws when there is no open connection, so the server can be used below without a null
    // test.
    std::shared_ptr<IServerSession> server = serverForLogin(request);
    log("login with " + request.extra);
    return applyLogin(request, askLogin(*server, request));
}

int UserSession::loginPriceFeed(const char* sessionID, const char* subID, const char* traderID,
                                int flags) {
    LoginRequest request;
    request.kind = LoginRequest::PriceFeed;
    request.sessionID = orEmpty(sessionID);
    request.subID = orEmpty(subID);
    request.traderID = orEmpty(traderID);
    request.flags = flags;
    // The session id works as a secret here, and the log line below contains it.
    m_secrets.add(request.sessionID);
    std::shared_ptr<IServerSession> server = serverForLogin(request);
    log("price-feed login for session " + request.sessionID + ", trader " + request.traderID);
    return applyLogin(request, askLogin(*server, request));
}

std::shared_ptr<IServerSession> UserSession::serverForLogin(LoginRequest& request) const {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The connection test and the copy of the selection happen under one lock, so the request
        // carries the trading session chosen at that moment. With none chosen, request.selected is
        // left as it was.
        if (m_server && !m_queue->isClosed()) {
            if (m_selected) {
                request.selected = *m_selected;
            }
            return m_server;
        }
    }
    throw GenericException(kNotConnected);
}

// Turns the answer into what the caller sees: an Exception outcome is thrown as a
// GenericException, a refusal gives 0 and a success gives 1. State changes only on success, so a
// failed repeat login keeps the earlier session id and parameters.
int UserSession::applyLogin(const LoginRequest& request, const LoginAnswer& answer) {
    if (answer.outcome == LoginAnswer::Exception) {
        log("login failed: " + answer.errorText);
        throw GenericException(answer.errorText);
    }
    if (answer.outcome != LoginAnswer::Success) {
        log("login refused");
        return 0;
    }
    std::string sessionID = answer.sessionID;
    // A price-feed login joins a session that already has an id: asked for "S7" and answered
    // without one, the session takes "S7".
    if (sessionID.empty() && request.kind == LoginRequest::PriceFeed) {
        sessionID = request.sessionID;
    }
    // Registered before the id can appear in the closing log line.
    m_secrets.add(sessionID);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The session may have been closed while the server was answering; such a login does not
        // count.
        if (m_queue->isClosed()) {
            return 0;
        }
        m_sessionID = keep(sessionID);
        m_traderID = answer.traderID;
        m_userKind = answer.userKind;
        // The answer replaces the earlier parameters and init messages as a whole. Values the
        // server set through its link before this point are gone unless the answer repeats them.
        m_sessionParameters.clear();
        for (const auto& parameter : answer.sessionParameters) {
            m_sessionParameters[parameter.first] = keep(parameter.second);
        }
        m_initMessages.clear();
        for (const auto& message : answer.initMessages) {
            m_initMessages[message.first] = keep(message.second);
        }
        m_loggedIn = true;
    }
    log("logged in as session " + sessionID);
    return 1;
}

int UserSession::getUserKind() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userKind;
}

int UserSession::getTraderID() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_traderID;
}

const char* UserSession::getSessionParameter(const char* name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_sessionParameters.find(orEmpty(name));
    // Null means the parameter is not set, which differs from one set to an empty text.
    return it == m_sessionParameters.end() ? nullptr : it->second;
}

const char* UserSession::getInitMessage(const char* command) {
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_initMessages.find(orEmpty(command));
    return it == m_initMessages.end() ? nullptr : it->second;
}

void UserSession::setSessionParameter(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each change stores a new text and leaves the old one in place, so a client still reading the
    // earlier value is not disturbed.
    m_sessionParameters[name] = keep(value);
}

void UserSession::setInitMessage(const std::string& command, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_initMessages[command] = keep(text);
}

void UserSession::removeInitMessage(const std::string& command) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Drops only the entry; a pointer already given out for it stays good.
    m_initMessages.erase(command);
}

// --- filters and price-feed notices --------------------------------------------------------

void UserSession::setChannelFilter(int filteredChannels) {
    std::shared_ptr<IServerSession> server;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The filter is stored and the server read in one step, which pairs with the same step in
        // loadStationDescriptor(): a filter set before connecting is sent from there, a later one
        // from here.
        m_channelFilter = filteredChannels;
        server = m_server;
    }
    log("channel filter " + std::to_string(filteredChannels));
    if (server) {
        guarded([&] {
            server->onChannelFilter(filteredChannels);
            return true;
        }, false);
    }
}

int UserSession::channelFilter() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_channelFilter;
}

void UserSession::notifyPriceSessionFailed() {
    log("price-feed session failed");
    // Without a connection only the log line above is written.
    if (std::shared_ptr<IServerSession> server = connectedServer()) {
        guarded([&] {
            server->onPriceSessionFailed();
            return true;
        }, false);
    }
}

}  // namespace kwire
