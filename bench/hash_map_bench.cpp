// The concurrent string-keyed hash map of the live tables against two peers doing the same work
// in the same run: Intel TBB's tbb::concurrent_hash_map and a std::unordered_map guarded by a
// std::shared_mutex (shared for reads, exclusive for writes).
//
// Values are configured as the live tables configure their row maps: counted rows. A lookup hands
// the reader a reference of its own, which it gives back after reading the row; a store puts a
// newly allocated row in place of the old one, and the map's reference to the old row is let go
// (ours: retired through the epoch scheme and released once no reader can still see it; the
// peers: released once the bucket's or the map's lock is given up, which keeps out every reader
// that could still see it). The rows delete themselves at count 0 on every side.
//
// Keys are C strings of the shape of table ids (nine-digit numbers); all three maps keep their
// own copy of each key, as a table's row map must (ours a copy of its own, the peers a
// std::string in their node, looked up by the caller's text without making a string), and use
// the same key hash. Series:
//   FindHit, InsertOrUpdate, Mix90_10 (90% lookups, 10% stores): every thread does the same mix,
//     at 1, 2, 4 and 8 threads and 50, 500, 5000 and 50000 keys (which cross the growth points of
//     the first block of 256 cells);
//   OneWriterSevenReaders: thread 0 stores, threads 1 to 7 look up;
//   Grow: 8 threads storing new keys, together growing a map of 1,000 keys to 400,000; reports
//     the worst single store (worst_store_us, over all threads and iterations) next to the time
//     of the whole run.
// items_per_second is operations per second of wall-clock time, all threads together.

#include <benchmark/benchmark.h>
#include <tbb/concurrent_hash_map.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "map/hash_map.h"

namespace {

// A row as the maps hold it: counted, deleting itself when its last reference goes.
struct Row {
    explicit Row(uint32_t value) : value(value) {}
    void addRef() { refs.fetch_add(1, std::memory_order_relaxed); }
    void release() {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            delete this;
        }
    }
    std::atomic<int> refs{1};
    uint32_t value;
    char fields[40] = {};  // a little of a record's bulk
};

// What a reader does with a row it found: reads it and gives its reference back.
uint32_t readAndRelease(Row* row) {
    const uint32_t value = row->value;
    row->release();
    return value;
}

// What a store does with the row it replaced, once no reader can see it (peers: outside the lock).
void letGo(Row* old) {
    if (old != nullptr) {
        old->release();
    }
}

std::string keyText(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%09d", n);
    return text;
}

// The keys of one size: present ones, stored for the whole run.
struct Keys {
    explicit Keys(int count) {
        for (int n = 0; n < count; ++n) {
            present.push_back(keyText(100000000 + n * 7919));
        }
    }
    std::vector<std::string> present;
};

struct Ours {
    static constexpr const char* kName = "rl";
    rl::concurrent_hash_map<const char*, Row*, rl::counted_traits<Row*>> map;
    // A lookup with the reader's reference, the row read, the reference given back.
    uint32_t find(const char* key) {
        Row* row = nullptr;
        return map.find(key, row) ? readAndRelease(row) : 0;
    }
    void put(const char* key, Row* row) { map.insert_or_update(key, row); }
};

// The keys of the peers: std::string, looked up by any text (the texts hashed are NUL-terminated).
struct TextHashCompare {
    using is_transparent = void;
    std::size_t hash(std::string_view key) const { return rl::string_hash(key.data()); }
    bool equal(std::string_view a, std::string_view b) const { return a == b; }
};

struct Tbb {
    static constexpr const char* kName = "tbb";
    using Map = tbb::concurrent_hash_map<std::string, Row*, TextHashCompare>;
    Map map;
    ~Tbb() {
        for (auto& entry : map) {
            entry.second->release();
        }
    }
    uint32_t find(const char* key) {
        Row* row = nullptr;
        {
            Map::const_accessor found;
            if (!map.find(found, std::string_view(key))) {
                return 0;
            }
            row = found->second;
            row->addRef();
        }
        return readAndRelease(row);
    }
    void put(const char* key, Row* row) {
        Row* old = nullptr;
        {
            Map::accessor slot;
            if (!map.insert(slot, key)) {
                old = slot->second;
            }
            slot->second = row;
        }
        letGo(old);
    }
};

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return rl::string_hash(key.data());  // NUL-terminated where they come from
    }
};

struct Locked {
    static constexpr const char* kName = "std_shared_mutex";
    std::shared_mutex lock;
    std::unordered_map<std::string, Row*, TextHash, std::equal_to<>> map;
    ~Locked() {
        for (auto& entry : map) {
            entry.second->release();
        }
    }
    uint32_t find(const char* key) {
        Row* row = nullptr;
        {
            std::shared_lock<std::shared_mutex> shared(lock);
            auto it = map.find(std::string_view(key));
            if (it == map.end()) {
                return 0;
            }
            row = it->second;
            row->addRef();
        }
        return readAndRelease(row);
    }
    void put(const char* key, Row* row) {
        Row* old = nullptr;
        {
            std::unique_lock<std::shared_mutex> exclusive(lock);
            auto [it, added] = map.try_emplace(std::string(key), row);
            if (!added) {
                old = it->second;
                it->second = row;
            }
        }
        letGo(old);
    }
};

const Keys& keysOf(int count) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<Keys>> all;
    std::lock_guard<std::mutex> guard(lock);
    auto& keys = all[count];
    if (!keys) {
        keys = std::make_unique<Keys>(count);
    }
    return *keys;
}

