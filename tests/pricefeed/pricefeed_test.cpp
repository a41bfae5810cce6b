#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../login/Connection.h"
#include "PriceFeedFixture.h"
#include "kwire/IFixDefs.h"

// A login whose server names a price terminal opens a price-feed session on the same server and
// is Connected only once that session has opened; the price-feed session's losses, reconnections
// and failures move the session's status.

using pricefeed_test::Gate;
using pricefeed_test::kTerminal;
using pricefeed_test::kTradeSessionID;
using PriceFeed = pricefeed_test::PriceFeedTest;

TEST_F(PriceFeed, ConnectedOnlyOnceThePriceSessionHasOpened) {
    Gate gate;
    holdPriceLogins(gate);
    login();
    ASSERT_TRUE(gate.waitArrived(1));
    // The trade session is open and its desk built, but the price-feed login is still under way.
    EXPECT_EQ(listener.journal(), (Journal{"status 1"}));
    IZelRequestFactory* requests = session->getRequestFactory();
    EXPECT_EQ(requests, nullptr);
    if (requests != nullptr) {
        requests->release();
    }
    gate.open();
    ASSERT_TRUE(listener.waitForLast("status 3"));
    EXPECT_EQ(listener.journal(), (Journal{"status 1", "status 3"}));

    // The price-feed session: a second user session of the same server, for the price server.
    auto priceConnection = price();
    ASSERT_NE(priceConnection, nullptr);
    const kwire::ConnectRequest& connect = priceConnection->connectRequest();
    EXPECT_EQ(connect.textCount, 7);
    EXPECT_EQ(connect.url, url);
    EXPECT_EQ(connect.connection, kTerminal);
    EXPECT_EQ(connect.user, "PriceServer");
    EXPECT_EQ(connect.password, "");
    EXPECT_EQ(connect.pin, "");
    EXPECT_EQ(connect.applicationName, "ZEL2");
    EXPECT_EQ(connect.applicationVersion, "");
    const std::vector<kwire::LoginRequest> logins = priceConnection->logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].kind, kwire::LoginRequest::PriceFeed);
    EXPECT_EQ(logins[0].sessionID, kTradeSessionID);
    EXPECT_EQ(logins[0].subID, "D1");
    EXPECT_EQ(logins[0].traderID, "4711");
    EXPECT_EQ(logins[0].flags, 0);
    ASSERT_TRUE(logins[0].selected.has_value());
    EXPECT_STREQ(logins[0].selected->getID(), "VRAX");
    EXPECT_STREQ(logins[0].selected->getSubID(), kTerminal);
    EXPECT_STREQ(logins[0].selected->getName(), kTerminal);
    EXPECT_STREQ(logins[0].selected->getDesc(), kTerminal);

    // The trade session filters market data out, the price-feed session trading data; both
    // deliver to the session.
    auto tradeConnection = trade();
    ASSERT_FALSE(tradeConnection->channelFilters().empty());
    EXPECT_EQ(tradeConnection->channelFilters().back(), IFixDefs::CHANNEL_MARKET_DATA);
    ASSERT_FALSE(priceConnection->channelFilters().empty());
    EXPECT_EQ(priceConnection->channelFilters().back(), IFixDefs::CHANNEL_TRADING_DATA);
    EXPECT_EQ(priceConnection->link()->messageListenerCount(), 1);
    EXPECT_EQ(tradeConnection->link()->messageListenerCount(), 1);

    // Logout closes both.
    session->logout();
    EXPECT_EQ(listener.journal(), (Journal{"status 1", "status 3", "status 5", "status 0"}));
    EXPECT_TRUE(priceConnection->isClosed());
    EXPECT_TRUE(tradeConnection->isClosed());
    EXPECT_EQ(server->connectionCount(), 2u);
}

TEST_F(PriceFeed, ADeskBuiltFromRequestsConnectsOnceThePriceSessionHasOpened) {
    // Only the properties come with the login; the rest is asked for, and the price terminal is
    // read from the properties' answer.
    tradeAnswer.initMessages = {};
    server->setLoginAnswer(tradeAnswer);
    Gate gate;
    holdPriceLogins(gate);
    server->setMessageHandler([](kwire::ScriptedConnection& connection, const IMessage& request) {
        const char* command = request.getString(IFixDefs::FLDTAG_VRAXCOMMANDID);
        const char* id = request.getString(IFixDefs::FLDTAG_TESTREQID);
        if (command == nullptr || id == nullptr) {
            return;
        }
        for (const auto& [initCommand, text] : pricefeed_test::initialMessages(kTerminal)) {
            if (initCommand == command) {
                connection.push(*wire::reply(id, text));
                return;
            }
        }
        connection.push(*wire::reply(id, "0;\n"));
    });
    login();
    ASSERT_TRUE(gate.waitArrived(1));
    EXPECT_EQ(listener.journal(), (Journal{"status 1"}));
    gate.open();
    ASSERT_TRUE(listener.waitForLast("status 3"));
    EXPECT_EQ(listener.journal(), (Journal{"status 1", "status 3"}));
    // Connected moved the trade session's messages to the session's listeners.
    EXPECT_EQ(trade()->link()->messageListenerCount(), 1);
    EXPECT_EQ(price()->link()->messageListenerCount(), 1);
}

