// The concurrent string-keyed hash map of the live tables against two peers doing the same work
// in the same run: Intel TBB's tbb::concurrent_hash_map and a std::unordered_map guarded by a
// std::shared_mutex (shared for reads, exclusive for writes).
//
// Keys are C strings of the shape of table ids (nine-digit numbers), all three maps use the same
// key hash and keep plain pointer values. Operations: a lookup of a present key (FindHit), of an
// absent key (FindMiss), a store to a present key (InsertOrUpdate), and a mix of 90% lookups and
// 10% stores (Mix90_10), at 1, 2, 4 and 8 threads and 50, 500, 5000 and 50000 keys (which cross
// the growth points of the first block of 256 cells). items_per_second is operations per second
// of wall-clock time, all threads together.

#include <benchmark/benchmark.h>
#include <tbb/concurrent_hash_map.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "map/hash_map.h"

namespace {

// The keys of one size: present ones and absent ones, stored for the whole run.
struct Keys {
    explicit Keys(int count) {
        for (int n = 0; n < count; ++n) {
            char text[16];
            std::snprintf(text, sizeof text, "%09d", 100000000 + n * 7919);
            present.emplace_back(text);
            std::snprintf(text, sizeof text, "%09d", 100000003 + n * 7919);
            absent.emplace_back(text);
        }
    }
    std::vector<std::string> present;
    std::vector<std::string> absent;
};

struct Ours {
    static constexpr const char* kName = "rl";
    rl::concurrent_hash_map<const char*, void*, rl::plain_traits<void*>> map;
    bool find(const char* key) {
        void* value = nullptr;
        return map.find(key, value);
    }
    void put(const char* key, void* value) { map.insert_or_update(key, value); }
};

struct CStringHashCompare {
    std::size_t hash(const char* key) const { return rl::string_hash(key); }
    bool equal(const char* a, const char* b) const { return std::strcmp(a, b) == 0; }
};

struct Tbb {
    static constexpr const char* kName = "tbb";
    tbb::concurrent_hash_map<const char*, void*, CStringHashCompare> map;
    bool find(const char* key) {
        decltype(map)::const_accessor found;
        return map.find(found, key);
    }
    void put(const char* key, void* value) {
        decltype(map)::accessor slot;
        map.insert(slot, key);
        slot->second = value;
    }
};

struct TextHash {
    std::size_t operator()(std::string_view key) const noexcept {
        // The keys are NUL-terminated where they are stored.
        return rl::string_hash(key.data());
    }
};

struct Locked {
    static constexpr const char* kName = "std_shared_mutex";
    std::shared_mutex lock;
    std::unordered_map<std::string_view, void*, TextHash> map;
    bool find(const char* key) {
        std::shared_lock<std::shared_mutex> shared(lock);
        return map.find(std::string_view(key)) != map.end();
    }
    void put(const char* key, void* value) {
        std::unique_lock<std::shared_mutex> exclusive(lock);
        map.insert_or_assign(std::string_view(key), value);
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
        for (const std::string& key : keys.present) {
            map->put(key.c_str(), const_cast<char*>(key.c_str()));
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

enum class Op { FindHit, FindMiss, InsertOrUpdate, Mix90_10 };

template <class Map, Op Kind>
void run(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Map& map = mapOf<Map>(count);
    const Keys& keys = keysOf(count);
    const std::vector<uint32_t> order = sequence(count, state.thread_index());
    std::size_t next = 0;
    int64_t hits = 0;
    for (auto _ : state) {
        const uint32_t index = order[next++ & 4095];
        if constexpr (Kind == Op::FindHit) {
            hits += map.find(keys.present[index].c_str());
        } else if constexpr (Kind == Op::FindMiss) {
            hits += map.find(keys.absent[index].c_str());
        } else if constexpr (Kind == Op::InsertOrUpdate) {
            map.put(keys.present[index].c_str(), &hits);
        } else {
            if (next % 10 == 0) {
                map.put(keys.present[index].c_str(), &hits);
            } else {
                hits += map.find(keys.present[index].c_str());
            }
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations());
}

template <class Map, Op Kind>
void registerOne(const char* op) {
    const std::string name = std::string(op) + "/" + Map::kName;
    benchmark::RegisterBenchmark(name.c_str(), &run<Map, Kind>)
        ->ArgName("keys")
        ->Arg(50)
        ->Arg(500)
        ->Arg(5000)
        ->Arg(50000)
        ->ThreadRange(1, 8)
        ->UseRealTime();
}

template <Op Kind>
void registerAll(const char* op) {
    registerOne<Ours, Kind>(op);
    registerOne<Tbb, Kind>(op);
    registerOne<Locked, Kind>(op);
}

}  // namespace

int main(int argc, char** argv) {
    registerAll<Op::FindHit>("FindHit");
    registerAll<Op::FindMiss>("FindMiss");
    registerAll<Op::InsertOrUpdate>("InsertOrUpdate");
    registerAll<Op::Mix90_10>("Mix90_10");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
