#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../login/Connection.h"
#include "../login/LoginJournal.h"
#include "../support/SharedCpu.h"
#include "DeskFixtures.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/server/ScriptedServer.h"
#include "velqor2.h"

// A login whose desk is built from requests fails when the server rejects one of them; the
// failure and Disconnected are reported from inside the delivery of that reject. The application
// reacts on its own thread the moment it hears Disconnected (releases the session, or logs in
// again) while the delivering thread has lost the CPU: the rest of that delivery must not touch
// what the application's reaction frees or builds. Run under the sanitizers as well.

namespace {

constexpr int kRounds = 20;

// Answers every request of a login: with a reject while rejecting is set, else with the text of
// the command's initial message, held back until release() while holding is set.
class DeskServer {
public:
    explicit DeskServer(const std::string& url) : m_server(kwire::ScriptedServer::create(url)) {
        m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
        kwire::LoginAnswer answer;
        answer.sessionParameters = {{"TransportProvider", "MOX"}};
        answer.initMessages = {{"3", desk_test::properties()}};  // the others are asked for
        m_server->setLoginAnswer(answer);
        m_server->setMessageHandler([this](kwire::ScriptedConnection& connection,
                                           const IMessage& request) {
            const char* command = request.getString(IFixDefs::FLDTAG_VRAXCOMMANDID);
            const char* id = request.getString(IFixDefs::FLDTAG_TESTREQID);
            if (command == nullptr || id == nullptr) {
                return;
            }
            if (rejecting.load()) {
                connection.push(*wire::reject(id, "not today"));
                return;
            }
            const auto texts = desk_test::initialMessages();
            const auto found = texts.find(command);
            auto answer = wire::reply(id, found != texts.end() ? found->second : "0;\n");
            std::lock_guard<std::mutex> lock(m_heldLock);
            if (m_holding) {
                m_held.emplace_back(&connection, std::move(answer));
            } else {
                connection.push(*answer);
            }
        });
    }

    // Holds the answers back from now on.
    void hold() {
        std::lock_guard<std::mutex> lock(m_heldLock);
        m_holding = true;
    }
    // Sends the answers held back, and answers at once from now on.
    void release() {
        std::lock_guard<std::mutex> lock(m_heldLock);
        m_holding = false;
        for (auto& [connection, answer] : m_held) {
            connection->push(*answer);
        }
        m_held.clear();
    }

    kwire::ScriptedServer& scripted() { return *m_server; }

    std::atomic<bool> rejecting{true};

private:
    std::shared_ptr<kwire::ScriptedServer> m_server;
    std::mutex m_heldLock;
    bool m_holding = false;
    std::vector<std::pair<kwire::ScriptedConnection*, kwire::OwnedMessage>> m_held;
};

// Counts the Disconnected statuses; the one that follows a failed login (reported on the
// delivering thread) first makes that thread give way, before the test thread hears of it.
class GivingWayListener : public JournalStatusListener {
public:
    explicit GivingWayListener(const shared_cpu::Pinned& cpu) : m_cpu(cpu) {
        onStatus = [this](ZelSessionStatus status) {
            if (status != Disconnected) {
                return;
            }
            if (m_failed.exchange(false)) {
                m_cpu.giveWay();
            }
            {
                std::lock_guard<std::mutex> lock(m_lock);
                ++m_disconnected;
            }
            m_changed.notify_all();
        };
    }

    void onLoginFailed(const char* error) override {
        m_failed = true;
        JournalStatusListener::onLoginFailed(error);
    }

    bool waitForDisconnected(int count) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, kwire::kDefaultWait,
                                  [&] { return m_disconnected >= count; });
    }

private:
    const shared_cpu::Pinned& m_cpu;
    std::atomic<bool> m_failed{false};
    std::mutex m_lock;
    std::condition_variable m_changed;
    int m_disconnected = 0;
};

std::string testUrl() {
    return std::string("test://desk-races/") +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

}  // namespace

