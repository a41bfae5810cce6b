#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <future>
#include <latch>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "MapTestSupport.h"
#include "map/hash_map.h"

// Readers and writers on eight threads at once, growth included. Every value counts its
// references and deletes itself at 0, and counts the live values: a reference lost or released
// twice shows as a live count that does not come back to 0 (or as a use after free under the
// sanitizers), a torn read as a value that does not belong to the key it was found under.

namespace {

using livetables_test::Counted;
using livetables_test::CountedMap;

struct Tracked {
    Tracked(int key, int round) : key(key), round(round) { live.fetch_add(1); }
    ~Tracked() { live.fetch_sub(1); }
    int addRef() { return refs.fetch_add(1, std::memory_order_relaxed) + 1; }
    int release() {
        const int left = refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) {
            delete this;
        }
        return left;
    }
    const int key;
    const int round;
    std::atomic<int> refs{1};
    static std::atomic<int> live;
};
std::atomic<int> Tracked::live{0};

using Map = rl::concurrent_hash_map<const char*, Tracked*, rl::counted_traits<Tracked*>>;

constexpr int kWriters = 4;
constexpr int kReaders = 4;
constexpr int kKeysPerWriter = 1500;  // 6000 keys: the map grows 256 -> 1024 -> 4096 cells
constexpr int kRounds = 4;

std::string keyOf(int n) { return "OFFER-" + std::to_string(n); }

int keyNumber(const char* key) { return std::atoi(key + 6); }

