// velqor_consumer: an application built against an installed velqor2, outside its source tree.
// It starts the embedded simulated server in its own process, logs in to it through the public
// API (velqor2.h), asks for the accounts table, prints it and logs out.
//
//     velqor_consumer [expected-version]
//
// With expected-version, it also checks that the library it runs with reports that version.
// Exits 0 when all of it worked.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>

#include "simserver/SimulatedServer.h"
#include "velqor2.h"

namespace {

// What the library's threads report, for the main thread to wait on.
class Events {
public:
    void setStatus(IZelSessionStatus::ZelSessionStatus status) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_status = status;
        m_changed.notify_all();
    }
    void setFailed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = true;
        m_changed.notify_all();
    }
    // Whether the session reached status before a failure and within the time-out.
    bool waitForStatus(IZelSessionStatus::ZelSessionStatus status) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_status == status || m_failed; });
        return m_status == status;
    }

    void await(const char* requestID) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_awaited = requestID;
    }
    void answer(const char* requestID, IZelResponse* response) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_awaited == requestID && m_response == nullptr) {
            response->addRef();  // lent for the call; kept for the main thread
            m_response = response;
            m_changed.notify_all();
        }
    }
    // The awaited response with a reference for the caller, or null after a failure or the
    // time-out.
    IZelResponse* waitForResponse() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_response != nullptr || m_failed; });
        IZelResponse* response = m_response;
        m_response = nullptr;
        return response;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    IZelSessionStatus::ZelSessionStatus m_status = IZelSessionStatus::Disconnected;
    bool m_failed = false;
    std::string m_awaited;
    IZelResponse* m_response = nullptr;
};

// Both listeners live on the main thread's stack, longer than their subscriptions; their count
// starts at 1 (that reference is the stack's) and the library holds another while subscribed.
class StatusListener final : public TThreadSafeAddRefImpl<IZelSessionStatus> {
public:
    StatusListener(IZelSession* session, Events& events) : m_session(session), m_events(events) {}

    void onSessionStatusChanged(ZelSessionStatus status) override {
        if (status == TradingSessionRequested) {
            // Called on the login thread, which waits for the answer.
            m_session->setTradingSession(velqor::sim::SimulatorSessions::kDemoSubID, "");
        }
        m_events.setStatus(status);
    }
    void onLoginFailed(const char* error) override {
        std::fprintf(stderr, "login failed: %s\n", error);
        m_events.setFailed();
    }

private:
    IZelSession* m_session;  // not counted: main owns the session
    Events& m_events;
};

class ResponseListener final : public TThreadSafeAddRefImpl<IZelResponseListener> {
public:
    explicit ResponseListener(Events& events) : m_events(events) {}

    void onRequestCompleted(const char* requestID, IZelResponse* response) override {
        m_events.answer(requestID, response);
    }
    void onRequestFailed(const char* requestID, const char* error) override {
        std::fprintf(stderr, "request %s failed: %s\n", requestID, error);
        m_events.setFailed();
    }
    void onTablesUpdates(IZelResponse*) override {}

private:
    Events& m_events;
};

// Asks for the accounts table and prints it; the number of accounts, or -1.
int printAccounts(IZelSession* session, Events& events) {
    IZelRequestFactory* requests = session->getRequestFactory();
    IZelRequest* request = requests != nullptr ? requests->createRefreshTableRequest(Accounts) : nullptr;
    if (requests != nullptr) {
        requests->release();
    }
    if (request == nullptr) {
        return -1;
    }
    events.await(request->getRequestID());
    session->sendRequest(request);
    request->release();

    int count = -1;
    IZelResponse* response = events.waitForResponse();
    IZelResponseReaderFactory* readers = session->getResponseReaderFactory();
    IZelAccountsTableResponseReader* accounts =
        response != nullptr && readers != nullptr ? readers->createAccountsTableReader(response) : nullptr;
    if (accounts != nullptr) {
        count = accounts->size();
        for (int i = 0; i < count; ++i) {
            if (IZelAccountRow* account = accounts->getRow(i)) {
                std::printf("account %s balance %.2f\n", account->getAccountID(), account->getBalance());
                account->release();
            }
        }
        accounts->release();
    }
    if (readers != nullptr) {
        readers->release();
    }
    if (response != nullptr) {
        response->release();
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string("api_ver.") + argv[1] != sz_trenlink_api_version) {
        std::fprintf(stderr, "library version %s, expected %s\n", sz_trenlink_api_version, argv[1]);
        return 1;
    }

    velqor::sim::SimulatorSettings settings;
    settings.priceInterval = std::chrono::milliseconds(0);  // prices stay still
    auto server = velqor::sim::SimulatedServer::create(settings);

    IZelSession* session = CZelTransport::createSession();
    int accounts = -1;
    {
        Events events;
        StatusListener status(session, events);
        ResponseListener responses(events);
        session->subscribeSessionStatus(&status);
        session->subscribeResponse(&responses);
        session->login(settings.user.c_str(), settings.password.c_str(), settings.url.c_str(), "Demo");
        if (events.waitForStatus(IZelSessionStatus::Connected)) {
            accounts = printAccounts(session, events);
            session->logout();
            if (!events.waitForStatus(IZelSessionStatus::Disconnected)) {
                accounts = -1;
            }
        }
        session->unsubscribeResponse(&responses);
        session->unsubscribeSessionStatus(&status);
    }
    session->release();
    server->unregister();

    std::printf("%s: %d account(s)\n", sz_trenlink_api_version, accounts);
    return accounts > 0 ? 0 : 1;
}
