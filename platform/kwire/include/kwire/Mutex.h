#pragma once

#include <mutex>

#include "kwire/export.h"

namespace threading {

// A re-entrant mutex: the thread that holds it may lock it again, and must unlock it as often as
// it locked it. It is not copyable. lock/unlock also make it usable with std::lock_guard and
// std::unique_lock (std::lock_guard<threading::Mutex> guard(mutex);).
class KWIRE_API Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;

    void lock() { m_mutex.lock(); }
    void unlock() { m_mutex.unlock(); }
    // Takes the mutex when that needs no wait; true when taken.
    bool tryLock() { return m_mutex.try_lock(); }
    bool try_lock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

}  // namespace threading
