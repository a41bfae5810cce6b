#pragma once

// A session logging in to a scripted server whose system properties name a price terminal, so
// that the login opens a price-feed session on the same server (the server's second connection)
// beside the trade session (its first).

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "../desk/DeskFixtures.h"
#include "../login/LoginJournal.h"
#include "kwire/Diagnostics.h"
#include "kwire/server/ScriptedServer.h"
#include "velqor2.h"

namespace pricefeed_test {

constexpr const char* kTerminal = "PX-Feed-1";
constexpr const char* kTradeSessionID = "sid-trade-7781";
constexpr int kTraderID = 4711;

// A gate the server's price-feed login waits at until the test opens it.
class Gate {
public:
    void open() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, kwire::kDefaultWait, [this] { return m_open; });
    }
    // A waiter has arrived at the gate; waitArrived waits until count have.
    void arrive() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_arrived;
        }
        m_changed.notify_all();
    }
    bool waitArrived(int count) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kwire::kDefaultWait, [&] { return m_arrived >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_arrived = 0;
};

// The initial messages of a MOX login whose properties name terminal (none for "").
inline std::vector<std::pair<std::string, std::string>> initialMessages(const std::string& terminal) {
    std::vector<std::pair<std::string, std::string>> messages;
    for (const auto& [command, text] : desk_test::initialMessages()) {
        std::string message = text;
        if (command == "3" && !terminal.empty()) {
            message += "EXT_PRICE_TERMINAL;" + terminal + ";\n";
        }
        messages.emplace_back(command, message);
    }
    return messages;
}

class PriceFeedTest : public ::testing::Test {
protected:
    void SetUp() override {
        url = std::string("test://pricefeed/") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        liveSessionsBefore = kwire::liveUserSessions();
        server = kwire::ScriptedServer::create(url);
        server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
        answerWith(kTerminal);
        session = CZelTransport::createSession();
        session->subscribeSessionStatus(&listener);
    }

    void TearDown() override {
        if (session != nullptr) {
            session->unsubscribeSessionStatus(&listener);
            session->release();
        }
        kwire::unregisterServer(url);
        // Nothing of the logins is left: every user session was freed, every thread ended.
        EXPECT_TRUE(kwire::waitForDeliveryThreadsToEnd(kwire::kDefaultWait));
        EXPECT_EQ(kwire::liveUserSessions(), liveSessionsBefore);
        EXPECT_EQ(listener.refs(), 0);
    }

    void answerWith(const std::string& terminal) {
        tradeAnswer = kwire::LoginAnswer();
        tradeAnswer.sessionID = kTradeSessionID;
        tradeAnswer.traderID = kTraderID;
        tradeAnswer.sessionParameters = {{"TransportProvider", "MOX"}};
        tradeAnswer.initMessages = initialMessages(terminal);
        server->setLoginAnswer(tradeAnswer);
    }

    // Price-feed logins wait at gate (arriving there first) and then get answer; trade logins
    // get the trade answer.
    void holdPriceLogins(Gate& gate, const kwire::LoginAnswer& answer = kwire::LoginAnswer()) {
        const kwire::LoginAnswer trade = tradeAnswer;
        server->setLoginHandler([trade, answer, &gate](kwire::ScriptedConnection&,
                                                       const kwire::LoginRequest& request) {
            if (request.kind == kwire::LoginRequest::Trade) {
                return trade;
            }
            gate.arrive();
            gate.wait();
            return answer;
        });
    }

    void login() { session->login("trader", "pw-secret", url.c_str(), "Demo"); }

    // The trade connection (the server's first) and the price-feed connection (its second).
    std::shared_ptr<kwire::ScriptedConnection> trade() { return server->waitForConnection(0); }
    std::shared_ptr<kwire::ScriptedConnection> price(size_t index = 1) {
        return server->waitForConnection(index);
    }

    std::string url;
    int liveSessionsBefore = 0;
    std::shared_ptr<kwire::ScriptedServer> server;
    kwire::LoginAnswer tradeAnswer;
    JournalStatusListener listener;
    IZelSession* session = nullptr;
};

}  // namespace pricefeed_test
