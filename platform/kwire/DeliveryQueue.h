#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/kwire/Message.h"

namespace kwire {

// What a server pushed to one client session and not yet delivered, with the counts and waits
// around it. Shared by the session (whose delivery thread drains it) and the server's link (which
// fills it and may outlive the session). Thread-safe.
class DeliveryQueue {
public:
    struct Item {
        std::unique_ptr<Message> message;  // null for a status report
        int channel = 0;
        int statusCode = 0;
        int messageCode = 0;
    };

    // False once closed.
    bool push(Item item);
    // Blocks until an item is there (true) or the queue is closed (false).
    bool pop(Item& item);
    // The item taken by pop has been delivered.
    void markDone();
    // Closes the queue: no more pushes, pending items dropped (counted as done). True for the
    // call that closed it.
    bool close();
    bool isClosed() const { return m_closed.load(std::memory_order_acquire); }

    // Waits until every item pushed before the call is done; false on time-out and on the
    // delivery thread.
    bool waitDone(std::chrono::milliseconds timeout);
    uint64_t pushedCount() const;
    uint64_t doneCount() const;

    // The delivery thread marks itself running when it starts (so that calls from its callbacks
    // are recognised) and stopped when its loop has ended. A thread that starts after the queue
    // was closed delivers nothing, so close needs to wait only for a thread marked running.
    void setRunning(std::thread::id thread);
    void setStopped();
    bool isDeliveryThread() const;
    // Waits until the delivery thread has stopped (at once when none runs or when called on it).
    void waitStopped();

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_itemOrClose;
    std::condition_variable m_progress;
    std::deque<Item> m_items;
    uint64_t m_pushed = 0;
    uint64_t m_done = 0;
    std::atomic<bool> m_closed{false};
    bool m_running = false;
    std::thread::id m_thread;
};

}  // namespace kwire
