#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "PriceFeedFixture.h"

// Price-feed logins racing the application's logout and the trade connection's losses and
// reconnections, at every point of the price-feed login. Run under ThreadSanitizer as well.

using Races = pricefeed_test::PriceFeedTest;

namespace {

constexpr int kRounds = 20;

// Whether journal ends as a connection ends: Disconnected, and no Connected after the last
// Disconnecting or SessionLost.
bool endsDisconnected(const Journal& journal) {
    if (journal.empty() || journal.back() != "status 0") {
        return false;
    }
    for (auto entry = journal.rbegin(); entry != journal.rend(); ++entry) {
        if (*entry == "status 5" || *entry == "status 6" || entry->rfind("failed:", 0) == 0) {
            return true;
        }
        if (*entry == "status 3") {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST_F(Races, LogoutsAndLossesRacingThePriceLogin) {
    // The price server answers after a delay that moves through the rounds, so that the
    // application's call lands before, during and after the price-feed login.
    std::atomic<int> delayMicros{0};
    const kwire::LoginAnswer trade = tradeAnswer;
    server->setLoginHandler([&, trade](kwire::ScriptedConnection&, const kwire::LoginRequest& r) {
        if (r.kind == kwire::LoginRequest::Trade) {
            return trade;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros.load()));
        return kwire::LoginAnswer();
    });
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        delayMicros = (round % 5) * 400;
        const size_t before = server->connectionCount();
        login();
        auto tradeConnection = server->waitForConnection(before);
        ASSERT_NE(tradeConnection, nullptr);
        // From the price server's connection on, the trade desk is built and the price-feed
        // login runs: the call below lands during it or after it.
        ASSERT_NE(server->waitForConnection(before + 1), nullptr);
        std::this_thread::sleep_for(std::chrono::microseconds((round % 4) * 300));
        switch (round % 3) {
            case 0:
                session->logout();
                break;
            case 1:
                tradeConnection->expired();
                ASSERT_TRUE(listener.waitForLast("status 0"));
                break;
            case 2:
                // A trade reconnection during the price login: the login completes through the
                // reconnection, then ends with a logout.
                tradeConnection->connectionLost();
                tradeConnection->loggedInAgain();
                tradeConnection->waitDelivered();
                ASSERT_TRUE(listener.waitForLast("status 3"));
                session->logout();
                break;
        }
        ASSERT_TRUE(endsDisconnected(listener.journal()));
    }
}

TEST_F(Races, PriceStatusReportsRacingTheApplicationsCalls) {
    for (int round = 0; round < kRounds / 2; ++round) {
        SCOPED_TRACE(round);
        const size_t before = server->connectionCount();
        login();
        ASSERT_TRUE(listener.waitForLast("status 3"));
        auto priceConnection = server->waitForConnection(before + 1);
        ASSERT_NE(priceConnection, nullptr);
        std::atomic<bool> stop{false};
        std::thread application([&] {
            while (!stop.load()) {
                if (IZelRequestFactory* requests = session->getRequestFactory()) {
                    requests->release();
                }
                if (IZelResponseReaderFactory* readers = session->getResponseReaderFactory()) {
                    readers->release();
                }
                if (IZelLoginRules* rules = session->getLoginRules()) {
                    rules->release();
                }
            }
        });
        for (int i = 0; i < 5; ++i) {
            priceConnection->connectionLost();
            priceConnection->loggedInAgain();
        }
        if (round % 2 == 0) {
            priceConnection->connectionLost();
            priceConnection->reloginFailed();
        } else {
            priceConnection->expired();
        }
        const bool ended = listener.waitForLast("status 0");
        stop = true;
        application.join();
        ASSERT_TRUE(ended);
        ASSERT_TRUE(endsDisconnected(listener.journal()));
    }
}
