// Memory of the rows of the live tables against the bytes of their field values, in one binary:
// live offers and open trades read into a live desk (a table manager in mode 1 with its calculated
// fields and their bookkeeping), against the same rows in detached tables (rows and their map
// entries only).
//
// Counters, per row:
//   field_bytes   the bytes of the row's values: 4 per Integer column, 8 per Double or Date
//                 column, 1 per Boolean column, and the length plus one (its NUL) per text
//                 column, over every column of the table's full schema (calculated ones included);
//   new_bytes     what the reading of the rows allocated through operator new and kept (replaced
//                 in this binary; counted as the allocator's usable size of each block): rows,
//                 records, texts, the calculated fields' bookkeeping;
//   heap_bytes    what the heap holds more after the reading (glibc's mallinfo2: every allocation
//                 whatever its entry point, with its chunk overhead): the above plus the row
//                 maps' key copies and their growth;
//   new_ratio, heap_ratio   new_bytes and heap_bytes over field_bytes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <type_traits>

#include "DeskFixture.h"

namespace {

std::atomic<long long> g_newBytes{0};

void* allocate(std::size_t size, std::size_t align = 0) {
    void* block = align > alignof(std::max_align_t)
                      ? std::aligned_alloc(align, (size + align - 1) / align * align)
                      : std::malloc(size == 0 ? 1 : size);
    if (block != nullptr) {
        g_newBytes.fetch_add(static_cast<long long>(malloc_usable_size(block)),
                             std::memory_order_relaxed);
    }
    return block;
}

void deallocate(void* block) noexcept {
    if (block != nullptr) {
        g_newBytes.fetch_sub(static_cast<long long>(malloc_usable_size(block)),
                             std::memory_order_relaxed);
        std::free(block);
    }
}

void* allocateOrThrow(std::size_t size, std::size_t align = 0) {
    void* block = allocate(size, align);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

}  // namespace

void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateOrThrow(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateOrThrow(size, static_cast<std::size_t>(align));
}
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(align));
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    return allocate(size, static_cast<std::size_t>(align));
}
void operator delete(void* block) noexcept { deallocate(block); }
void operator delete[](void* block) noexcept { deallocate(block); }
void operator delete(void* block, std::size_t) noexcept { deallocate(block); }
void operator delete[](void* block, std::size_t) noexcept { deallocate(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { deallocate(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { deallocate(block); }
void operator delete(void* block, std::align_val_t) noexcept { deallocate(block); }
void operator delete[](void* block, std::align_val_t) noexcept { deallocate(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { deallocate(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { deallocate(block); }

namespace {

using desk_bench::DetachedDesk;
using desk_bench::LiveDesk;

constexpr int kTrades = 10000;

struct Usage {
    long long newBytes = 0;
    long long heapBytes = 0;
    static Usage now() {
        return Usage{g_newBytes.load(std::memory_order_relaxed),
                     static_cast<long long>(mallinfo2().uordblks)};
    }
};

// The field bytes of one row (see the header).
template <class Row>
long long fieldBytes(Row* row) {
    using Record = typename Row::RecordType;
    long long bytes = 0;
    Record::forEachColumn([&](int, auto field) {
        const auto& value = row->record()->*field;
        if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(value)>>) {
            bytes += static_cast<long long>(sizeof(value));
        } else {
            bytes += static_cast<long long>(value.size()) + 1;
        }
    });
    return bytes;
}

template <class Table>
long long fieldBytesOf(Table& table) {
    long long bytes = 0;
    rl::iterator_t it;
    const char* key = nullptr;
    typename Table::Row* row = nullptr;
    while (table.rows().get_next_row(key, row, it)) {
        bytes += fieldBytes(row);
        row->release();
    }
    return bytes;
}

void report(benchmark::State& state, const Usage& before, const Usage& after, long long fields,
            int rows) {
    const double perRow = 1.0 / rows;
    const double newBytes = static_cast<double>(after.newBytes - before.newBytes) * perRow;
    const double heapBytes = static_cast<double>(after.heapBytes - before.heapBytes) * perRow;
    const double field = static_cast<double>(fields) * perRow;
    state.counters["field_bytes"] = field;
    state.counters["new_bytes"] = newBytes;
    state.counters["heap_bytes"] = heapBytes;
    state.counters["new_ratio"] = newBytes / field;
    state.counters["heap_ratio"] = heapBytes / field;
}

// The offers reply of a login read into an empty offers table: one row per instrument.
template <class Desk>
void OfferRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<Desk>(false);
        const std::string text = desk_bench::offersText(1);
        const Usage before = Usage::now();
        state.ResumeTiming();
        if constexpr (std::is_same_v<Desk, LiveDesk>) {
            const TablesManager::WriteSection section(*desk->manager);
            desk_bench::readOffers(desk->offers.get(), desk->instruments.get(), text);
        } else {
            desk_bench::readOffers(desk->offers.get(), desk->instruments.get(), text);
        }
        state.PauseTiming();
        const Usage after = Usage::now();
        report(state, before, after, fieldBytesOf(*desk->offers), desk_bench::kInstruments);
        desk.reset();
        state.ResumeTiming();
    }
}

// An open-trades refresh of 10,000 rows (with 100 orders in place) into an empty trades table.
template <class Desk>
void TradeRows(benchmark::State& state) {
    const std::string trades = desk_bench::tradesText(0, kTrades);
    const std::string orders = desk_bench::ordersText(kTrades / 100, 100);
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<Desk>();
        desk->readOrders(orders);
        const Usage before = Usage::now();
        state.ResumeTiming();
        desk->readTrades(trades);
        state.PauseTiming();
        const Usage after = Usage::now();
        report(state, before, after, fieldBytesOf(*desk->trades), kTrades);
        desk.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(OfferRows<LiveDesk>)->Name("Live/OfferRows")->Iterations(3);
BENCHMARK(OfferRows<DetachedDesk>)->Name("Detached/OfferRows")->Iterations(3);
BENCHMARK(TradeRows<LiveDesk>)->Name("Live/TradeRows")->Iterations(3);
BENCHMARK(TradeRows<DetachedDesk>)->Name("Detached/TradeRows")->Iterations(3);

BENCHMARK_MAIN();