// One map of each kind and size, filled with the present keys, shared by the threads of a run.
template <class Map>
Map& mapOf(int count) {
    static std::mutex lock;
    static std::map<int, std::unique_ptr<Map>> all;
    std::lock_guard<std::mutex> guard(lock);
    auto& map = all[count];
    if (!map) {
        map = std::make_unique<Map>();
        const Keys& keys = keysOf(count);
        for (std::size_t n = 0; n < keys.present.size(); ++n) {
            map->put(keys.present[n].c_str(), new Row(static_cast<uint32_t>(n)));
        }
    }
    return *map;
}

// A fixed random sequence of key indexes per thread, so the loop pays for no generator.
std::vector<uint32_t> sequence(int count, int thread) {
    std::mt19937 random(static_cast<unsigned>(1234 + thread));
    std::vector<uint32_t> order(4096);
    for (uint32_t& index : order) {
        index = static_cast<uint32_t>(random() % static_cast<unsigned>(count));
    }
    return order;
}

enum class Op { FindHit, InsertOrUpdate, Mix90_10, OneWriterSevenReaders };

template <class Map, Op Kind>
void run(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Map& map = mapOf<Map>(count);
    const Keys& keys = keysOf(count);
    const std::vector<uint32_t> order = sequence(count, state.thread_index());
    const bool writer = Kind == Op::InsertOrUpdate ||
                        (Kind == Op::OneWriterSevenReaders && state.thread_index() == 0);
    std::size_t next = 0;
    uint64_t seen = 0;
    for (auto _ : state) {
        const uint32_t index = order[next++ & 4095];
        const char* key = keys.present[index].c_str();
        if (writer || (Kind == Op::Mix90_10 && next % 10 == 0)) {
            map.put(key, new Row(index));
        } else {
            seen += map.find(key);
        }
    }
    benchmark::DoNotOptimize(seen);
    state.SetItemsProcessed(state.iterations());
}

template <class Map, Op Kind>
void registerOne(const char* op) {
    const std::string name = std::string(op) + "/" + Map::kName;
    auto* bench = benchmark::RegisterBenchmark(name.c_str(), &run<Map, Kind>)
                      ->ArgName("keys")
                      ->Arg(50)
                      ->Arg(500)
                      ->Arg(5000)
                      ->Arg(50000)
                      ->UseRealTime();
    if (Kind == Op::OneWriterSevenReaders) {
        bench->Threads(8);
    } else {
        bench->ThreadRange(1, 8);
    }
}

template <Op Kind>
void registerAll(const char* op) {
    registerOne<Ours, Kind>(op);
    registerOne<Tbb, Kind>(op);
    registerOne<Locked, Kind>(op);
}

// --- Growth: 8 threads take a map of kGrowFrom keys to kGrowTo keys, each storing its share of
// the new keys; every store is timed, and the worst of them is reported.

constexpr int kGrowThreads = 8;
constexpr int kGrowFrom = 1000;
constexpr int kGrowTo = 400000;

const std::vector<std::string>& growKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> all;
        all.reserve(kGrowTo);
        for (int n = 0; n < kGrowTo; ++n) {
            all.push_back(keyText(300000000 + n * 17));
        }
        return all;
    }();
    return keys;
}

template <class Map>
void grow(benchmark::State& state) {
    const std::vector<std::string>& keys = growKeys();
    double worst = 0;
    for (auto _ : state) {
        auto map = std::make_unique<Map>();
        for (int n = 0; n < kGrowFrom; ++n) {
            map->put(keys[n].c_str(), new Row(static_cast<uint32_t>(n)));
        }
        std::barrier start(kGrowThreads + 1);
        std::vector<double> worstOf(kGrowThreads, 0.0);
        std::vector<std::thread> threads;
        for (int t = 0; t < kGrowThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                double mine = 0;
                for (int n = kGrowFrom + t; n < kGrowTo; n += kGrowThreads) {
                    const auto begin = std::chrono::steady_clock::now();
                    map->put(keys[n].c_str(), new Row(static_cast<uint32_t>(n)));
                    const std::chrono::duration<double, std::micro> took =
                        std::chrono::steady_clock::now() - begin;
                    mine = std::max(mine, took.count());
                }
                worstOf[t] = mine;
            });
        }
        const auto begin = std::chrono::steady_clock::now();
        start.arrive_and_wait();
        for (std::thread& thread : threads) {
            thread.join();
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count());
        worst = std::max(worst, *std::max_element(worstOf.begin(), worstOf.end()));
        state.PauseTiming();
        map.reset();
        state.ResumeTiming();
    }
    state.counters["worst_store_us"] = worst;
    state.SetItemsProcessed(state.iterations() * (kGrowTo - kGrowFrom));
}

template <class Map>
void registerGrow() {
    const std::string name = std::string("Grow1000To400000/") + Map::kName;
    benchmark::RegisterBenchmark(name.c_str(), &grow<Map>)->Iterations(1)->UseManualTime()->Unit(
        benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    registerAll<Op::FindHit>("FindHit");
    registerAll<Op::InsertOrUpdate>("InsertOrUpdate");
    registerAll<Op::Mix90_10>("Mix90_10");
    registerAll<Op::OneWriterSevenReaders>("OneWriterSevenReaders");
    registerGrow<Ours>();
    registerGrow<Tbb>();
    registerGrow<Locked>();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
