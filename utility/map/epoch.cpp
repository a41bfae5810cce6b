// The process-wide reclamation domain of rl::concurrent_hash_map; see map/epoch.h.
#include "map/epoch.h"

#include <algorithm>
#include <mutex>

namespace rl::epoch {

std::atomic<uint64_t> global_epoch{1};
std::atomic<unsigned> registered_threads{0};
thread_local constinit thread_record* current_record __attribute__((tls_model("initial-exec"))) =
    nullptr;

namespace {

// Registered records, newest first. Records are never freed: a record whose thread has exited
// is taken over by the next new thread.
std::atomic<thread_record*> registry{nullptr};

// Retired objects of exited threads; orphans_present is set while the list holds any (written
// under the lock, read without it).
std::mutex orphan_lock;
std::vector<retired_t> orphans;
std::atomic<bool> orphans_present{false};

uint64_t stamp_now() noexcept {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return global_epoch.load(std::memory_order_relaxed);
}

// Advances the epoch from seen when every thread inside a guard has announced seen. True when
// the epoch moved (by this call or by another thread).
bool try_advance(uint64_t seen) noexcept {
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (thread_record* r = registry.load(std::memory_order_acquire); r != nullptr; r = r->next) {
        if (!r->in_use.load(std::memory_order_acquire)) {
            continue;
        }
        const uint64_t announced = r->announced.load(std::memory_order_acquire);
        if (announced != 0 && announced != seen) {
            return false;
        }
    }
    uint64_t expected = seen;
    return global_epoch.compare_exchange_strong(expected, seen + 1, std::memory_order_acq_rel,
                                                std::memory_order_acquire) ||
           expected != seen;
}

// now 0 stands for "no other thread": every entry is safe.
bool reclaimable(const retired_t& entry, uint64_t now) noexcept {
    return now == 0 || (entry.epoch != 0 && entry.epoch + 2 <= now);
}

// Reclaims the entries of list that have become safe (all of them for now 0). Entries are taken
// by index: a reclaim function may retire more (appended at the end, so the indexes taken stay
// valid).
void reclaim_ready(std::vector<retired_t>& list, uint64_t now) noexcept {
    std::size_t kept = 0;
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        const retired_t entry = list[i];
        if (reclaimable(entry, now)) {
            entry.reclaim(entry.object);
        } else {
            list[kept++] = entry;
        }
    }
    // Entries appended by the reclaim functions follow the ones inspected.
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept),
               list.begin() + static_cast<std::ptrdiff_t>(count));
}

void collect_orphans(uint64_t now) noexcept {
    if (!orphans_present.load(std::memory_order_acquire)) {
        return;
    }
    std::unique_lock<std::mutex> lock(orphan_lock, std::try_to_lock);
    if (lock.owns_lock() && !orphans.empty()) {
        reclaim_ready(orphans, now);
        orphans_present.store(!orphans.empty(), std::memory_order_release);
    }
}

// Gives the record back when its thread exits, handing what it still holds to the orphans.
struct thread_exit {
    thread_record* record = nullptr;
    ~thread_exit() {
        thread_record* r = record;
        if (r == nullptr) {
            return;
        }
        r->depth = 0;
        r->announced.store(0, std::memory_order_release);
        collect(*r);  // a reclaim function may still use a map: the record is still this thread's
        current_record = nullptr;
        if (!r->pending.empty()) {
            const uint64_t stamp = stamp_now();
            std::lock_guard<std::mutex> lock(orphan_lock);
            for (retired_t entry : r->pending) {
                if (entry.epoch == 0) {
                    entry.epoch = stamp;
                }
                try {
                    orphans.push_back(entry);
                } catch (...) {
                    // No memory to keep it: leaking the object is the only safe choice.
                }
            }
            orphans_present.store(!orphans.empty(), std::memory_order_release);
            r->pending.clear();
        }
        r->pending.shrink_to_fit();
        r->urgent = false;
        r->collect_at = 0;
        registered_threads.fetch_sub(1, std::memory_order_release);
        r->in_use.store(false, std::memory_order_release);
    }
};
thread_local thread_exit exit_hook;

}  // namespace

thread_record* attach_thread() {
    // Counted before the record is taken and before any announcement: a collector that no
    // longer counts this thread alone has not yet seen it reach into a map.
    registered_threads.fetch_add(1, std::memory_order_seq_cst);
    thread_record* record = nullptr;
    for (thread_record* r = registry.load(std::memory_order_acquire); r != nullptr; r = r->next) {
        bool expected = false;
        if (!r->in_use.load(std::memory_order_relaxed) &&
            r->in_use.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
            record = r;
            break;
        }
    }
    if (record == nullptr) {
        try {
            record = new thread_record();
        } catch (...) {
            registered_threads.fetch_sub(1, std::memory_order_release);
            throw;
        }
        record->in_use.store(true, std::memory_order_relaxed);
        thread_record* head = registry.load(std::memory_order_relaxed);
        do {
            record->next = head;
        } while (!registry.compare_exchange_weak(head, record, std::memory_order_release,
                                                 std::memory_order_relaxed));
    }
    exit_hook.record = record;
    current_record = record;
    return record;
}

void collect(thread_record& record) noexcept {
    if (record.depth != 0 || record.collecting) {
        return;
    }
    record.collecting = true;
    uint64_t now = stamp_now();
    for (retired_t& entry : record.pending) {
        if (entry.epoch == 0) {
            entry.epoch = now;
        }
    }
    // After the fence of stamp_now: a thread not counted here registers later, and its first
    // reads of a map come after its announcement and see everything detached before this point.
    if (registered_threads.load(std::memory_order_acquire) == 1) {
        now = 0;  // alone: everything retired so far is safe
    } else {
        for (int step = 0; step < 2 && try_advance(now); ++step) {
            now = global_epoch.load(std::memory_order_acquire);
        }
        now = global_epoch.load(std::memory_order_acquire);
    }
    // What the reclaim functions retire in turn waits for the next collection.
    reclaim_ready(record.pending, now);
    collect_orphans(now);
    // Objects that other threads may still see wait for the next batch, so that a thread whose
    // readers keep the epoch from moving does not collect on every operation.
    record.collect_at = record.pending.size() + kCollectBatch;
    record.urgent = false;
    for (const retired_t& entry : record.pending) {
        record.urgent = record.urgent || entry.urgent;
    }
    record.collecting = false;
}

std::size_t pending_count() {
    std::size_t count = this_thread().pending.size();
    std::lock_guard<std::mutex> lock(orphan_lock);
    return count + orphans.size();
}

void collect_now() { collect(this_thread()); }

}  // namespace rl::epoch