TEST(HashMapConcurrency, ReadersAndWritersOnEightThreadsEndInTheExpectedState) {
    std::vector<std::string> keys;
    for (int n = 0; n < kWriters * kKeysPerWriter; ++n) {
        keys.push_back(keyOf(n));
    }
    std::atomic<int> wrong{0};
    std::atomic<int> writersDone{0};
    {
        Map map;
        std::latch start(kWriters + kReaders);
        std::vector<std::thread> threads;
        for (int w = 0; w < kWriters; ++w) {
            threads.emplace_back([&, w] {
                start.arrive_and_wait();
                const int first = w * kKeysPerWriter;
                for (int round = 0; round < kRounds; ++round) {
                    for (int n = first; n < first + kKeysPerWriter; ++n) {
                        map.insert_or_update(keys[n].c_str(), new Tracked(n, round));
                        // Every third key goes and comes back in the middle rounds.
                        if (round == 1 && n % 3 == 0) {
                            map.remove(keys[n].c_str());
                            auto* again = new Tracked(n, round);
                            if (!map.insert(keys[n].c_str(), again)) {
                                again->release();
                            }
                        }
                    }
                }
                // The final state: every fifth key removed, the others at round kRounds - 1.
                for (int n = first; n < first + kKeysPerWriter; n += 5) {
                    map.remove(keys[n].c_str());
                }
                writersDone.fetch_add(1);
            });
        }
        for (int r = 0; r < kReaders; ++r) {
            threads.emplace_back([&, r] {
                std::mt19937 random(static_cast<unsigned>(r));
                start.arrive_and_wait();
                while (writersDone.load() < kWriters) {
                    const int n = static_cast<int>(random() % keys.size());
                    Tracked* found = nullptr;
                    if (map.find(keys[n].c_str(), found)) {
                        if (found->key != n || found->refs.load() < 1) {
                            wrong.fetch_add(1);
                        }
                        found->release();
                    }
                    if (n % 64 == 0) {
                        // A walk may miss or repeat entries under change, but every entry it
                        // hands out belongs to its key and is alive.
                        rl::iterator_t it;
                        const char* key = nullptr;
                        for (int steps = 0; steps < 200 && map.get_next_row(key, found, it); ++steps) {
                            if (found->key != keyNumber(key) && found->refs.load() < 1) {
                                wrong.fetch_add(1);
                            }
                            found->release();
                        }
                        map.size();
                    }
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        EXPECT_EQ(wrong.load(), 0);

        int expected = 0;
        for (int n = 0; n < static_cast<int>(keys.size()); ++n) {
            Tracked* found = nullptr;
            const bool present = map.find(keys[n].c_str(), found);
            const bool removedAtEnd = (n % kKeysPerWriter) % 5 == 0;
            ASSERT_EQ(present, !removedAtEnd) << keys[n];
            if (present) {
                ++expected;
                EXPECT_EQ(found->key, n);
                EXPECT_EQ(found->round, kRounds - 1);
                EXPECT_EQ(found->refs.load(), 2);  // the map's and this find's
                found->release();
            }
        }
        EXPECT_EQ(map.size(), static_cast<unsigned>(expected));
        EXPECT_GE(map.cell_count(), 4096u);  // grew at least twice while read
        rl::epoch::collect_now();  // what the exited threads left
        EXPECT_EQ(rl::epoch::pending_count(), 0u);
        EXPECT_EQ(Tracked::live.load(), expected);
    }
    EXPECT_EQ(Tracked::live.load(), 0);
}

TEST(HashMapConcurrency, WritersOfTheSameKeysLeaveOneValueEachAndReleaseTheRest) {
    constexpr int kThreads = 8;
    constexpr int kKeys = 40;  // a few cells, contended
    constexpr int kWrites = 3000;
    std::vector<std::string> keys;
    for (int n = 0; n < kKeys; ++n) {
        keys.push_back(keyOf(n));
    }
    {
        Map map;
        std::latch start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                for (int i = 0; i < kWrites; ++i) {
                    const int n = (i * 7 + t) % kKeys;
                    if (i % 11 == 5) {
                        map.remove(keys[n].c_str());
                    } else if (t % 2 == 0) {
                        map.insert_or_update(keys[n].c_str(), new Tracked(n, t));
                    } else {
                        // insert keeps the present value; the caller keeps its own on false.
                        auto* value = new Tracked(n, t);
                        if (!map.insert(keys[n].c_str(), value)) {
                            value->release();
                        }
                        Tracked* found = nullptr;
                        if (map.find(keys[n].c_str(), found)) {
                            EXPECT_EQ(found->key, n);
                            found->release();
                        }
                    }
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        rl::epoch::collect_now();
        EXPECT_EQ(Tracked::live.load(), static_cast<int>(map.size()));
    }
    EXPECT_EQ(Tracked::live.load(), 0);
}

TEST(HashMapConcurrency, AReaderInsideItsGuardDelaysReclamationWithoutBlockingWriters) {
    // While another thread is inside a map operation (here: held inside a guard), a replaced
    // value keeps the map's reference, since that thread may still be reading it; the writer is
    // not held up. Once the reader is out, the next collection releases it.
    Map map;
    auto* first = new Tracked(1, 0);
    first->addRef();  // the test's own, to watch the count
    map.insert_or_update("k", first);
    std::promise<void> inside;
    std::promise<void> leave;
    std::thread reader([&] {
        rl::epoch::guard guard;
        inside.set_value();
        leave.get_future().wait();
    });
    inside.get_future().wait();
    map.insert_or_update("k", new Tracked(1, 1));
    EXPECT_EQ(first->refs.load(), 2);  // the map's reference is not dropped yet
    EXPECT_GE(rl::epoch::pending_count(), 1u);
    leave.set_value();
    reader.join();
    rl::epoch::collect_now();
    EXPECT_EQ(first->refs.load(), 1);
    first->release();
}

TEST(HashMapConcurrency, ReadersFindEveryKeyWhileCellsMoveIntoLargerBlocks) {
    // Writers store new keys (the map grows from 1024 cells several times, its cells moving a
    // batch at a time) and replace the stable keys; readers look the stable keys up all along
    // and walk the map. A stable key is never missed, and every value belongs to its key.
    constexpr int kStable = 2000;
    constexpr int kGrowWriters = 4;
    constexpr int kNewPerWriter = 12000;
    std::vector<std::string> keys;
    for (int n = 0; n < kStable + kGrowWriters * kNewPerWriter; ++n) {
        keys.push_back(keyOf(n));
    }
    std::atomic<int> missed{0};
    std::atomic<int> wrong{0};
    std::atomic<int> writersDone{0};
    {
        Map map;
        for (int n = 0; n < kStable; ++n) {
            map.insert_or_update(keys[n].c_str(), new Tracked(n, 0));
        }
        const uint32_t cellsBefore = map.cell_count();
        std::latch start(kGrowWriters + kReaders);
        std::vector<std::thread> threads;
        for (int w = 0; w < kGrowWriters; ++w) {
            threads.emplace_back([&, w] {
                start.arrive_and_wait();
                const int first = kStable + w * kNewPerWriter;
                for (int i = 0; i < kNewPerWriter; ++i) {
                    map.insert_or_update(keys[first + i].c_str(), new Tracked(first + i, 0));
                    if (i % 8 == 0) {
                        const int n = (i * 31 + w) % kStable;
                        map.insert_or_update(keys[n].c_str(), new Tracked(n, 1));
                    }
                }
                writersDone.fetch_add(1);
            });
        }
        for (int r = 0; r < kReaders; ++r) {
            threads.emplace_back([&, r] {
                std::mt19937 random(static_cast<unsigned>(100 + r));
                start.arrive_and_wait();
                for (int round = 0; writersDone.load() < kGrowWriters; ++round) {
                    const int n = static_cast<int>(random() % kStable);
                    Tracked* found = nullptr;
                    if (!map.find(keys[n].c_str(), found)) {
                        missed.fetch_add(1);
                    } else {
                        if (found->key != n) {
                            wrong.fetch_add(1);
                        }
                        found->release();
                    }
                    if (round % 256 == 0) {
                        rl::iterator_t it;
                        const char* key = nullptr;
                        for (int steps = 0; steps < 300 && map.get_next_row(key, found, it); ++steps) {
                            if (found->key != keyNumber(key)) {
                                wrong.fetch_add(1);
                            }
                            found->release();
                        }
                    }
                }
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        EXPECT_EQ(missed.load(), 0);
        EXPECT_EQ(wrong.load(), 0);
        EXPECT_GE(map.cell_count(), cellsBefore * 16);  // grew at least twice while read
        std::set<int> walked;
        rl::iterator_t it;
        const char* key = nullptr;
        Tracked* found = nullptr;
        while (map.get_next_row(key, found, it)) {
            EXPECT_TRUE(walked.insert(found->key).second) << key;
            found->release();
        }
        EXPECT_EQ(walked.size(), keys.size());
        EXPECT_EQ(map.size(), keys.size());
        rl::epoch::collect_now();
        EXPECT_EQ(rl::epoch::pending_count(), 0u);
        EXPECT_EQ(Tracked::live.load(), static_cast<int>(keys.size()));
    }
    EXPECT_EQ(Tracked::live.load(), 0);
}

TEST(HashMapConcurrency, RowsRetiredByThreadsThatExitAreReleased) {
    // Short-lived threads replace rows (fewer than a batch each) and exit while a reader keeps
    // entering and leaving guards: what they leave is reclaimed by later collections.
    constexpr int kKeys = 64;
    std::vector<std::string> keys;
    for (int n = 0; n < kKeys; ++n) {
        keys.push_back(keyOf(n));
    }
    {
        Map map;
        for (int n = 0; n < kKeys; ++n) {
            map.insert_or_update(keys[n].c_str(), new Tracked(n, 0));
        }
        std::atomic<bool> stop{false};
        std::thread reader([&] {
            for (int i = 0; !stop.load(); ++i) {
                Tracked* found = nullptr;
                if (map.find(keys[i % kKeys].c_str(), found)) {
                    EXPECT_EQ(found->key, i % kKeys);
                    found->release();
                }
            }
        });
        for (int round = 0; round < 16; ++round) {
            std::vector<std::thread> writers;
            for (int t = 0; t < 8; ++t) {
                writers.emplace_back([&, t, round] {
                    for (int i = 0; i < 10; ++i) {
                        const int n = (t * 13 + i * 7 + round) % kKeys;
                        map.insert_or_update(keys[n].c_str(), new Tracked(n, round));
                    }
                });
            }
            for (std::thread& w : writers) {
                w.join();
            }
        }
        stop.store(true);
        reader.join();
        rl::epoch::collect_now();
        EXPECT_EQ(rl::epoch::pending_count(), 0u);
        EXPECT_EQ(Tracked::live.load(), kKeys);
    }
    EXPECT_EQ(Tracked::live.load(), 0);
}

TEST(HashMapConcurrency, AWriterThatIsNotAloneReleasesReplacedRowsInBatches) {
    // With another thread registered (outside any guard), replaced rows wait for a batch: at
    // most a batch of them is alive beyond the stored one, and collect_now releases the rest.
    Map map;
    std::promise<void> registered;
    std::promise<void> leave;
    std::thread other([&] {
        Tracked* found = nullptr;
        map.find("none", found);  // registers this thread, then stays outside every guard
        registered.set_value();
        leave.get_future().wait();
    });
    registered.get_future().wait();
    int most = 0;
    for (int round = 0; round < 5 * static_cast<int>(rl::epoch::kCollectBatch); ++round) {
        map.insert_or_update("k", new Tracked(1, round));
        most = std::max(most, Tracked::live.load());
    }
    EXPECT_GT(most, 1);  // not released one by one
    EXPECT_LE(most, static_cast<int>(rl::epoch::kCollectBatch) + 1);
    rl::epoch::collect_now();
    EXPECT_EQ(Tracked::live.load(), 1);
    leave.set_value();
    other.join();
}

TEST(HashMapConcurrency, CellsMovedForAGrowthAreNotWaitedForWhileAnotherThreadHoldsThem) {
    // While the map grows, a write moves a batch of cells beside its own. A cell another thread
    // holds locked (here through find_and_lock, as the table's update does; it may be an event
    // handler's, holding up a thread that waits for this one) is passed over, not waited for:
    // the writes go on, and the cell moves once it is free.
    std::deque<Counted> values;
    CountedMap map;
    std::vector<std::string> keys;
    for (int n = 0; map.cell_count() < 4096; ++n) {
        keys.push_back("row-" + std::to_string(n));
        map.insert_or_update(keys.back().c_str(), &values.emplace_back(n));
    }
    ASSERT_FALSE(map.growing());  // a map this small moved at once
    // A key of a cell the first moves of the next growth will not reach.
    const uint32_t mask = map.cell_count() - 1;
    std::string held;
    for (const std::string& key : keys) {
        if ((map.cell_of(key.c_str()) & mask) > 4000) {
            held = key;
            break;
        }
    }
    ASSERT_FALSE(held.empty());
    const uint32_t heldCell = map.cell_of(held.c_str()) & mask;
    std::promise<void> locked;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::thread holder([&] {
        Counted* value = nullptr;
        CountedMap::handle_t handle;
        ASSERT_TRUE(map.find_and_lock(held.c_str(), value, handle));
        value->release();
        locked.set_value();
        released.wait();
        map.unlock_locked(handle);
    });
    locked.get_future().wait();
    // Writes that make the map grow, then enough more to claim every cell of the smaller block;
    // none to the held cell.
    auto writes = std::async(std::launch::async, [&] {
        for (int n = 0, after = 0; after < 400; ++n) {
            const std::string key = "more-" + std::to_string(n);
            if ((rl::string_hash(key.c_str()) & mask) == heldCell) {
                continue;
            }
            map.insert_or_update(key.c_str(), &values.emplace_back(-n));
            after += map.growing() ? 1 : 0;
        }
    });
    const bool finished = writes.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    release.set_value();
    holder.join();
    writes.wait();
    EXPECT_TRUE(finished) << "a write waited for the held cell";
    // Freed, the cell moves with the writes that follow.
    for (int n = 0; map.growing() && n < 100000; ++n) {
        map.insert_or_update(("last-" + std::to_string(n)).c_str(), &values.emplace_back(n));
    }
    EXPECT_FALSE(map.growing());
    Counted* found = nullptr;
    ASSERT_TRUE(map.find(held.c_str(), found));
    found->release();
    EXPECT_EQ(map.size(), values.size());
}

}  // namespace
