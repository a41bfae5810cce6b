#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "ReadersTestSupport.h"

// Server updates applied on one thread while another reads the same tables: rows found, cells
// and prices read, the table walked. Run under the thread sanitizer.

namespace {

using namespace readers_test;

TEST(TablesUpdatesConcurrency, UpdatesAppliedWhileAnotherThreadReadsTheTables) {
    LiveTables live;
    auto offers = live.table(&TablesManager::getOffers);
    auto orders = live.table(&TablesManager::getOrders);
    live.session.push(message({update("OFFER", "I", offerColumns("1", "1.1000", "1.1002"), kOfferWidth)}));

    constexpr int kUpdates = 400;
    std::atomic<bool> done{false};
    std::atomic<long> reads{0};
    std::thread reader([&] {
        while (!done.load()) {
            IZelOfferTableRow* offer = nullptr;
            if (offers->findRow("1", offer)) {
                const double bid = offer->getBid();
                EXPECT_GT(bid, 1.0);
                EXPECT_STREQ(static_cast<const char*>(offer->getCell(0)), "1");
                offer->release();
            }
            IZelTableIterator it{};
            IZelOrderTableRow* row = nullptr;
            while (orders->getNextRow(it, row)) {
                if (row != nullptr) {
                    EXPECT_EQ(std::string(row->getOrderID()).rfind("O", 0), 0u);
                    row->release();
                }
            }
            const void* cell = orders->getCell(0, 0);
            (void)cell;
            reads++;
        }
    });

    // The updates start once the reader is reading, so the two overlap however busy the machine.
    while (reads.load() == 0) {
        std::this_thread::yield();
    }
    for (int i = 0; i < kUpdates; ++i) {
        const std::string id = "O" + std::to_string(i % 16);
        const std::string bid = "1.1" + std::to_string(100 + i % 50);
        live.session.push(message({
            update("OFFER", "U", offerColumns("1", bid, bid), kOfferWidth),
            update("ORDER", i % 3 == 2 ? "D" : "I", {{0, id}, {14, std::to_string(i)}}, kOrderWidth),
            update("INSTRMT", "U", {{0, "1"}, {9, "!="}, {12, std::to_string(i % 6)}, {23, "S1"}}, kInstrumentWidth),
        }));
    }
    done = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);

    IZelOfferTableRow* offer = nullptr;
    ASSERT_TRUE(offers->findRow("1", offer));
    EXPECT_GT(offer->getBid(), 1.0);  // instrument updates never wiped the price
    offer->release();
}

