#include "cppevents/ConnectionList.h"

#include <sched.h>

#include <mutex>  // std::lock_guard

#include "platform/cppevents/ProcessData.h"

namespace Cpp::Private::Events {

namespace {

// The per-process data is never destroyed, so its lock is looked up once, when the library is
// loaded (before any library that links it runs its initialisers).
KitLock& s_kitLock = processData().lock;

inline KitLock& kitLock() noexcept {
    return s_kitLock;
}

}  // namespace

bool DelegateKey::matches(const DelegateKey& other) const noexcept {
    return methodSize != 0 && methodSize == other.methodSize && object == other.object &&
           std::memcmp(method, other.method, methodSize) == 0;
}

ConnectionBase::ConnectionBase(const DelegateKey& key, Keeper keeper) noexcept
    : m_key(key), m_keeper(std::move(keeper)) {}

ConnectionBase::~ConnectionBase() = default;

ConnectionList::ConnectionList() noexcept = default;

ConnectionList::~ConnectionList() {
    disconnectAll();
}

void ConnectionList::unlinkLocked(ConnectionBase* c, ConnectionBase*& grave) noexcept {
    if (ConnectionList* event = c->m_event) {
        (c->m_eventPrev ? c->m_eventPrev->m_eventNext : event->m_head) = c->m_eventNext;
        (c->m_eventNext ? c->m_eventNext->m_eventPrev : event->m_tail) = c->m_eventPrev;
        event->m_count.fetch_sub(1, std::memory_order_relaxed);
        // Dropping the cached snapshot here frees at most the vector: each connection in it is
        // still owned by its list or waits on a grave, so no keeper is released under the lock.
        event->cacheSnapshot(nullptr);
    }
    if (ConnectionList* scope = c->m_scope) {
        (c->m_scopePrev ? c->m_scopePrev->m_scopeNext : scope->m_scopeHead) = c->m_scopeNext;
        (c->m_scopeNext ? c->m_scopeNext->m_scopePrev : scope->m_scopeTail) = c->m_scopePrev;
        --scope->m_scopeCount;
    }
    c->m_event = c->m_scope = nullptr;
    c->m_eventPrev = c->m_eventNext = c->m_scopePrev = c->m_scopeNext = nullptr;
    c->m_connected.store(false, std::memory_order_release);
    c->m_graveNext = grave;
    grave = c;
}

void ConnectionList::releaseGrave(ConnectionBase* grave) noexcept {
    while (grave != nullptr) {
        ConnectionBase* next = grave->m_graveNext;
        grave->m_graveNext = nullptr;
        // May destroy the connection and release its keeper: runs without the kit's lock.
        std::shared_ptr<ConnectionBase> last = std::move(grave->m_self);
        last.reset();
        grave = next;
    }
}

void ConnectionList::disconnectAll() {
    ConnectionBase* grave = nullptr;
    {
        std::lock_guard<KitLock> guard(kitLock());
        while (m_head != nullptr) {
            unlinkLocked(m_head, grave);
        }
        while (m_scopeHead != nullptr) {
            unlinkLocked(m_scopeHead, grave);
        }
        cacheSnapshot(nullptr);
    }
    releaseGrave(grave);
}

std::size_t ConnectionList::connectionCount() const noexcept {
    return m_count.load(std::memory_order_relaxed);
}

std::size_t ConnectionList::scopedConnectionCount() const {
    std::lock_guard<KitLock> guard(kitLock());
    return m_scopeCount;
}

void ConnectionList::attach(std::shared_ptr<ConnectionBase> connection, ConnectionList& scope) {
    ConnectionBase* c = connection.get();
    std::lock_guard<KitLock> guard(kitLock());
    c->m_self = std::move(connection);
    c->m_event = this;
    c->m_eventPrev = m_tail;
    (m_tail ? m_tail->m_eventNext : m_head) = c;
    m_tail = c;
    m_count.fetch_add(1, std::memory_order_relaxed);
    cacheSnapshot(nullptr);
    c->m_scope = &scope;
    c->m_scopePrev = scope.m_scopeTail;
    (scope.m_scopeTail ? scope.m_scopeTail->m_scopeNext : scope.m_scopeHead) = c;
    scope.m_scopeTail = c;
    ++scope.m_scopeCount;
    c->m_connected.store(true, std::memory_order_release);
}

bool ConnectionList::detachFirst(const DelegateKey& key, const ConnectionList* scope) {
    ConnectionBase* grave = nullptr;
    {
        std::lock_guard<KitLock> guard(kitLock());
        for (ConnectionBase* c = m_head; c != nullptr; c = c->m_eventNext) {
            if (c->m_key.matches(key) && (scope == nullptr || c->m_scope == scope)) {
                unlinkLocked(c, grave);
                break;
            }
        }
    }
    const bool ended = grave != nullptr;
    releaseGrave(grave);
    return ended;
}

ConnectionList::Snapshot ConnectionList::snapshot() const {
    // Nothing connected: firing costs nothing more. A connection made concurrently with this
    // check is not "present when firing starts" either way.
    if (m_count.load(std::memory_order_relaxed) == 0) {
        return {};
    }
    // The cached snapshot, without the kit's lock: it holds the connections present when it was
    // taken, and every change of the list drops it (under the lock) before the change returns.
    // A connection that ended since is skipped by the firing (it reads as not connected).
    if (Snapshot cached = cachedSnapshot()) {
        return cached;
    }
    std::lock_guard<KitLock> guard(kitLock());
    if (m_head == nullptr) {
        return {};
    }
    Snapshot cached = cachedSnapshot();
    if (!cached) {
        auto connections = std::make_shared<std::vector<std::shared_ptr<ConnectionBase>>>();
        connections->reserve(m_count.load(std::memory_order_relaxed));
        for (ConnectionBase* c = m_head; c != nullptr; c = c->m_eventNext) {
            connections->push_back(c->m_self);
        }
        cached = std::move(connections);
        cacheSnapshot(cached);
    }
    return cached;
}

namespace {

// Holds a list's cache lock: a test-and-set lock held only to copy or swap one pointer.
class CacheGuard {
public:
    explicit CacheGuard(std::atomic<bool>& lock) noexcept : m_lock(lock) {
        while (m_lock.exchange(true, std::memory_order_acquire)) {
            while (m_lock.load(std::memory_order_relaxed)) {
                sched_yield();
            }
        }
    }
    ~CacheGuard() { m_lock.store(false, std::memory_order_release); }
    CacheGuard(const CacheGuard&) = delete;
    CacheGuard& operator=(const CacheGuard&) = delete;

private:
    std::atomic<bool>& m_lock;
};

}  // namespace

ConnectionList::Snapshot ConnectionList::cachedSnapshot() const noexcept {
    const CacheGuard guard(m_cacheLock);
    return m_cache;
}

void ConnectionList::cacheSnapshot(Snapshot snapshot) const noexcept {
    {
        const CacheGuard guard(m_cacheLock);
        m_cache.swap(snapshot);
    }
    // The snapshot replaced goes here, outside the list's lock (still under the kit's).
}

}  // namespace Cpp::Private::Events

namespace Cpp {

bool Connection::disconnect() {
    Private::Events::ConnectionBase* grave = nullptr;
    // Declared before the guard, so that the last reference, should this be it, is dropped
    // after the lock is released.
    std::shared_ptr<Private::Events::ConnectionBase> connection;
    {
        std::lock_guard<Private::KitLock> guard(Private::Events::kitLock());
        connection = m_connection.lock();
        if (connection && connection->connected()) {
            Private::Events::ConnectionList::unlinkLocked(connection.get(), grave);
        }
    }
    const bool ended = grave != nullptr;
    Private::Events::ConnectionList::releaseGrave(grave);
    return ended;
}

bool Connection::connected() const {
    std::shared_ptr<Private::Events::ConnectionBase> connection = m_connection.lock();
    return connection && connection->connected();
}

}  // namespace Cpp
