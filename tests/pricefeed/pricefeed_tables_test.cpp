#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../login/Connection.h"
#include "../support/ResultSetText.h"
#include "PriceFeedFixture.h"
#include "kwire/IFixDefs.h"

// The live tables of a login with a price feed, written by both sessions' delivery threads: what
// the price server may change, and row listeners that call back into the tables and the session
// while the other session's update waits for its turn.

using PriceFeedTables = pricefeed_test::PriceFeedTest;
using result_set::line;

namespace {

constexpr const char* kStamp = "03122012153045";

// A pushed MOX update: the header with its time stamp, then the lines.
std::string update(const std::vector<std::string>& lines) {
    std::string text = std::string("H;") + kStamp + ";\n";
    for (const std::string& row : lines) {
        text += row + "\n";
    }
    return text;
}
std::string account(const char* type, const std::string& id, const std::string& balance) {
    return std::string("ACCT;") + type + ";" + line({{0, id}, {4, balance}, {7, id}}, 46);
}
std::string offer(const std::string& id, const std::string& bid, const std::string& ask) {
    return "OFFER;U;" + line({{0, id}, {1, "Q" + id}, {4, kStamp}, {5, bid}, {6, ask}}, 18);
}
std::string tradeLine(const std::string& id) {
    return "TRADE;I;" + line({{0, id}, {4, "A-1"}, {6, "1"}, {10, "1.2"}, {12, "B"}, {13, "1000"}}, 33);
}

template <class Table>
RefPtr<Table> table(IZelSession* session, ZelTable number) {
    auto manager = RefPtr<IZelTableManager>::adopt(static_cast<CZelSession*>(session)->getTableManager());
    return RefPtr<Table>::adopt(manager ? static_cast<Table*>(manager->getTable(number)) : nullptr);
}

// What get reads of table's row id; -1 when the table has no such row.
template <class Row, class Table, class Getter>
double cellOf(Table* table, const char* id, Getter get) {
    Row* row = nullptr;
    if (!table->findRow(id, row)) {
        return -1;
    }
    const double value = (row->*get)();
    row->release();
    return value;
}
double balanceOf(IZelAccountsTable* accounts, const char* id) {
    return cellOf<IZelAccountTableRow>(accounts, id, &IZelAccountTableRow::getBalance);
}
double bidOf(IZelOffersTable* offers, const char* id) {
    return cellOf<IZelOfferTableRow>(offers, id, &IZelOfferTableRow::getBid);
}

// A table listener whose onChanged runs a test's action; counted by the test.
struct ChangeListener final : TThreadSafeAddRefImpl<IZelTableListener> {
    explicit ChangeListener(std::function<void()> action) : onChange(std::move(action)) {}
    void onAdded(const char*, IZelRow*) override {}
    void onChanged(const char*, IZelRow*) override {
        if (!fired.exchange(true)) {
            onChange();
        }
    }
    void onDeleted(const char*, IZelRow*) override {}
    void onStatusChanged(ZelTableStatus) override {}
    void onEachRow(const char*, IZelRow*) override {}
    std::function<void()> onChange;
    std::atomic<bool> fired{false};
};

// Ends the test program at once when a scenario hangs (a deadlock): the session could not be
// released, and the test would otherwise wait for the harness to give up on it.
void endUnless(bool ended, const char* what) {
    if (!ended) {
        std::fprintf(stderr, "deadlock: %s\n", what);
        std::fflush(stderr);
        std::_Exit(1);
    }
}

}  // namespace

// A price server that pushes trading-table lines (an account balance, a trade) beside a price
// changes the price only; the same account line from the trade server is applied.
TEST_F(PriceFeedTables, APriceServerChangesPricesOnly) {
    static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
    login();
    ASSERT_TRUE(listener.waitForLast("status 3"));
    auto accounts = table<IZelAccountsTable>(session, Accounts);
    auto offers = table<IZelOffersTable>(session, Offers);
    auto trades = table<IZelTradesTable>(session, Trades);
    auto orders = table<IZelOrdersTable>(session, Orders);
    auto closed = table<IZelClosedTradesTable>(session, ClosedTrades);
    auto messages = table<IZelMessagesTable>(session, Messages);
    ASSERT_TRUE(accounts && offers && trades && orders && closed && messages);
    ASSERT_EQ(balanceOf(accounts.get(), "A-1"), 10000);

    auto priceConnection = price();
    ASSERT_TRUE(priceConnection->push(
        *wire::push(update({account("U", "A-1", "1"), offer("1", "1.3000", "1.3002"),
                            account("I", "A-9", "500"), tradeLine("T-9"),
                            "ORDER;I;" + line({{0, "O-9"}, {10, "A-1"}}, 59),
                            "CLSDTRADE;I;" + line({{0, "C-9"}}, 38), "MAIL;I;" + line({{0, "M-9"}}, 9)})),
        IFixDefs::CHANNEL_MARKET_DATA));
    ASSERT_TRUE(priceConnection->waitDelivered());
    EXPECT_EQ(bidOf(offers.get(), "1"), 1.3);
    EXPECT_EQ(balanceOf(accounts.get(), "A-1"), 10000);
    EXPECT_EQ(balanceOf(accounts.get(), "A-9"), -1);
    EXPECT_EQ(accounts->size(), 1);
    EXPECT_EQ(trades->size(), 0);
    EXPECT_EQ(orders->size(), 0);
    EXPECT_EQ(closed->size(), 0);
    EXPECT_EQ(messages->size(), 0);

    auto tradeConnection = trade();
    ASSERT_TRUE(tradeConnection->push(*wire::push(update({account("U", "A-1", "1")}))));
    ASSERT_TRUE(tradeConnection->waitDelivered());
    EXPECT_EQ(balanceOf(accounts.get(), "A-1"), 1);

    session->logout();
    EXPECT_TRUE(listener.waitForLast("status 0"));
}

