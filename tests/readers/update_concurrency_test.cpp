#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
