#pragma once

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
// Threads: any thread. unlock is called by the thread that locked, once per successful lock.
class WriterLock {
public:
    // How often a writer that may give up asks its stop condition while it waits.
    static constexpr std::chrono::milliseconds kStep{2};

    // Enters at once when no other thread holds the lock (or this thread does); otherwise waits
    // until it is free.
    void lock() {
        std::unique_lock<std::mutex> state(m_state);
        if (enterIfFree()) {
            return;
        }
        ++m_waiters;
        m_free.wait(state, [this] { return m_depth == 0; });
        --m_waiters;
        take();
    }

    // As lock, but while it waits asks stop() every kStep: true once entered, false when stop()
    // answered true before the lock was free.
    template <class Stop>
    bool lockUnless(Stop&& stop) {
        std::unique_lock<std::mutex> state(m_state);
        if (enterIfFree()) {
            return true;
        }
        ++m_waiters;
        while (m_depth != 0) {
            if (m_free.wait_for(state, kStep, [this] { return m_depth == 0; })) {
                break;
            }
            state.unlock();
            const bool stopping = stop();
            state.lock();
            if (stopping && m_depth != 0) {
                --m_waiters;
                return false;
            }
        }
        --m_waiters;
        take();
        return true;
    }

    void unlock() noexcept {
        std::unique_lock<std::mutex> state(m_state);
        if (--m_depth != 0) {
            return;
        }
        m_owner = std::thread::id();
        const bool waiting = m_waiters != 0;
        state.unlock();
        if (waiting) {
            // Waiters of both kinds share the condition: wake them all, the first to see the
            // lock free takes it.
            m_free.notify_all();
        }
    }

private:
    bool enterIfFree() noexcept {
        if (m_depth != 0 && m_owner != std::this_thread::get_id()) {
            return false;
        }
        take();
        return true;
    }
    void take() noexcept {
        m_owner = std::this_thread::get_id();
        ++m_depth;
    }

    std::mutex m_state;  // guards the three fields below
    std::condition_variable m_free;
    std::thread::id m_owner;
    unsigned m_depth = 0;
    unsigned m_waiters = 0;
};

}  // namespace velqor2
