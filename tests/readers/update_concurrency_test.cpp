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

}  // namespace