TEST_F(PriceFeed, APriceServerOfAnyProtocolConnects) {
    // The same protocol as the trade server's, none named, or one without a reader here.
    for (const char* transport : {"MOX", "", "RTMP"}) {
        SCOPED_TRACE(transport);
        kwire::LoginAnswer answer;
        if (*transport != '\0') {
            answer.sessionParameters = {{"TransportProvider", transport}};
        }
        server->setPriceFeedLoginAnswer(answer);
        login();
        ASSERT_TRUE(listener.waitForLast("status 3"));
        IZelResponseReaderFactory* readers = session->getResponseReaderFactory();
        EXPECT_NE(readers, nullptr);
        if (readers != nullptr) {
            readers->release();
        }
        session->logout();
        ASSERT_EQ(listener.journal().back(), "status 0");
    }
}

TEST_F(PriceFeed, NoPriceSessionWithoutATerminalOrInNoPricesMode) {
    struct Case {
        const char* terminal;
        ZelPriceUpdateMode mode;
    };
    for (const Case& c : {Case{"", DefaultPrices}, Case{kTerminal, NoPrices}, Case{"", NoPrices}}) {
        SCOPED_TRACE(std::string("terminal '") + c.terminal + "' mode " + std::to_string(c.mode));
        const size_t before = server->connectionCount();
        answerWith(c.terminal);
        session->setPriceUpdateMode(c.mode);
        login();
        ASSERT_TRUE(listener.waitForLast("status 3"));
        auto tradeConnection = server->waitForConnection(before);
        ASSERT_NE(tradeConnection, nullptr);
        EXPECT_EQ(server->connectionCount(), before + 1);
        // NoPrices: the trade session filters market data out; otherwise it filters nothing.
        const std::vector<int> filters = tradeConnection->channelFilters();
        if (c.mode == NoPrices) {
            ASSERT_FALSE(filters.empty());
            EXPECT_EQ(filters.back(), IFixDefs::CHANNEL_MARKET_DATA);
        } else {
            EXPECT_TRUE(filters.empty() || filters.back() == 0);
        }
        session->logout();
        ASSERT_EQ(listener.journal().back(), "status 0");
        EXPECT_EQ(server->connectionCount(), before + 1);
    }
    EXPECT_EQ(listener.journal(),
              (Journal{"status 1", "status 3", "status 5", "status 0", "status 1", "status 3",
                       "status 5", "status 0", "status 1", "status 3", "status 5", "status 0"}));
}

TEST_F(PriceFeed, PriceAndTradeReconnectionsGoThroughSevenAndFourBackToConnected) {
    login();
    ASSERT_TRUE(listener.waitForLast("status 3"));
    auto tradeConnection = trade();
    auto priceConnection = price();

    // The price connection is being restored: requests can be built, not sent or read.
    ASSERT_TRUE(priceConnection->connectionLost());
    ASSERT_TRUE(listener.waitForLast("status 7"));
    IZelRequestFactory* requests = session->getRequestFactory();
    EXPECT_NE(requests, nullptr);
    if (requests != nullptr) {
        requests->release();
    }
    EXPECT_EQ(session->getResponseReaderFactory(), nullptr);
    ASSERT_TRUE(priceConnection->loggedInAgain());
    ASSERT_TRUE(listener.waitForLast("status 3"));
    IZelResponseReaderFactory* readers = session->getResponseReaderFactory();
    EXPECT_NE(readers, nullptr);
    if (readers != nullptr) {
        readers->release();
    }

    // The trade connection is being restored: the price-feed session is closed, and a new one
    // is opened under the same terminal name once the trade session is back.
    ASSERT_TRUE(tradeConnection->connectionLost());
    ASSERT_TRUE(listener.waitForLast("status 4"));
    EXPECT_TRUE(priceConnection->waitForClose());
    ASSERT_TRUE(tradeConnection->loggedInAgain());
    ASSERT_TRUE(listener.waitForLast("status 3"));
    auto reopened = price(2);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->connectRequest().connection, kTerminal);
    ASSERT_EQ(reopened->logins().size(), 1u);
    EXPECT_EQ(reopened->logins()[0].sessionID, kTradeSessionID);
    EXPECT_EQ(listener.journal(), (Journal{"status 1", "status 3", "status 7", "status 3",
                                           "status 4", "status 3"}));

    // A report of the closed, earlier price-feed session changes nothing.
    priceConnection->expired();
    tradeConnection->waitDelivered();
    EXPECT_EQ(listener.journal().back(), "status 3");
}

