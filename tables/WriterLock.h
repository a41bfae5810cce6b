#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace velqor2 {

// One writer at a time, re-entrant on the writer's own thread: the lock behind
// TablesManager::WriteSection.
//
// A writer either waits for as long as it takes (lock) or waits in short steps and asks a stop
// condition between them (lockUnless), so that a thread which the holder may end up waiting for
// (a delivery that the holder's logout waits to see finish) can give up instead of waiting for
// ever. The stop condition is asked with no lock of this class held.
//
// Taking a free lock and giving it back cost an atomic exchange each (one writer per push, most
// of the time the only one); only a writer that finds it taken waits, on a condition variable.
//
// Threads: any thread. unlock is called by the thread that locked, once per successful lock.
class WriterLock {
public:
    // How often a writer that may give up asks its stop condition while it waits.
    static constexpr std::chrono::milliseconds kStep{2};

    // Enters at once when no other thread holds the lock (or this thread does); otherwise waits
    // until it is free.
    void lock() {
        const std::thread::id me = std::this_thread::get_id();
        if (enterIfFree(me)) {
            return;
        }
        std::unique_lock<std::mutex> state(m_state);
        m_waiters.fetch_add(1, std::memory_order_seq_cst);
        m_free.wait(state, [&] { return take(me); });
        m_waiters.fetch_sub(1, std::memory_order_relaxed);
    }

    // As lock, but while it waits asks stop() every kStep: true once entered, false when stop()
    // answered true before the lock was free.
    template <class Stop>
    bool lockUnless(Stop&& stop) {
        const std::thread::id me = std::this_thread::get_id();
        if (enterIfFree(me)) {
            return true;
        }
        std::unique_lock<std::mutex> state(m_state);
        m_waiters.fetch_add(1, std::memory_order_seq_cst);
        bool entered = false;
        for (;;) {
            if (m_free.wait_for(state, kStep, [&] { return take(me); })) {
                entered = true;
                break;
            }
            state.unlock();
            const bool stopping = stop();
            state.lock();
            if (take(me)) {
                entered = true;
                break;
            }
            if (stopping) {
                break;
            }
        }
        m_waiters.fetch_sub(1, std::memory_order_relaxed);
        return entered;
    }

    void unlock() noexcept {
        if (--m_depth != 0) {
            return;
        }
        m_owner.store(std::thread::id(), std::memory_order_seq_cst);
        if (m_waiters.load(std::memory_order_seq_cst) != 0) {
            // Waiters of both kinds share the condition: wake them all, the first to see the
            // lock free takes it. Notified under the mutex, so that none is between its failed
            // try and its wait.
            std::lock_guard<std::mutex> state(m_state);
            m_free.notify_all();
        }
    }

private:
    // This thread's own lock entered again, or the free lock taken.
    bool enterIfFree(std::thread::id me) noexcept {
        if (m_owner.load(std::memory_order_relaxed) == me) {
            ++m_depth;
            return true;
        }
        return take(me);
    }
    bool take(std::thread::id me) noexcept {
        std::thread::id none;
        if (!m_owner.compare_exchange_strong(none, me, std::memory_order_seq_cst)) {
            return false;
        }
        m_depth = 1;
        return true;
    }

    std::atomic<std::thread::id> m_owner{};  // the writer; none while free
    unsigned m_depth = 0;                     // the owner's entries; touched by the owner only
    std::atomic<unsigned> m_waiters{0};       // threads waiting in lock or lockUnless
    std::mutex m_state;                       // what the waiters wait under
    std::condition_variable m_free;
};

}  // namespace velqor2
