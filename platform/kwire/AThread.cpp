#include "kwire/AThread.h"

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace threading {
namespace detail {

// Shared between the object and its running thread, so that the thread can finish (and mark
// itself finished) even when the object deleted itself inside run.
struct ThreadState {
    std::mutex mutex;
    std::condition_variable joined;
    std::thread thread;
    std::thread::id id;
    bool running = false;
    bool joining = false;  // a join is waiting outside the lock: no new start meanwhile

    // Waits for the thread unless it is the calling thread; with detachSelf the calling thread's
    // own object is being destroyed and its thread is left to end on its own.
    void join(bool detachSelf) {
        std::unique_lock<std::mutex> lock(mutex);
        if (running && id == std::this_thread::get_id()) {
            // A thread cannot wait for itself (another thread may be joining it meanwhile).
            if (detachSelf && thread.joinable()) {
                thread.detach();
            }
            return;
        }
        joined.wait(lock, [this] { return !joining; });
        if (!thread.joinable()) {
            return;
        }
        std::thread waited = std::move(thread);
        joining = true;
        lock.unlock();
        waited.join();
        lock.lock();
        joining = false;
        joined.notify_all();
    }
};

}  // namespace detail

AThread::AThread() : m_state(std::make_shared<detail::ThreadState>()) {}

AThread::~AThread() { m_state->join(true); }

bool AThread::start(void* arg) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (m_state->thread.joinable() || m_state->joining) {
        return false;
    }
    std::shared_ptr<detail::ThreadState> state = m_state;
    m_state->running = true;
    try {
        m_state->thread = std::thread([this, state, arg] {
            try {
                run(arg);
            } catch (...) {
                // A thread body's exception must not end the process.
            }
            std::lock_guard<std::mutex> guard(state->mutex);
            state->running = false;
        });
    } catch (const std::system_error&) {
        m_state->running = false;
        return false;
    }
    m_state->id = m_state->thread.get_id();
    return true;
}

void AThread::join() { m_state->join(false); }

bool AThread::isRunning() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running;
}

bool AThread::isCurrentThread() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->running && m_state->id == std::this_thread::get_id();
}

}  // namespace threading
