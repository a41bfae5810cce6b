#pragma once

#include <memory>

#include "kwire/export.h"

namespace threading {

namespace detail {
struct ThreadState;
}

// A thread object: a subclass overrides run, the body, and start runs it on a new thread.
//
// Lifetime: destroy the object only after its thread has ended (join, or isRunning() false).
// The destructor joins a thread that still runs, except on that thread itself: an object may
// delete itself at the end of its own run (the thread is then detached and ends on its own,
// touching nothing of the object after run returns). A subclass whose run uses its own members
// must join in its own destructor, because the base destructor runs after those members are gone.
//
// An exception that escapes run is caught and dropped, so it cannot end the process.
class KWIRE_API AThread {
public:
    AThread();
    virtual ~AThread();

    // Starts a new thread that calls run(arg). False when the thread of an earlier start has not
    // been joined yet (even if it has finished) or no thread could be created.
    virtual bool start(void* arg = nullptr);
    // Waits until the body has returned, then allows a new start. Does nothing when no thread
    // was started, and when called on the thread itself (a thread cannot wait for itself).
    virtual void join();
    // The thread body, called on the new thread with the argument given to start.
    virtual void run(void* arg) = 0;

    // True from a successful start until the body has returned.
    bool isRunning() const;
    // True when called on this object's thread while it runs.
    bool isCurrentThread() const;

    AThread(const AThread&) = delete;
    AThread& operator=(const AThread&) = delete;

private:
    std::shared_ptr<detail::ThreadState> m_state;
};

}  // namespace threading
