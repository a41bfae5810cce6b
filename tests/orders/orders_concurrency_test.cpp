#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/Owned.h"
#include "kwire/TradingSessionDesc.h"
#include "kwire/server/ScriptedServer.h"
#include "protocol/mox/MoxRequestFactory.h"
#include "session/base/RefPtr.h"
#include "session/requests/OrderRequestHelper.h"
#include "session/requests/ValueMap.h"

namespace {

using Clock = std::chrono::steady_clock;

class OrdersConcurrency : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_url = std::string("test://orders/") + info->name();
        m_server = kwire::ScriptedServer::create(m_url);
        m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
        m_session = m_server->openClientSession(0);
        ASSERT_NE(m_session, nullptr);
        m_liveIds = kwire::requestIdCounts().live;
    }
    void TearDown() override {
        EXPECT_EQ(kwire::requestIdCounts().live, m_liveIds) << "leaked request ids";
        m_session.reset();
        kwire::unregisterServer(m_url);
    }

    static RefPtr<ValueMap> deleteOrder(const char* id) {
        auto map = RefPtr<ValueMap>::adopt(new ValueMap());
        map->setString(Command, "DeleteOrder");
        if (id != nullptr) {
            map->setString(OrderID, id);
        }
        return map;
    }

    std::string m_url;
    std::shared_ptr<kwire::ScriptedServer> m_server;
    kwire::OwnedUserSession m_session;
    int64_t m_liveIds = 0;
};

// The session closes while application threads build requests: once resetSession has returned
// no build touches the user session, which may then be freed at once.
TEST_F(OrdersConcurrency, ResetWaitsForBuildsInProgressAndLaterBuildsGiveNull) {
    auto factory = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(m_session.get()));
    constexpr int kThreads = 4;
    std::atomic<int> built{0};
    std::vector<std::thread> builders;
    for (int t = 0; t < kThreads; ++t) {
        builders.emplace_back([&factory, &built, t] {
            auto map = deleteOrder("O-1");
            for (;;) {
                // Each thread builds on its own; order requests share the last error, so only
                // one thread builds those.
                auto refresh = RefPtr<IZelRequest>::adopt(factory->createRefreshTableRequest(Offers));
                if (!refresh) {
                    return;
                }
                if (t == 0) {
                    RefPtr<IZelRequest>::adopt(factory->createOrderRequest(map.get()));
                }
                built.fetch_add(1);
            }
        });
    }
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (built.load() < 200 * kThreads && Clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_GE(built.load(), 200 * kThreads);
    factory->resetSession();
    m_session.reset();  // freed while the builders may still be inside the factory
    for (std::thread& builder : builders) {
        builder.join();
    }
    EXPECT_FALSE(factory->isSessionValid());
}

// Every MOX factory registers the parameters' user names again while other threads' refusals
// quote them.
TEST_F(OrdersConcurrency, FactoriesMadeWhileOthersRefuseOrders) {
    auto factory = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(m_session.get()));
    std::latch start(3);
    std::thread maker([&] {
        start.arrive_and_wait();
        for (int i = 0; i < 300; ++i) {
            RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(m_session.get()));
        }
    });
    std::thread refuser([&] {
        start.arrive_and_wait();
        auto map = deleteOrder(nullptr);
        for (int i = 0; i < 300; ++i) {
            EXPECT_EQ(factory->createOrderRequest(map.get()), nullptr);
            EXPECT_STREQ(factory->getLastError(), "The required parameter 'OrderID' must be specified");
        }
    });
    start.arrive_and_wait();
    maker.join();
    refuser.join();
}

// Threads that use the rules first at the same moment all receive the one helper.
TEST_F(OrdersConcurrency, ConcurrentFirstUseCreatesOneHelper) {
    OrderRequestHelper::destroy();
    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<OrderRequestHelper*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            seen[t] = OrderRequestHelper::getInst();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (OrderRequestHelper* helper : seen) {
        EXPECT_EQ(helper, seen[0]);
    }
    initOrderRequest();  // the fresh helper gets the rules again
    EXPECT_NE(OrderRequestHelper::getInst()->getOrderParams("DeleteOrder"), nullptr);
}

}  // namespace