TEST_F(PriceFeed, APriceSessionThatIsLostOrGivesUpReconnectingEndsTheConnection) {
    // Expired, shut down, forced to log in again: lost at once. A relogin that failed: the trade
    // session is told, and the session does not stay in status 7 with no report to come.
    enum Way { Expired, Shutdown, Forced, ReloginFailed };
    for (Way way : {Expired, Shutdown, Forced, ReloginFailed}) {
        SCOPED_TRACE(way);
        const size_t before = server->connectionCount();
        const size_t entries = listener.journal().size();
        login();
        ASSERT_TRUE(listener.waitForLast("status 3"));
        auto tradeConnection = server->waitForConnection(before);
        auto priceConnection = server->waitForConnection(before + 1);
        ASSERT_NE(priceConnection, nullptr);
        Journal expected{"status 1", "status 3"};
        switch (way) {
            case Expired: priceConnection->expired(); break;
            case Shutdown: priceConnection->shutdown(); break;
            case Forced: priceConnection->forcedRelogin(); break;
            case ReloginFailed:
                priceConnection->connectionLost();
                ASSERT_TRUE(listener.waitForLast("status 7"));
                expected.push_back("status 7");
                priceConnection->reloginFailed();
                break;
        }
        expected.push_back("status 6");
        expected.push_back("status 0");
        ASSERT_TRUE(listener.waitForLast("status 0"));
        const Journal journal = listener.journal();
        EXPECT_EQ(Journal(journal.begin() + static_cast<std::ptrdiff_t>(entries), journal.end()),
                  expected);
        EXPECT_TRUE(tradeConnection->waitForClose());
        EXPECT_TRUE(priceConnection->waitForClose());
        EXPECT_EQ(tradeConnection->priceSessionFailedCount(), way == ReloginFailed ? 1 : 0);
        EXPECT_EQ(session->getRequestFactory(), nullptr);
    }
}

TEST_F(PriceFeed, AFailedPriceLoginFailsTheLoginAndClosesTheTradeSession) {
    struct Case {
        const char* name;
        kwire::LoginAnswer::Outcome outcome;
        std::string serverText;
        bool refuseStation;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"station refused", kwire::LoginAnswer::Success, "", true,
         "loadStationDescriptor of price feed server failed"},
        {"refused", kwire::LoginAnswer::Failure, "", false, "The server refused the login."},
        {"server error", kwire::LoginAnswer::Exception, "no prices for you", false,
         "no prices for you"},
        // The trade session's id is a credential: not even the server's text shows it.
        {"server error quoting the session id", kwire::LoginAnswer::Exception,
         std::string("bad session ") + kTradeSessionID, false, "bad session ***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = server->connectionCount();
        const size_t entries = listener.journal().size();
        server->setConnectFilter([refuse = c.refuseStation](const kwire::ConnectRequest& r) {
            return !(refuse && r.user == "PriceServer");
        });
        kwire::LoginAnswer answer;
        answer.outcome = c.outcome;
        answer.errorText = c.serverText;
        server->setPriceFeedLoginAnswer(answer);
        login();
        ASSERT_TRUE(listener.waitForEntries(entries + 3));
        const Journal journal = listener.journal();
        EXPECT_EQ(Journal(journal.begin() + static_cast<std::ptrdiff_t>(entries), journal.end()),
                  (Journal{"status 1", "failed: " + c.failure, "status 0"}));
        // No half-open connection is left behind status 0.
        auto tradeConnection = server->waitForConnection(before);
        ASSERT_NE(tradeConnection, nullptr);
        EXPECT_TRUE(tradeConnection->waitForClose());
        EXPECT_EQ(session->getRequestFactory(), nullptr);
        EXPECT_EQ(session->getLoginRules(), nullptr);
    }
    // The session logs in again once the price server answers.
    server->setConnectFilter(nullptr);
    server->setPriceFeedLoginAnswer(kwire::LoginAnswer());
    login();
    EXPECT_TRUE(listener.waitForLast("status 3"));
}

TEST_F(PriceFeed, ALogoutOrALostTradeSessionDuringThePriceLoginEndsItCleanly) {
    for (bool logout : {true, false}) {
        SCOPED_TRACE(logout ? "logout" : "trade session expired");
        const size_t before = server->connectionCount();
        const size_t entries = listener.journal().size();
        Gate gate;
        holdPriceLogins(gate);
        login();
        ASSERT_TRUE(gate.waitArrived(1));
        auto tradeConnection = server->waitForConnection(before);
        // The server answers the price-feed login only once the trade session has gone.
        std::thread answer([&] {
            tradeConnection->waitForClose();
            gate.open();
        });
        if (logout) {
            // Returns only when the price-feed login has ended.
            session->logout();
        } else {
            tradeConnection->expired();
            EXPECT_TRUE(listener.waitForLast("status 0"));
        }
        answer.join();
        auto priceConnection = server->waitForConnection(before + 1);
        ASSERT_NE(priceConnection, nullptr);
        EXPECT_TRUE(priceConnection->waitForClose());
        // The late answer connects nothing.
        const Journal journal = listener.journal();
        EXPECT_EQ(Journal(journal.begin() + static_cast<std::ptrdiff_t>(entries), journal.end()),
                  logout ? (Journal{"status 1", "status 5", "status 0"})
                         : (Journal{"status 1", "status 6", "status 0"}));
        server->setLoginHandler(nullptr);
    }
}