// A row listener that refreshes a table while the price feed's update is being applied: the
// refresh is sent at once, and its reply is read into the table on the trade session's thread
// once the update is done.
TEST_F(PriceFeedTables, ARowListenerRefreshesATableFromInsideAnUpdate) {
    server->setMessageHandler([](kwire::ScriptedConnection& connection, const IMessage& request) {
        if (const char* id = request.getString(IFixDefs::FLDTAG_TESTREQID)) {
            connection.push(*wire::reply(id, result_set::reply({tradeLine("T-5").substr(8)})));
        }
    });
    static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
    login();
    ASSERT_TRUE(listener.waitForLast("status 3"));
    auto offers = table<IZelOffersTable>(session, Offers);
    auto trades = table<IZelTradesTable>(session, Trades);
    ASSERT_TRUE(offers && trades);
    std::atomic<bool> refreshed{false};
    auto refreshing = RefPtr<ChangeListener>::adopt(new ChangeListener([&] {
        trades->refresh();
        refreshed = true;
        // The reply arrives meanwhile and waits for this update to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }));
    offers->subscribeUpdate(Update, refreshing.get());
    auto priceConnection = price();
    ASSERT_TRUE(priceConnection->push(*wire::push(update({offer("1", "1.3000", "1.3002")})),
                                      IFixDefs::CHANNEL_MARKET_DATA));
    endUnless(priceConnection->waitDelivered(), "the update with the refresh did not end");
    EXPECT_TRUE(refreshed.load());
    const auto deadline = std::chrono::steady_clock::now() + kwire::kDefaultWait;
    while (trades->getStatus() != Refreshed && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(trades->getStatus(), Refreshed);
    EXPECT_EQ(trades->size(), 1);
    offers->unsubscribeUpdate(Update, refreshing.get());
    session->logout();
    EXPECT_TRUE(listener.waitForLast("status 0"));
}

// A row listener that logs out while the other session's update waits for the tables: the
// waiting update gives up once the session is closing, so the logout's wait for that session's
// delivery ends. Both ways round: the listener on the trade session's thread while a price waits,
// and on the price session's thread while a trade-session update waits.
TEST_F(PriceFeedTables, ARowListenerLogsOutWhileTheOtherSessionsUpdateWaits) {
    for (const bool fromTradeSession : {true, false}) {
        SCOPED_TRACE(fromTradeSession ? "logout on the trade session's thread"
                                      : "logout on the price session's thread");
        static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
        const std::size_t first = server->connectionCount();
        login();
        ASSERT_TRUE(listener.waitForLast("status 3"));
        auto tradeConnection = server->waitForConnection(first);
        auto priceConnection = server->waitForConnection(first + 1);
        ASSERT_TRUE(tradeConnection && priceConnection);
        auto accounts = table<IZelAccountsTable>(session, Accounts);
        auto offers = table<IZelOffersTable>(session, Offers);
        ASSERT_TRUE(accounts && offers);

        std::mutex mutex;
        std::condition_variable changed;
        bool inside = false;
        bool go = false;
        std::atomic<bool> loggedOut{false};
        auto loggingOut = RefPtr<ChangeListener>::adopt(new ChangeListener([&] {
            std::unique_lock<std::mutex> lock(mutex);
            inside = true;
            changed.notify_all();
            changed.wait_for(lock, kwire::kDefaultWait, [&] { return go; });
            lock.unlock();
            session->logout();
            loggedOut = true;
        }));
        if (fromTradeSession) {
            accounts->subscribeUpdate(Update, loggingOut.get());
        } else {
            offers->subscribeUpdate(Update, loggingOut.get());
        }
        const auto accountUpdate = wire::push(update({account("U", "A-1", "20000")}));
        const auto priceUpdate = wire::push(update({offer("1", "1.3000", "1.3002")}));
        auto sendFirst = [&] {
            return fromTradeSession ? tradeConnection->push(*accountUpdate)
                                    : priceConnection->push(*priceUpdate, IFixDefs::CHANNEL_MARKET_DATA);
        };
        auto sendSecond = [&] {
            return fromTradeSession ? priceConnection->push(*priceUpdate, IFixDefs::CHANNEL_MARKET_DATA)
                                    : tradeConnection->push(*accountUpdate);
        };
        ASSERT_TRUE(sendFirst());
        {
            std::unique_lock<std::mutex> lock(mutex);
            ASSERT_TRUE(changed.wait_for(lock, kwire::kDefaultWait, [&] { return inside; }));
        }
        // The other session's update arrives while the first one is inside the listener.
        ASSERT_TRUE(sendSecond());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        {
            std::lock_guard<std::mutex> lock(mutex);
            go = true;
        }
        changed.notify_all();
        endUnless(listener.waitForLast("status 0"), "the logout did not end");
        const auto deadline = std::chrono::steady_clock::now() + kwire::kDefaultWait;
        while (!loggedOut.load() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_TRUE(loggedOut.load());
        EXPECT_TRUE(tradeConnection->isClosed());
        EXPECT_TRUE(priceConnection->isClosed());
        accounts->unsubscribeUpdate(Update, loggingOut.get());
        offers->unsubscribeUpdate(Update, loggingOut.get());
    }
}
