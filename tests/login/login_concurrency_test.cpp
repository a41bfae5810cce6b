#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Connection.h"

// Races between the application's threads and the messaging library's: replies delivered while
// the application logs out, a lost connection torn down while the application reads the
// session, and status changes from several threads. Run under ThreadSanitizer as well.

namespace {

using Races = ConnectionTest;

constexpr int kRounds = 15;

}  // namespace

TEST_F(Races, RepliesRacingALogout) {
    std::atomic<int> answered{0};
    std::mutex answeredLock;
    std::condition_variable answeredChanged;
    JournalResponseListener& app = listener("app");
    // Answers are counted only; what they say is checked elsewhere.
    app.onCall = [&](const char*) {
        {
            std::lock_guard<std::mutex> lock(answeredLock);
            ++answered;
        }
        answeredChanged.notify_all();
    };
    m_communicator->subscribeResponse(&app);
    answerWith([](kwire::ScriptedConnection& c, const std::string& id) {
        c.push(*wire::reply(id, "0;ok"));
    });
    std::vector<RefPtr<CommandRequest>> requests;
    for (int round = 0; round < kRounds; ++round) {
        connect();
        const int answeredBefore = answered.load();
        for (int i = 0; i < 40; ++i) {
            requests.push_back(wire::command("r" + std::to_string(round) + "-" + std::to_string(i)));
            m_communicator->sendRequest(requests.back().get());
        }
        // Every other round the logout waits for the round's first reply, so that it lands
        // among replies being delivered however slow the machine; the others log out at once.
        if (round % 2 == 0) {
            std::unique_lock<std::mutex> lock(answeredLock);
            ASSERT_TRUE(answeredChanged.wait_for(lock, kwire::kDefaultWait,
                                                 [&] { return answered.load() > answeredBefore; }));
        }
        m_communicator->logout(nullptr);
        ASSERT_EQ(m_communicator->getSessionStatus(), IZelSessionStatus::Disconnected);
        ASSERT_EQ(m_status.journal().back(), "status 0");
    }
    EXPECT_GT(answered.load(), 0);
    // Requests whose answer never came wait until the communicator goes; then every request has
    // only the test's reference left.
    m_communicator->unsubscribeSessionStatus(&m_status);
    m_communicator.reset();
    for (const auto& request : requests) {
        ASSERT_EQ(request->addRef(), 2) << request->getRequestID();
        request->release();
    }
}

TEST_F(Races, ALossRacingTheApplicationsCalls) {
    auto request = wire::command("racing");
    for (int round = 0; round < kRounds; ++round) {
        auto connection = connect();
        std::atomic<bool> stop{false};
        std::thread application([&] {
            while (!stop.load()) {
                if (IZelSessionDescriptorCollection* offered =
                        m_communicator->getTradingSessionDescriptors()) {
                    offered->release();
                }
                static_cast<void>(m_communicator->getSessionSubID());
                static_cast<void>(m_communicator->getConnection());
                m_communicator->setTradingSession("D1", "");
                m_communicator->sendRequest(request.get());
                static_cast<void>(m_communicator->getSessionStatus());
            }
        });
        connection->expired();
        const bool ended = m_status.waitForLast("status 0");
        stop = true;
        application.join();
        ASSERT_TRUE(ended);
        EXPECT_EQ(m_communicator->getTradeSession(), nullptr);
        EXPECT_TRUE(connection->waitForClose());
    }
}

// Inside each status callback the stored status is the one being heard: a change and its
// notification are one step, so listeners hear statuses in the order they were stored.
TEST_F(Races, StatusChangesFromSeveralThreadsAreHeardInTheOrderStored) {
    std::atomic<int> mismatches{0};
    std::atomic<int> heard{0};
    m_status.onStatus = [&](IZelSessionStatus::ZelSessionStatus status) {
        if (m_communicator->getSessionStatus() != status) {
            ++mismatches;
        }
        ++heard;
    };
    const IZelSessionStatus::ZelSessionStatus statuses[] = {
        IZelSessionStatus::Connecting, IZelSessionStatus::TradingSessionRequested,
        IZelSessionStatus::Reconnecting, IZelSessionStatus::PriceSessionReconnecting};
    std::vector<std::thread> threads;
    for (const auto status : statuses) {
        threads.emplace_back([this, status] {
            for (int i = 0; i < 500; ++i) {
                m_communicator->setSessionStatus(status);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(heard.load(), 2000);
    EXPECT_EQ(m_status.journal().back(),
              "status " + std::to_string(m_communicator->getSessionStatus()));
    m_status.onStatus = nullptr;
}
