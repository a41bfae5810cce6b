#pragma once

// The kit's per-process data, shared by the connection lists and the threading entry points.

#include <sched.h>

#include <atomic>
#include <cstddef>

namespace Cpp::Private {

// The kit's lock: a test-and-set lock that yields while another thread holds it. It is held only
// for short list operations (never while a handler or a keeper's release runs), so a waiter is
// let in soon; uncontended, taking it is one exchange and giving it back one store, against two
// read-modify-writes and two calls of a mutex. Not re-entrant. BasicLockable, for lock_guard.
class KitLock {
public:
    void lock() noexcept {
        while (m_held.exchange(true, std::memory_order_acquire)) {
            do {
                sched_yield();
            } while (m_held.load(std::memory_order_relaxed));
        }
    }
    void unlock() noexcept { m_held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_held{false};
};

struct ProcessData {
    KitLock lock;                                 // the kit's lock
    std::atomic<std::size_t> threadsWithData{0};  // live threads with per-thread data
};

// Created on first use (at the latest when the library is loaded) and never destroyed.
ProcessData& processData() noexcept;

}  // namespace Cpp::Private
