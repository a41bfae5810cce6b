/*
 * Checks what kwire sessions promise about deliveries while other threads push, send and close.
 * Each test logs in to a ScriptedServer of its own and pushes numbered messages from the server's
 * side of the connection; the session passes them to its listeners on a delivery thread. The
 * listeners count calls and references, which shows whether a callback came late or a reference
 * was kept. Listeners are locals of the tests, so a session must be freed, or the listener
 * unsubscribed, before they go.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RecordingListener.h"
#include "kwire/Diagnostics.h"
#include "kwire/kwire.h"
#include "kwire/server/ScriptedServer.h"

using kwire::OwnedMessage;
using kwire::OwnedUserSession;
using kwire::ScriptedConnection;
using kwire::ScriptedServer;

namespace {

class Delivery : public ::testing::Test {
protected:
    void SetUp() override {
        // Built from the test's name, so that each test registers a server under its own address.
        m_url = std::string("test://concurrency/") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server = ScriptedServer::create(m_url);
        server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    }
    void TearDown() override {
        kwire::unregisterServer(m_url);
        // Waits so that no delivery thread of this test is still running when the next one starts.
        EXPECT_TRUE(kwire::waitForDeliveryThreadsToEnd(kwire::kDefaultWait));
    }

    // Takes the steps in the order they depend on each other: the descriptor brings the list of
    // trading sessions, one of them is chosen, then the login uses it. The caller owns the result
    // and has to free it, directly or through an OwnedUserSession.
    IUserSession* loggedIn() const {
        IUserSession* session =
            ConnectionManagerEx::createUserSession(m_url.c_str(), "Demo", "u", "p", "Trennix");
        EXPECT_EQ(session->loadStationDescriptor(), 1);
        // The first entry is the one that SetUp() added.
        session->setTradingSessionDesc(session->getTradingSessionDescs()[0]);
        EXPECT_EQ(session->login("EXTRA=3"), 1);
        return session;
    }

    static OwnedMessage numbered(int pusher, int sequence) {
        OwnedMessage m(kwire::messageFactory()->createMessage("server", IFixDefs::MSGTYPE_MOXMESSAGE));
        m->setInt("pusher", pusher);
        m->setInt("sequence", sequence);
        return m;
    }

    std::shared_ptr<ScriptedServer> server;

private:
    std::string m_url;
};

// Counts its calls and notices any call that starts after it was told the session is closed.
class ClosingWatch : public IUserMessageListener, public IUserSessionStatusListener {
public:
    int addRef() override { return ++refs; }
    int release() override { return --refs; }
    void update(IUserSession* s, IMessage*) override { onCall(s); }
    void update(IUserSession* s, ISessionStatus*) override { onCall(s); }

    // The closed flag is read before anything else, so a call counts as late only if the flag was
    // already set when it began. The lock is released before close(), which may take its time.
    void onCall(IUserSession* s) {
        if (closed.load()) {
            lateCalls.fetch_add(1);
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++calls;
            changed.notify_all();
        }
        // Closes the session from within its own callback, where close() cannot wait for that
        // callback to end.
        if (closeInside.load()) {
            s->close();
        }
    }
    bool waitForCalls(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, kwire::kDefaultWait, [&] { return calls >= count; });
    }

    // Only counted: the test owns the watch, and reaching 0 deletes nothing.
    std::atomic<int> refs{0};
    std::atomic<bool> closed{false};
    std::atomic<bool> closeInside{false};
    std::atomic<int> lateCalls{0};
    std::mutex mutex;
    std::condition_variable changed;
    // Guarded by mutex.
    int calls = 0;
};

}  // namespace

TEST_F(Delivery, CloseWaitsForTheCallbackInProgress) {
    IUserSession* session = loggedIn();
    std::mutex m;
    std::condition_variable cv;
    bool entered = false;
    bool closing = false;
    std::atomic<bool> finished{false};
    RecordingListener listener;
    // Stays inside the callback until the test sets closing, and sets finished as its last step.
    // If close() returned too early, finished could still be false.
    listener.onEach([&](IUserSession*) {
        std::unique_lock<std::mutex> lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return closing; });
        finished = true;
    });
    session->subscribeMessageListener(&listener);
    server->waitForConnection(0)->push(*numbered(0, 0));
    {
        std::unique_lock<std::mutex> lock(m);
        // Makes sure that the callback has been entered; otherwise close() might find nothing to
        // wait for.
        ASSERT_TRUE(cv.wait_for(lock, kwire::kDefaultWait, [&] { return entered; }));
        closing = true;
        cv.notify_all();
    }
    session->close();
    EXPECT_TRUE(finished.load());
    ConnectionManagerEx::freeObject(session);
    EXPECT_EQ(listener.refs(), 0);
}

TEST_F(Delivery, NoCallbackStartsOnceCloseHasReturned) {
    enum Ending { Close, BeginThenClose, FreeOnly, CloseInsideCallback };
    for (int round = 0; round < 60; ++round) {
        // Sixty rounds give each ending 15 turns. The number of calls waited for runs from 1 to 7,
        // so the pairs vary: round 9 uses BeginThenClose after 3 calls.
        const Ending ending = static_cast<Ending>(round % 4);
        SCOPED_TRACE(round);
        IUserSession* session = loggedIn();
        ClosingWatch watch;
        session->subscribeMessageListener(&watch);
        session->subscribeStatusListener(&watch);
        // The server lives through all rounds and each round logs in once, so the round number is
        // the index of its connection.
        std::shared_ptr<ScriptedConnection> connection = server->waitForConnection(static_cast<size_t>(round));
        ASSERT_NE(connection, nullptr);
        std::thread pusher([&] {
            for (int i = 0;; ++i) {
                // Every third step, starting with the first, reports a lost connection instead of
                // pushing, so both kinds of callback occur. A false result means the session is
                // closed and ends the thread.
                const bool pushed = i % 3 ? connection->push(*numbered(0, i)) : connection->connectionLost();
                if (!pushed) {
                    return;
                }
            }
        });
        ASSERT_TRUE(watch.waitForCalls(1 + round % 7));
        switch (ending) {
            case Close:
                session->close();
                break;
            case BeginThenClose:
                session->beginClose(1);
                session->close();
                break;
            case FreeOnly:
                break;
            case CloseInsideCallback:
                watch.closeInside = true;
                connection->waitDelivered();  // returns once the closing callback has returned
                session->close();
                break;
        }
        // With FreeOnly nothing has closed the session yet, so callbacks may still start until
        // freeObject() returns.
        if (ending != FreeOnly) {
            watch.closed = true;
        }
        ConnectionManagerEx::freeObject(session);
        watch.closed = true;
        // The pusher may still be trying to push after the session was freed. Joining it first
        // makes sure that lateCalls covers those attempts.
        pusher.join();
        EXPECT_EQ(watch.lateCalls.load(), 0);
        EXPECT_EQ(watch.refs.load(), 0);
    }
}

TEST_F(Delivery, EachPushersOrderIsKept) {
    constexpr int kPushers = 4;
    constexpr int kEach = 300;
    OwnedUserSession session(loggedIn());
    // Holds the next sequence number expected from each pusher. It has no lock, so it relies on
    // the callbacks of one session not overlapping.
    std::vector<int> next(kPushers, 0);
    std::atomic<int> outOfOrder{0};
    std::atomic<int> delivered{0};
    class Checker : public IUserMessageListener {
    public:
        Checker(std::vector<int>& n, std::atomic<int>& bad, std::atomic<int>& count)
            : m_next(n), m_bad(bad), m_count(count) {}
        // Does no counting: the checker is a local and is unsubscribed at the end of the test.
        int addRef() override { return 1; }
        int release() override { return 1; }
        void update(IUserSession*, IMessage* m) override {
            int& expected = m_next[static_cast<size_t>(m->getInt("pusher"))];
            if (m->getInt("sequence") != expected) {
                ++m_bad;
            }
            // Continues from the number received, so one gap counts once: with 0, 1, 3, 4 only the
            // 3 is wrong.
            expected = m->getInt("sequence") + 1;
            ++m_count;
        }

    private:
        std::vector<int>& m_next;
        std::atomic<int>& m_bad;
        std::atomic<int>& m_count;
    } checker(next, outOfOrder, delivered);
    session->subscribeMessageListener(&checker);
    std::shared_ptr<ScriptedConnection> connection = server->waitForConnection(0);
    std::vector<std::thread> pushers;
    for (int p = 0; p < kPushers; ++p) {
        // Takes p by value because the loop changes it while the threads run.
        pushers.emplace_back([&connection, p] {
            for (int i = 0; i < kEach; ++i) {
                connection->push(*numbered(p, i));
            }
        });
    }
    for (std::thread& t : pushers) {
        t.join();
    }
    // All pushes are done once the threads are joined, so this waits for the full 4 * 300 = 1200
    // deliveries.
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(delivered.load(), kPushers * kEach);
    EXPECT_EQ(outOfOrder.load(), 0);
    // The checker was declared after the session and is destroyed before it, so the session must
    // let go of it here.
    session->unsubscribeMessageListener(&checker);
}

TEST_F(Delivery, ConcurrentSendersAllGetTheirAnswers) {
    // Sends each request straight back, so 4 senders with 100 messages each cause 400 callbacks.
    server->setMessageHandler([](ScriptedConnection& c, const IMessage& request) { c.push(request); });
    // Declared before the session so that it outlives it.
    ClosingWatch watch;
    OwnedUserSession session(loggedIn());
    session->subscribeMessageListener(&watch);
    std::vector<std::thread> senders;
    for (int s = 0; s < 4; ++s) {
        senders.emplace_back([&session, s] {
            for (int i = 0; i < 100; ++i) {
                EXPECT_EQ(session->sendMessage(numbered(s, i).get()), 1);
            }
        });
    }
    for (std::thread& t : senders) {
        t.join();
    }
    EXPECT_TRUE(watch.waitForCalls(400));
    EXPECT_EQ(server->waitForConnection(0)->receivedCount(), 400u);
    // Frees the session first, as it holds references to the watch until then.
    session.reset();
    EXPECT_EQ(watch.refs.load(), 0);
}

// A price session's status callback closes the trade session (which is busy delivering) and then
// itself, as a lost price connection does in the main library.
TEST_F(Delivery, ASessionMayCloseAnotherFromItsDeliveryThread) {
    // The order of the logins decides the indexes used below: trade is connection 0, price is
    // connection 1.
    IUserSession* trade = loggedIn();
    IUserSession* price = loggedIn();
    ClosingWatch tradeWatch;
    trade->subscribeMessageListener(&tradeWatch);
    RecordingListener priceListener;
    std::atomic<bool> done{false};
    // Runs on the price session's delivery thread. Closing trade can wait for its callback on
    // another thread, but closing self happens inside self's own callback and must return without
    // waiting for it.
    priceListener.onEach([&](IUserSession* self) {
        trade->beginClose(1);
        trade->close();
        ConnectionManagerEx::freeObject(trade);
        self->close();
        ConnectionManagerEx::freeObject(self);
        done = true;
    });
    price->subscribeStatusListener(&priceListener);
    std::shared_ptr<ScriptedConnection> tradeConnection = server->waitForConnection(0);
    std::shared_ptr<ScriptedConnection> priceConnection = server->waitForConnection(1);
    std::thread pusher([&] {
        for (int i = 0; tradeConnection->push(*numbered(0, i)); ++i) {
        }
    });
    // Makes sure that the trade session is busy delivering when it gets closed.
    ASSERT_TRUE(tradeWatch.waitForCalls(5));
    priceConnection->expired();
    pusher.join();  // ends once the trade session is closed
    // The callback uses locals of this test by reference, so it has to be over before they are
    // checked and destroyed.
    EXPECT_TRUE(kwire::waitForDeliveryThreadsToEnd(kwire::kDefaultWait));
    EXPECT_TRUE(done.load());
    EXPECT_EQ(tradeWatch.refs.load(), 0);
    EXPECT_EQ(priceListener.refs(), 0);
}
