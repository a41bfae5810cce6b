/*
 * Hands items from pushing threads to one delivery thread and counts them in and out. The consumer
 * calls setRunning, then repeats pop, delivery and markDone until pop returns false, then calls
 * setStopped. One mutex guards the items and counts; m_itemOrClose wakes the consumer, m_progress
 * wakes those in waitDone or waitStopped.
 */
#include "platform/kwire/DeliveryQueue.h"

namespace kwire {

bool DeliveryQueue::push(Item item) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (isClosed()) {
        return false;
    }
    m_items.push_back(std::move(item));
    ++m_pushed;
    m_itemOrClose.notify_one();
    return true;
}

bool DeliveryQueue::pop(Item& item) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_itemOrClose.wait(lock, [this] { return isClosed() || !m_items.empty(); });
    if (isClosed()) {
        return false;
    }
    item = std::move(m_items.front());
    m_items.pop_front();
    return true;
}

void DeliveryQueue::markDone() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_done;
    m_progress.notify_all();
}

bool DeliveryQueue::close() {
    // Declared before the lock guard, so it is destroyed after the guard has released the mutex.
    std::deque<Item> dropped;  // freed outside the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    if (isClosed()) {
        return false;
    }
    m_closed.store(true, std::memory_order_release);
    // Counting dropped items as done lets waitDone finish. With 5 pushed, 2 done, 1 in delivery
    // and 2 pending, done becomes 4 here and reaches 5 when the item in delivery is marked.
    m_done += m_items.size();
    dropped.swap(m_items);
    m_itemOrClose.notify_all();
    m_progress.notify_all();
    return true;
}

bool DeliveryQueue::waitDone(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The delivery thread would be waiting for its own current item, which is marked done only
    // after the callback returns.
    if (m_running && m_thread == std::this_thread::get_id()) {
        return false;
    }
    // Fixed at entry, so items pushed during the wait don't prolong it.
    const uint64_t target = m_pushed;
    return m_progress.wait_for(lock, timeout, [this, target] { return m_done >= target; });
}

uint64_t DeliveryQueue::pushedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pushed;
}

uint64_t DeliveryQueue::doneCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_done;
}

void DeliveryQueue::setRunning(std::thread::id thread) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = true;
    m_thread = thread;
}

void DeliveryQueue::setStopped() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_running = false;
    m_progress.notify_all();
}

bool DeliveryQueue::isDeliveryThread() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_running && m_thread == std::this_thread::get_id();
}

// Has no time-out: it returns only once the running callback has ended and the thread has called
// setStopped.
void DeliveryQueue::waitStopped() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_running && m_thread == std::this_thread::get_id()) {
        return;
    }
    m_progress.wait(lock, [this] { return !m_running; });
}

}  // namespace kwire
