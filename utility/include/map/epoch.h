#pragma once

// Epoch-based deferred reclamation for the lock-free readers of rl::concurrent_hash_map.
//
// A reader of the map takes no lock, so memory a writer detaches (a key copy, a block replaced by
// growth, the map's reference to a replaced or removed row) may still be read by an operation
// that began before the change. Every map operation therefore runs inside an rl::epoch::guard,
// and detached memory is handed to rl::epoch::retire instead of being freed; it is reclaimed
// only after every guard that was active when it was retired has ended.
//
// The scheme, one domain per process:
// - a global epoch counter, starting at 1;
// - one record per thread (cache-line sized, registered on the thread's first guard, reused after
//   the thread exits) announcing the epoch the thread entered its outermost guard in, or 0
//   while it is outside every guard. Guards nest; only the outermost one announces.
// - retire appends (object, reclaim function) to the calling thread's own list. That list is
//   stamped with the global epoch when its owner next tries to collect, after a full fence, so
//   a stamp is never older than the moment the object was detached.
// - collecting first tries to advance the epoch, at most twice: it advances from e to e+1 only
//   when every thread inside a guard has announced e. An object stamped s is reclaimed once the
//   epoch has reached s+2: every guard active when it was detached has ended by then.
// - collection is batched: a thread collects when it leaves its outermost guard having retired
//   kCollectBatch objects since it last collected, or holding an urgent one (a whole block of a map, retired
//   with retire_urgent). Scanning every thread's announcement and advancing the shared epoch
//   touch cache lines that every thread writes, so doing it once per batch keeps writers of
//   different rows from contending on them.
// - while the calling thread is the only registered one, nothing else can be inside a guard or
//   enter one and still reach what was detached before: its retired objects are reclaimed as
//   soon as it leaves its outermost guard, without waiting for a batch (a replaced row of a
//   single-threaded program is released before insert_or_update returns).
// So a thread that stays inside a guard (for example in a long event handler) only delays
// reclamation, it never blocks a writer, and what a thread retires waits at most for its next
// batch. Nothing here waits.
//
// Memory orderings. Entering: relaxed load of the epoch, release store of the announcement, then
// a sequentially consistent fence, so the announcement is visible before any read of the map.
// Leaving: release store of 0. Collecting: a sequentially consistent fence before the epoch is
// read and the announcements (or the count of registered threads) are read with acquire loads,
// and an acq_rel compare-and-swap to advance. A thread registers with a sequentially consistent
// increment of that count before its first announcement and leaves with a release decrement
// after its last guard. The release stores make every read a reader did inside its guard
// happen-before the reclamation that follows (which is also what ThreadSanitizer checks).
//
// A thread that exits with retired objects it could not yet reclaim hands them to a process-wide
// list, reclaimed by whichever thread collects next (a flag tells collectors whether the list
// holds anything, so that they do not touch its lock otherwise).
//
// Threads: every function may be called from any thread. Reclaim functions run on the collecting
// thread, outside every guard and every map lock, and must not throw.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rl::epoch {

using reclaim_fn = void (*)(void*) noexcept;

struct retired_t {
    void* object;
    reclaim_fn reclaim;
    uint64_t epoch;  // 0 until stamped
    bool urgent = false;
};

// One thread's record. Only announced and in_use are read by other threads.
struct alignas(64) thread_record {
    std::atomic<uint64_t> announced{0};
    std::atomic<bool> in_use{false};
    thread_record* next = nullptr;  // registry link, written once before the record is published
    // Owned by the thread holding the record:
    unsigned depth = 0;
    bool collecting = false;
    bool urgent = false;  // pending holds an object to reclaim without waiting for a batch
    std::size_t collect_at = 0;  // the size of pending that makes the next batch
    std::vector<retired_t> pending;
};

// The number of retired objects a thread collects at once.
inline constexpr std::size_t kCollectBatch = 64;

extern std::atomic<uint64_t> global_epoch;
// The number of threads registered now (records in use).
extern std::atomic<unsigned> registered_threads;
// Initial-exec: the record is read on every map operation, and a library's general-dynamic
// access would call into the dynamic linker each time.
extern thread_local constinit thread_record* current_record __attribute__((tls_model("initial-exec")));

// The calling thread's record, registering the thread on first use. May throw std::bad_alloc
// (only the first time on a thread).
thread_record* attach_thread();
// Tries to advance the epoch and reclaims what has become safe (everything, when the calling
// thread is the only registered one); does nothing while the thread is inside a guard or already
// collecting.
void collect(thread_record& record) noexcept;

// Whether leaving the outermost guard collects now: a batch is full, an urgent object waits, or
// the thread is alone.
inline bool should_collect(const thread_record& record) noexcept {
    return !record.pending.empty() &&
           (record.pending.size() >= record.collect_at || record.urgent ||
            registered_threads.load(std::memory_order_relaxed) == 1);
}

inline thread_record& this_thread() {
    thread_record* record = current_record;
    return record ? *record : *attach_thread();
}

// Marks the calling thread as reading shared memory for its lifetime. Nests.
class guard {
public:
    guard() : m_record(this_thread()) {
        if (m_record.depth++ == 0) {
            m_record.announced.store(global_epoch.load(std::memory_order_relaxed),
                                     std::memory_order_release);
            std::atomic_thread_fence(std::memory_order_seq_cst);
        }
    }
    ~guard() {
        if (--m_record.depth == 0) {
            m_record.announced.store(0, std::memory_order_release);
            if (should_collect(m_record)) {
                collect(m_record);
            }
        }
    }
    guard(const guard&) = delete;
    guard& operator=(const guard&) = delete;

private:
    thread_record& m_record;
};

// Makes room for count more retirements on the calling thread, so that retire cannot fail in the
// middle of a change. May throw std::bad_alloc; call it before changing anything.
inline void reserve(std::size_t count) {
    std::vector<retired_t>& pending = this_thread().pending;
    if (pending.capacity() - pending.size() < count) {
        pending.reserve(pending.size() + count + pending.size() / 2 + 16);
    }
}

// Hands object to reclaim once no guard active now can still read it. The caller is inside a
// guard and has reserved room (reserve).
inline void retire(void* object, reclaim_fn reclaim) noexcept {
    this_thread().pending.push_back(retired_t{object, reclaim, 0, false});
}
// As retire, for an object whose memory should not wait for a batch (a whole block of a map):
// the thread collects on leaving every outermost guard until its pending list is empty.
inline void retire_urgent(void* object, reclaim_fn reclaim) noexcept {
    thread_record& record = this_thread();
    record.pending.push_back(retired_t{object, reclaim, 0, true});
    record.urgent = true;
}

// Test and diagnostic hooks: the objects retired but not yet reclaimed (this thread's and those
// left by threads that exited), and an attempt to reclaim them now, without waiting for a batch
// (outside every guard).
std::size_t pending_count();
void collect_now();

}  // namespace rl::epoch
