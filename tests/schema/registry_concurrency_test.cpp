/*
 * Lets sixteen threads reach the columns registry at the same moment, right after it was
 * destroyed, and checks with buildCount that it was built once. The first test calls getInst
 * directly; the second gets there through the cell queries of rows. Worker threads only record
 * what they saw, and the main thread compares it after joining them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "schema/ColumnsFactory.h"
#include "schema/TableColumnCollection.h"
#include "tables/OfferRow.h"
#include "tables/OrderRow.h"

// The first use of the registry may come from any thread, several at once (parsers on messaging
// threads, applications reading rows): it is built exactly once and every caller gets it whole.

namespace {

constexpr int kThreads = 16;
// Whether threads really collide is a matter of timing, so the race is run several times.
constexpr int kRounds = 20;

TEST(RegistryConcurrency, ConcurrentFirstCallsShareOneBuild) {
    for (int round = 0; round < kRounds; ++round) {
        // Without this only the first round would meet an unbuilt registry.
        ColumnsFactory::destroy();
        const int builds = ColumnsFactory::buildCount();
        std::vector<ColumnsFactory*> seen(kThreads, nullptr);
        std::vector<int> sizes(kThreads, 0);
        // Holds each thread until all sixteen have arrived, so that their first calls fall close
        // together.
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                // Each thread writes only its own element of the vectors, so no lock is needed;
                // join makes the values visible to the main thread.
                seen[t] = ColumnsFactory::getInst();
                TableColumnCollection* full = seen[t]->getColumnsForTable(Orders);
                sizes[t] = full->size();
                full->release();
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(ColumnsFactory::buildCount(), builds + 1);
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(seen[t], seen[0]);
            EXPECT_EQ(sizes[t], 37);
        }
    }
}

TEST(RegistryConcurrency, RowsOfManyThreadsBuildItOnFirstCellQuery) {
    ColumnsFactory::destroy();
    const int builds = ColumnsFactory::buildCount();
    std::atomic<int> wrong{0};
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            auto* order = new Order();
            order->OrderID = "order-" + std::to_string(t);
            order->Changes.set(OrderColumn::Limit, true);
            // Even threads use the plain form with 35 columns, odd ones the full form with 37.
            OrderRow* row = new OrderRow(order, t % 2 == 0);
            start.arrive_and_wait();
            for (int i = 0; i < 200; ++i) {
                const char* key = static_cast<const char*>(row->getCell(0));
                // Compares pointers, not text: the cell must be the string inside the record. Only
                // Limit, column 36, is marked as changed, and 37 lies past the last column. The
                // answers are the same for plain and full rows.
                if (key != order->OrderID.c_str() || !row->isCellChanged(36) ||
                    row->isCellChanged(35) || row->getCell(37) != nullptr) {
                    wrong++;
                }
                IZelTableColumnCollection* columns = row->columns();
                if (columns->size() != (t % 2 == 0 ? 35 : 37)) {
                    wrong++;
                }
                columns->release();
            }
            row->release();
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(ColumnsFactory::buildCount(), builds + 1);
}

}  // namespace
