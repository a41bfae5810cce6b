#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "CalcTestSupport.h"

// Prices move on one thread, recalculating trades, their account and their summary rows in
// place, while application threads read those rows through the public table interfaces. What
// would be a data race or a read of a released row shows under the sanitizers; the totals are
// checked once the threads have joined.

namespace {

using calc_test::LiveTables;

// Account A1, the EUR/USD market and count trades T0 .. T<count - 1> on it (buys the odd ones).
void openTrades(LiveTables& t, int count) {
    t.account("A1", 100000);
    t.eurUsdMarket();
    for (int i = 0; i < count; ++i) {
        t.trade("T" + std::to_string(i), "1", i % 2 ? "B" : "S", 1000 * (1 + i % 5),
                i % 2 ? 1.0 : 1.2);
    }
}

// The account and summary sums hold those of trades T0 .. T<count - 1> (buys the odd ones) on
// offer "1" of account A1.
void expectSumsOfTrades(LiveTables& t, int count) {
    double total = 0, buys = 0, sells = 0;
    for (int i = 0; i < count; ++i) {
        const double gross = t.find(t.trades, ("T" + std::to_string(i)).c_str())->record()->GrossPL;
        total += gross;
        (i % 2 ? buys : sells) += gross;
    }
    const Summaries& s = *t.find(t.summary, "1")->record();
    EXPECT_NEAR(t.find(t.accounts, "A1")->record()->GrossPL, total, 1e-6);
    EXPECT_NEAR(s.BuyNetPL, buys, 1e-6);
    EXPECT_NEAR(s.SellNetPL, sells, 1e-6);
}

TEST(CalculatedFieldsConcurrency, PricesUpdateWhileOtherThreadsReadTheRows) {
    constexpr int kTrades = 200;
    constexpr int kTicks = 1500;
    constexpr int kReaders = 3;
    LiveTables t;
    openTrades(t, kTrades);
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            auto trades = RefPtr<IZelTradesTable>::adopt(
                static_cast<IZelTradesTable*>(t.manager->getTable(Trades)));
            auto accounts = RefPtr<IZelAccountsTable>::adopt(
                static_cast<IZelAccountsTable*>(t.manager->getTable(Accounts)));
            auto summary = RefPtr<IZelSummaryTable>::adopt(
                static_cast<IZelSummaryTable*>(t.manager->getTable(Summary)));
            double sink = 0;
            while (!done.load(std::memory_order_acquire)) {
                IZelTableIterator it;
                IZelTradeTableRow* row = nullptr;
                while (trades->getNextRow(it, row)) {
                    sink += row->getGrossPL() + row->getPL() + row->getClose();
                    // A cell read through its pointer, as the library reads it (relaxed).
                    sink += velqor2::loadRelaxed(
                        *static_cast<const double*>(row->getCell(TradeColumn::GrossPL)));
                    sink += row->isCellChanged(TradeColumn::PL) ? 1 : 0;
                    row->release();
                    reads.fetch_add(1, std::memory_order_relaxed);
                }
                IZelAccountTableRow* account = nullptr;
                if (accounts->findRow("A1", account)) {
                    sink += account->getEquity() + account->getUsableMargin();
                    account->release();
                }
                if (IZelSummaryTableRow* totals = summary->getRow(0)) {
                    sink += totals->getBuyNetPL() + totals->getSellNetPL() + totals->getNetPL();
                    totals->release();
                }
            }
            EXPECT_FALSE(std::isnan(sink));
        });
    }
    for (int i = 0; i < kTicks; ++i) {
        const double bid = 1.1 + 0.0001 * (i % 50);
        t.tick("1", bid, bid + 0.0002);
    }
    done.store(true, std::memory_order_release);
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_GT(reads.load(), 0);
    expectSumsOfTrades(t, kTrades);
}

// A price tick gathers its trades' account and summary changes only while nobody listens to the
// rows it changes; here a listener comes and goes on another thread while prices move (and the
// trades table is written through its manager's write sections, as the sessions write it). Every
// tick must still reach every sum exactly once, and the listener must hear only what happened
// while it was subscribed, never a row half updated by a gathering tick.
TEST(CalculatedFieldsConcurrency, AListenerComingAndGoingWhilePricesMove) {
    constexpr int kTrades = 60;
    constexpr int kTicks = 1500;
    LiveTables t;
    openTrades(t, kTrades);
    // Checks from inside each changed event that the account holds the sum of the trades as they
    // stand: while someone listens it is told trade by trade.
    struct Listener final : TThreadSafeAddRefImpl<IZelTableListener> {
        explicit Listener(LiveTables& tables) : t(tables) {}
        void onAdded(const char*, IZelRow*) override {}
        void onChanged(const char*, IZelRow*) override {
            double sum = 0;
            velqor2::calc::forEachIn(t.trades, [&](TradeRow* row) { sum += row->record()->GrossPL; });
            const double account = t.find(t.accounts, "A1")->record()->GrossPL;
            if (std::fabs(account - sum) > 1e-6) {
                mismatches.fetch_add(1);
            }
            calls.fetch_add(1);
        }
        void onDeleted(const char*, IZelRow*) override {}
        void onStatusChanged(ZelTableStatus) override {}
        void onEachRow(const char*, IZelRow*) override {}
        LiveTables& t;
        std::atomic<int> calls{0};
        std::atomic<int> mismatches{0};
    };
    auto listener = RefPtr<Listener>::adopt(new Listener(t));
    std::atomic<bool> done{false};
    std::atomic<int> rounds{0};
    std::thread subscriber([&] {
        while (!done.load(std::memory_order_acquire)) {
            rounds.fetch_add(1);
            t.trades->subscribeUpdate(Update, listener.get());
            t.accounts->subscribeUpdate(Update, listener.get());
            std::this_thread::yield();
            t.accounts->unsubscribeUpdate(Update, listener.get());
            t.trades->unsubscribeUpdate(Update, listener.get());
            std::this_thread::yield();
        }
    });
    while (rounds.load() == 0) {
        std::this_thread::yield();
    }
    // Prices move until the listener has been heard a while (however the threads are scheduled),
    // at least kTicks times.
    for (int i = 0; i < kTicks || (listener->calls.load() < 100 && i < 100 * kTicks); ++i) {
        const double bid = 1.1 + 0.0001 * (i % 50);
        const TablesManager::WriteSection section(*t.manager);
        t.tick("1", bid, bid + 0.0002);
    }
    done.store(true, std::memory_order_release);
    subscriber.join();
    EXPECT_GT(listener->calls.load(), 0);
    EXPECT_EQ(listener->mismatches.load(), 0);
    expectSumsOfTrades(t, kTrades);
}

}  // namespace