// The application releases its session from its own thread as soon as it hears Disconnected
// after the rejected initial request; the session goes only once the delivery has left it.
TEST(DeskRaces, ReleasingTheSessionTheMomentDisconnectedIsHeard) {
    const std::string url = testUrl();
    DeskServer server(url);
    const shared_cpu::Pinned cpu;
    // Outlives every session of the test: a delivery still in its callback holds it.
    GivingWayListener listener(cpu);
    for (int round = 1; round <= kRounds; ++round) {
        IZelSession* session = CZelTransport::createSession();
        session->subscribeSessionStatus(&listener);
        session->login("trader", "secret", url.c_str(), "Demo");
        ASSERT_TRUE(listener.waitForDisconnected(round)) << "round " << round;
        session->release();
    }
    kwire::unregisterServer(url);
}

// The application logs in again from its own thread as soon as it hears Disconnected: the new
// login builds its desk from requests too, and completes, whatever the old delivery still does.
// Its answers are held back until the old delivery has ended, so that the old delivery's last
// steps run while the new login waits for them.
TEST(DeskRaces, LoggingInAgainTheMomentDisconnectedIsHeard) {
    const std::string url = testUrl();
    DeskServer server(url);
    const shared_cpu::Pinned cpu;
    GivingWayListener listener(cpu);
    IZelSession* session = CZelTransport::createSession();
    session->subscribeSessionStatus(&listener);
    for (int round = 1; round <= kRounds; ++round) {
        server.rejecting = true;
        session->login("trader", "secret", url.c_str(), "Demo");
        ASSERT_TRUE(listener.waitForDisconnected(2 * round - 1)) << "round " << round;
        server.rejecting = false;
        server.hold();
        session->login("trader", "secret", url.c_str(), "Demo");
        const auto connection = server.scripted().waitForConnection(2 * round - 1);
        ASSERT_NE(connection, nullptr) << "round " << round;
        ASSERT_TRUE(connection->waitForReceived(2)) << "round " << round;
        // The failed login's delivery thread ends once its delivery has returned.
        for (int wait = 0; kwire::runningDeliveryThreads() > 1 && wait < 2000; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        server.release();
        ASSERT_TRUE(listener.waitForLast("status 3")) << "round " << round;
        session->logout();
        ASSERT_TRUE(listener.waitForDisconnected(2 * round)) << "round " << round;
    }
    session->unsubscribeSessionStatus(&listener);
    session->release();
    kwire::unregisterServer(url);
}

namespace {

// Runs body on a thread of its own and tells whether it returned within the deadline. A body that
// hangs (a deadlock) cannot be cleaned up after: the test program ends at once with a failure.
void expectReturnsWithin(std::chrono::milliseconds deadline, const std::string& what,
                         std::function<void()> body) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> returned = done->get_future();
    std::thread([body = std::move(body), done] {
        body();
        done->set_value();
    }).detach();
    if (returned.wait_for(deadline) != std::future_status::ready) {
        std::fprintf(stderr, "%s did not return: deadlock\n", what.c_str());
        std::fflush(stderr);
        std::_Exit(1);
    }
}

// Answers every request; calls back on the delivering thread.
class ReplyListener : public IZelResponseListener {
public:
    int addRef() override { return 2; }
    int release() override { return 1; }
    std::function<void()> onReply;
    void onRequestCompleted(const char* /*requestID*/, IZelResponse* /*response*/) override {
        if (onReply) {
            onReply();
        }
    }
    void onRequestFailed(const char* /*requestID*/, const char* /*error*/) override {}
    void onTablesUpdates(IZelResponse* /*data*/) override {}
};

}  // namespace

