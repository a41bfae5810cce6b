#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "tables/RecordFields.h"
#include "tables/TradeRow.h"

// Live table rows are read by application threads while the thread that applies table updates
// writes their calculated columns and change flags in place. Each value a reader sees is one that
// was written, never a torn one, and the accesses are not data races.

namespace {

constexpr int kReaders = 4;
constexpr int kWrites = 20000;

TEST(RowsConcurrency, CalculatedColumnsAndFlagsAreWrittenWhileRead) {
    auto* record = new Trade();
    record->TradeID = "T-1";
    TradeRow* row = new TradeRow(record, false);
    TradeRow* previous = new TradeRow(new Trade(), false);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::latch start(kReaders + 1);

    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&] {
            start.arrive_and_wait();
            while (!done.load(std::memory_order_acquire)) {
                // Every written value is a whole number of cents of at most kWrites.
                const double pl = row->getPL();
                const double cell = velqor2::loadRelaxed(*static_cast<const double*>(row->getCell(19)));
                if (pl < 0 || pl > kWrites || cell < 0 || cell > kWrites) {
                    torn++;
                }
                row->isCellChanged(19);
                row->isPLChanged();
                row->getGrossPL();
                if (std::string(row->getTradeID()) != "T-1") {
                    torn++;
                }
            }
        });
    }
    start.arrive_and_wait();
    for (int i = 1; i <= kWrites; ++i) {
        velqor2::writeCalculated(record->PL, static_cast<double>(i / 2), record->Changes,
                                 TradeColumn::PL);
        velqor2::writeCalculated(record->GrossPL, static_cast<double>(i), record->Changes,
                                 TradeColumn::GrossPL);
        if (i % 100 == 0) {
            row->compareRows(previous);
        }
    }
    done.store(true, std::memory_order_release);
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(row->getGrossPL(), kWrites);
    previous->release();
    row->release();
}

TEST(RowsConcurrency, ReferencesTakenAndDroppedOnManyThreads) {
    TradeRow* row = new TradeRow(new Trade(), false);
    std::latch start(kReaders);
    std::vector<std::thread> holders;
    for (int h = 0; h < kReaders; ++h) {
        holders.emplace_back([&] {
            row->addRef();
            start.arrive_and_wait();
            for (int i = 0; i < 1000; ++i) {
                row->addRef();
                row->getCell(0);
                row->release();
            }
            row->release();
        });
    }
    for (std::thread& holder : holders) {
        holder.join();
    }
    EXPECT_EQ(row->release(), 0);
}

}  // namespace
