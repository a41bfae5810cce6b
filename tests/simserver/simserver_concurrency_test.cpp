#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "SimClient.h"

// The price thread of the simulated server racing clients that come and go, order commands,
// start and stop, and the server's destruction: nothing crashes or races, and once the server
// is gone nothing more is pushed on its own.

namespace {

using sim_test::Client;
using velqor::sim::SimulatedServer;
using velqor::sim::SimulatorSettings;

SimulatorSettings fastSettings() {
    SimulatorSettings settings;
    settings.url = sim_test::testUrl("sim://concurrency/");
    settings.priceInterval = std::chrono::milliseconds(1);
    return settings;
}

TEST(SimServerConcurrency, PricePushesRaceClientsCommandsAndStartStop) {
    const SimulatorSettings settings = fastSettings();
    auto server = SimulatedServer::create(settings);
    server->start();

    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 8; ++round) {
                Client client(settings.url, settings.user, settings.password);
                ASSERT_EQ(client.login("D1", sim_test::kLoginExtra), 1);
                const std::string id = "T" + std::to_string(t) + "-" + std::to_string(round);
                auto answer = client.request(sim_test::moxRequest(
                    id, "34",
                    {{"Stage", "O"}, {"OfferID", std::to_string(1 + t)}, {"AcctID", "1001"},
                     {"BuySell", round % 2 ? "B" : "S"}, {"Quantity", "1000"}}));
                ASSERT_TRUE(answer);
                EXPECT_EQ(answer->text.substr(0, 2), "0;");
                client.inbox.waitForUpdates(1);
                // The session is freed here, while prices are being pushed to it.
            }
        });
    }
    threads.emplace_back([&] {
        while (!done) {
            server->publishPrices();
            std::this_thread::yield();
        }
    });
    // Two threads switching the price thread on and off: a start racing a stop must neither
    // revive the thread being stopped nor leave one running unjoined.
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 50 && !done; ++i) {
                server->stop();
                server->start();
            }
        });
    }
    for (int t = 0; t < 3; ++t) {
        threads[static_cast<size_t>(t)].join();
    }
    done = true;
    for (size_t t = 3; t < threads.size(); ++t) {
        threads[t].join();
    }
    EXPECT_EQ(server->broker().tradeIDs().size(), 24u);
    EXPECT_GT(server->publishedSteps(), 0u);
    server->stop();
    EXPECT_FALSE(server->isRunning());
    server->unregister();
}

TEST(SimServerConcurrency, DestructionEndsThePushesWhileClientsStayConnected) {
    const SimulatorSettings settings = fastSettings();
    auto server = SimulatedServer::create(settings);
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<Client>(settings.url, settings.user, settings.password));
        ASSERT_EQ(clients.back()->login("D1", ""), 1);
    }
    server->start();
    for (auto& client : clients) {
        ASSERT_TRUE(client->inbox.waitForUpdates(3));
    }

    // Destroyed while its thread pushes to connected clients, which one client is leaving.
    std::thread leaving([&] { clients[0].reset(); });
    server->unregister();
    server.reset();
    leaving.join();

    for (size_t i = 1; i < clients.size(); ++i) {
        clients[i]->flush();
    }
    std::vector<size_t> counts;
    for (size_t i = 1; i < clients.size(); ++i) {
        counts.push_back(clients[i]->inbox.size());
    }
    // Many price intervals later nothing more has arrived.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    for (size_t i = 1; i < clients.size(); ++i) {
        clients[i]->flush();
        EXPECT_EQ(clients[i]->inbox.size(), counts[i - 1]);
    }

    // The sessions outlive the server and are still answered.
    auto answer = clients[1]->request(sim_test::moxRequest("after", "5"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text.substr(0, 2), "0;");
}

}  // namespace