// A reply's listener logs out while the application's thread is logging out: the second logout
// returns at once (the first one waits for that very delivery to end), and the first one
// completes.
TEST(DeskRaces, ALogoutFromAReplyWhileAnotherThreadLogsOutReturnsAtOnce) {
    const std::string url = testUrl();
    DeskServer server(url);
    server.rejecting = false;
    JournalStatusListener status;
    ReplyListener replies;
    IZelSession* session = CZelTransport::createSession();
    session->subscribeSessionStatus(&status);
    session->subscribeResponse(&replies);
    session->login("trader", "secret", url.c_str(), "Demo");
    ASSERT_TRUE(status.waitForLast("status 3"));
    const auto connection = server.scripted().waitForConnection(0);
    ASSERT_NE(connection, nullptr);

    std::promise<void> inReply;
    std::atomic<bool> first{true};
    std::atomic<bool> innerReturned{false};
    replies.onReply = [&] {
        if (!first.exchange(false)) {
            return;
        }
        inReply.set_value();
        // The other thread's logout has begun closing the connection, and now waits for this
        // delivery.
        ASSERT_TRUE(connection->waitForClose());
        session->logout();
        innerReturned = true;
    };
    IZelRequestFactory* factory = session->getRequestFactory();
    ASSERT_NE(factory, nullptr);
    IZelRequest* request = factory->createRefreshTableRequest(Offers);
    ASSERT_NE(request, nullptr);
    session->sendRequest(request);
    request->release();
    factory->release();
    inReply.get_future().wait();

    expectReturnsWithin(std::chrono::seconds(10), "logout", [&] { session->logout(); });
    EXPECT_TRUE(innerReturned.load());
    EXPECT_EQ(status.journal(), (Journal{"status 1", "status 3", "status 5", "status 0"}));
    session->unsubscribeResponse(&replies);
    session->unsubscribeSessionStatus(&status);
    session->release();
    kwire::unregisterServer(url);
}

// The application asks for report URLs on its own thread while the connection is lost for good;
// the lost trade session is freed meanwhile on the messaging thread, and the report URL reads
// nothing of it after that. The asking thread gives way on a shared CPU, so that the loss runs
// to its end between any two of its steps.
TEST(DeskRaces, ReportUrlsAskedForWhileTheConnectionIsLost) {
    const std::string url = testUrl();
    DeskServer server(url);
    server.rejecting = false;
    const shared_cpu::Pinned cpu;
    JournalStatusListener status;
    IZelSession* session = CZelTransport::createSession();
    session->subscribeSessionStatus(&status);
    std::atomic<bool> stop{false};
    std::atomic<bool> connected{false};
    std::thread reports([&] {
        cpu.giveWay();
        char buffer[512];
        while (!stop.load()) {
            if (connected.load()) {
                session->getReportURL(buffer, sizeof buffer, nullptr, 0.0, 0.0, nullptr, nullptr,
                                      nullptr, 0);
            }
        }
    });
    for (int round = 0; round < 10 * kRounds; ++round) {
        session->login("trader", "secret", url.c_str(), "Demo");
        ASSERT_TRUE(status.waitForLast("status 3")) << "round " << round;
        const auto connection = server.scripted().waitForConnection(round);
        ASSERT_NE(connection, nullptr);
        connected = true;
        // Let the asking thread into its loop before the loss is reported.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        connection->expired();
        ASSERT_TRUE(status.waitForLast("status 0")) << "round " << round;
        connected = false;
    }
    stop = true;
    reports.join();
    session->unsubscribeSessionStatus(&status);
    session->release();
    kwire::unregisterServer(url);
}

// The connection is reported lost for good while the application's thread is logging out: the
// loss's delivery does not wait for the logout's closing, which waits for that delivery, and the
// session ends Disconnected.
TEST(DeskRaces, ALossReportedWhileAnotherThreadLogsOutDoesNotWaitForIt) {
    const std::string url = testUrl();
    DeskServer server(url);
    server.rejecting = false;
    JournalStatusListener status;
    IZelSession* session = CZelTransport::createSession();
    session->subscribeSessionStatus(&status);
    session->login("trader", "secret", url.c_str(), "Demo");
    ASSERT_TRUE(status.waitForLast("status 3"));
    const auto connection = server.scripted().waitForConnection(0);
    ASSERT_NE(connection, nullptr);
    // While the logout reports Disconnecting, the server reports the session expired: its
    // delivery reaches the session's status step while the logout goes on to close.
    status.onStatus = [&](IZelSessionStatus::ZelSessionStatus s) {
        if (s == IZelSessionStatus::Disconnecting) {
            connection->expired();
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    expectReturnsWithin(std::chrono::seconds(10), "logout", [&] { session->logout(); });
    ASSERT_TRUE(status.waitForLast("status 0"));
    // The loss is heard; the end is the logout's to report, once.
    EXPECT_EQ(status.journal(),
              (Journal{"status 1", "status 3", "status 5", "status 6", "status 0"}));
    status.onStatus = nullptr;
    session->unsubscribeSessionStatus(&status);
    session->release();
    kwire::unregisterServer(url);
}