TEST(TablesUpdatesConcurrency, UpdatesReadOnSeveralThreadsAtOnceThroughOneFactory) {
    // The factory keeps its update processors for reuse: updates read on several threads at once
    // each get their own rows, in their own order, while the marker changes (the kept processors
    // are made again).
    LiveTables live;
    MoxResponseReaderFactory& factory = *live.session.factory();
    constexpr int kThreads = 6;
    constexpr int kReads = 300;
    std::atomic<int> wrong{0};
    std::atomic<bool> done{false};
    std::thread marker([&] {
        for (int i = 0; !done.load(); ++i) {
            factory.setNothingFieldValue(i % 2 == 0 ? "#" : "!=");
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kReads; ++i) {
                const std::string order = "O" + std::to_string(t) + "-" + std::to_string(i);
                const std::string bid = "1.1" + std::to_string(100 + (t * kReads + i) % 900);
                const auto pushed = response(PushedTablesUpdate, message({
                    update("ORDER", "I", {{0, order}, {14, std::to_string(i)}}, kOrderWidth),
                    update("OFFER", "U", offerColumns(t % 2 ? "1" : "2", bid, bid), kOfferWidth),
                    update("ORDERS", "I", {{0, "unknown tag"}}, kOrderWidth),
                    update("ORDER", "D", {{0, order}}, kOrderWidth),
                }));
                auto reader = RefPtr<IZelTablesUpdatesReader>::adopt(factory.createTablesUpdatesReader(pushed.get()));
                if (!reader || reader->size() != 3 || reader->getUpdateTable(0) != Orders ||
                    reader->getUpdateTable(1) != Offers || reader->getUpdateType(2) != Delete) {
                    wrong++;
                    continue;
                }
                auto first = RefPtr<IZelOrderRow>::adopt(reader->getOrderRow(0));
                auto offer = RefPtr<IZelOfferRow>::adopt(reader->getOfferRow(1));
                if (!first || order != first->getOrderID() || first->getAmount() != i || !offer ||
                    std::string(offer->getOfferID()) != (t % 2 ? "1" : "2")) {
                    wrong++;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    done = true;
    marker.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The two delivery threads of a session with a price feed write the same tables: prices on one
// (the price-feed session), trades of the same account opened and closed on the other (the trade
// session). Every change of a trade's profit must reach its account and its summary row exactly
// once, so that once both are done the running sums are the sums of the open trades. A row
// listener reads the other tables from inside the events, as applications do.
TEST(TablesUpdatesConcurrency, TicksAndTradesOnTwoThreadsKeepTheTotalsExact) {
    LiveTables live;
    live.manager->setAccountCurrency("USD");
    live.manager->setBaseUnitSize("1000");
    {
        auto instruments = RefPtr<InstrumentsTable>::adopt(live.manager->getInstruments());
        auto gbp = mox_test::instrument("3", "GBP/USD");
        gbp->InstrumentType = 1;
        gbp->PointSize = 0.0001;
        gbp->ContractMultiplier = 1;
        gbp->Digits = 4;
        instruments->add(std::move(gbp));
    }
    auto accounts = live.table(&TablesManager::getAccounts);
    auto trades = live.table(&TablesManager::getTrades);
    auto offers = live.table(&TablesManager::getOffers);
    auto summary = live.table(&TablesManager::getSummary);
    live.session.push(message({update("ACCT", "I", {{0, "A1"}, {4, "10000"}}, kAccountWidth),
                               update("OFFER", "I", offerColumns("3", "1.3000", "1.3002"), kOfferWidth)}));

    // Reads the trades and the offer from inside the accounts events.
    struct Reading final : TThreadSafeAddRefImpl<IZelTableListener> {
        explicit Reading(IZelTradesTable* t, IZelOffersTable* o) : trades(t), offers(o) {}
        void onAdded(const char*, IZelRow*) override {}
        void onChanged(const char*, IZelRow*) override {
            IZelTableIterator it{};
            IZelTradeTableRow* row = nullptr;
            while (trades->getNextRow(it, row)) {
                sink += row->getGrossPL();
                row->release();
            }
            IZelOfferTableRow* offer = nullptr;
            if (offers->findRow("3", offer)) {
                sink += offer->getBid();
                offer->release();
            }
            calls++;
        }
        void onDeleted(const char*, IZelRow*) override {}
        void onStatusChanged(ZelTableStatus) override {}
        void onEachRow(const char*, IZelRow*) override {}
        IZelTradesTable* trades;
        IZelOffersTable* offers;
        double sink = 0;
        std::atomic<int> calls{0};
    };
    auto reading = RefPtr<Reading>::adopt(new Reading(trades.get(), offers.get()));
    accounts->subscribeUpdate(Update, reading.get());

    constexpr int kTicks = 200;
    constexpr int kTrades = 1000;
    constexpr int kOpen = 8;  // trades kept open at a time
    auto tradeID = [](int i) { return "T" + std::to_string(i); };
    std::latch start(2);
    std::atomic<bool> positionsDone{false};
    // Prices keep moving for as long as trades open and close.
    std::thread prices([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kTicks || !positionsDone.load(); ++i) {
            const std::string bid = "1.30" + std::to_string(10 + i % 40);
            const std::string ask = "1.30" + std::to_string(12 + i % 40);
            live.session.push(message({update("OFFER", "U", offerColumns("3", bid, ask), kOfferWidth)}));
        }
    });
    std::thread positions([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kTrades; ++i) {
            // Every trade is in profit at every price, so that no sum comes near 0.
            const bool buy = i % 2 == 1;
            const std::string open = (buy ? "1.295" : "1.310") + std::to_string(i % 7);
            std::vector<std::string> lines{update(
                "TRADE", "I",
                {{0, tradeID(i)}, {4, "A1"}, {6, "3"}, {10, open}, {12, buy ? "B" : "S"},
                 {13, std::to_string(1000 * (1 + i % 5))}},
                33)};
            if (i >= kOpen) {
                lines.push_back(update("TRADE", "D", {{0, tradeID(i - kOpen)}}, 1));
            }
            live.session.push(message(lines));
        }
        positionsDone = true;
    });
    prices.join();
    positions.join();
    accounts->unsubscribeUpdate(Update, reading.get());
    EXPECT_GT(reading->calls.load(), 0);

    // Each open trade holds the profit of the last price, and the sums hold those of the trades.
    IZelOfferTableRow* offer = nullptr;
    ASSERT_TRUE(offers->findRow("3", offer));
    const double bid = offer->getBid();
    const double ask = offer->getAsk();
    offer->release();
    double total = 0, buys = 0, sells = 0;
    int open = 0;
    IZelTableIterator it{};
    IZelTradeTableRow* row = nullptr;
    while (trades->getNextRow(it, row)) {
        const bool buy = row->getBuySell()[0] == 'B';
        const double close = buy ? bid : ask;
        const double pl = (buy ? close - row->getOpenRate() : row->getOpenRate() - close) / 0.0001;
        EXPECT_EQ(row->getClose(), close) << row->getTradeID();
        EXPECT_NEAR(row->getGrossPL(), row->getAmount() * pl / 10000, 1e-6) << row->getTradeID();
        total += row->getGrossPL();
        (buy ? buys : sells) += row->getGrossPL();
        ++open;
        row->release();
    }
    EXPECT_EQ(open, kOpen);
    IZelAccountTableRow* account = nullptr;
    ASSERT_TRUE(accounts->findRow("A1", account));
    EXPECT_NEAR(account->getGrossPL(), total, 1e-6);
    EXPECT_NEAR(account->getEquity(), 10000 + total, 1e-6);
    account->release();
    IZelSummaryTableRow* totals = nullptr;
    ASSERT_TRUE(summary->findRow("3", totals));
    EXPECT_NEAR(totals->getBuyNetPL(), buys, 1e-6);
    EXPECT_NEAR(totals->getSellNetPL(), sells, 1e-6);
    totals->release();
}

}  // namespace
