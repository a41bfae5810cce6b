#pragma once

// Connections of the signal/slot kit and the lists that hold them.
//
// A connection joins one event (the list it was made on, which fires it) to one handler, and is
// filed in a second list, its scope. It ends when it is disconnected, when its event is
// destroyed or when its scope is destroyed, whichever comes first; each side may go first, on
// any thread. Every event is a connection list, and so is a plain scope (a list that is never
// fired), so an event can serve as the scope of other connections too.
//
// The kit's lock. One process-wide lock (part of the kit's per-process data, see
// cppevents/Threading.h) guards every list and every link between a connection and its two
// lists. It is held only for the list operations themselves and to build the snapshot a firing
// walks after the list changed; a firing of an unchanged event takes the event's cached snapshot
// without it, so events firing on several threads do not wait for each other. It is never held
// while a handler runs, while a keeper is released, or while anything else outside the kit runs.
// So handlers may connect, disconnect, fire (nested firing) and destroy lists, on their own
// thread or any other, without deadlocking against the kit.

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "cppevents/export.h"

namespace Cpp {

// What a connection keeps alive for as long as it can still call its handler: from the connect
// until it has ended and no firing that took it into its snapshot is still running. Empty by
// default (the caller keeps the handler's object alive). See keepCounted in cppevents/Event.h.
using Keeper = std::shared_ptr<void>;

class Connection;

namespace Private::Events {

class ConnectionList;

// Identity of a delegate: the object and the member function a connection was made with.
// The object is taken as a pointer to the class that declares the member function, so a
// connection made through a derived pointer is found again through the same kind of pointer.
struct CPPEVENTS_API DelegateKey {
    const void* object = nullptr;
    unsigned char method[2 * sizeof(void*)] = {};
    std::size_t methodSize = 0;  // 0 for a callable: such a connection matches no key

    bool matches(const DelegateKey& other) const noexcept;
};

template <class C, class M>
DelegateKey makeDelegateKey(const C* object, M method) noexcept {
    static_assert(sizeof(M) <= sizeof(DelegateKey::method), "unexpected member-pointer size");
    DelegateKey key;
    key.object = static_cast<const void*>(object);
    std::memcpy(key.method, &method, sizeof(M));
    key.methodSize = sizeof(M);
    return key;
}

// One connection. Created by Event::connect and owned jointly by its event's list (while it
// lasts) and by every firing snapshot that holds it; it is destroyed, releasing its keeper, when
// the last of them lets it go, outside the kit's lock.
class CPPEVENTS_API ConnectionBase {
public:
    virtual ~ConnectionBase();

    ConnectionBase(const ConnectionBase&) = delete;
    ConnectionBase& operator=(const ConnectionBase&) = delete;

    // False once the connection has ended. Read without the lock by firings, which skip a
    // connection that ended after their snapshot was taken.
    bool connected() const noexcept { return m_connected.load(std::memory_order_acquire); }

protected:
    ConnectionBase(const DelegateKey& key, Keeper keeper) noexcept;

private:
    friend class ConnectionList;
    friend class ::Cpp::Connection;

    DelegateKey m_key;
    Keeper m_keeper;
    std::atomic<bool> m_connected{false};

    // Guarded by the kit's lock.
    std::shared_ptr<ConnectionBase> m_self;  // the list's ownership while connected
    ConnectionList* m_event = nullptr;
    ConnectionList* m_scope = nullptr;
    ConnectionBase* m_eventPrev = nullptr;
    ConnectionBase* m_eventNext = nullptr;
    ConnectionBase* m_scopePrev = nullptr;
    ConnectionBase* m_scopeNext = nullptr;
    ConnectionBase* m_graveNext = nullptr;  // ended connections waiting to be let go after unlock
};

// A connection that can be called with the event's arguments.
template <class... Args>
class Invoker : public ConnectionBase {
public:
    virtual void invoke(Args... args) = 0;

protected:
    using ConnectionBase::ConnectionBase;
};

// A list of connections: as an event, the connections made on it, in connection order; as a
// scope, the connections made with it as their scope. Destroying it ends both kinds.
// Lists are neither copied nor moved: connections point at them.
class CPPEVENTS_API ConnectionList {
public:
    ConnectionList() noexcept;
    virtual ~ConnectionList();

    ConnectionList(const ConnectionList&) = delete;
    ConnectionList& operator=(const ConnectionList&) = delete;

    // Ends every connection this list takes part in, as event and as scope. Keepers of
    // connections no firing holds are released before it returns, on the calling thread.
    void disconnectAll();

    // Connections made on this list as an event, still connected.
    std::size_t connectionCount() const noexcept;
    // Connections made with this list as their scope, still connected.
    std::size_t scopedConnectionCount() const;

protected:
    using Snapshot = std::shared_ptr<const std::vector<std::shared_ptr<ConnectionBase>>>;

    // Files a new connection at the end of this list (as its event) and of scope's list.
    void attach(std::shared_ptr<ConnectionBase> connection, ConnectionList& scope);
    // Ends the first connection, in connection order, whose delegate matches key and, when scope
    // is not null, that was made with that scope. True when one was ended.
    bool detachFirst(const DelegateKey& key, const ConnectionList* scope);
    // The connections present now, in connection order; null when there are none. The cached
    // snapshot, or one built under the kit's lock after a change; the caller walks it without
    // the lock.
    Snapshot snapshot() const;
    // False when no connection is present: a firing then needs neither the lock nor a snapshot.
    // A connection made concurrently is not "present when firing starts" either way.
    bool mayHaveConnections() const noexcept {
        return m_count.load(std::memory_order_relaxed) != 0;
    }

private:
    friend class ::Cpp::Connection;

    // Both run with the kit's lock held. unlinkLocked ends one connection and queues it on
    // grave; releaseGrave, called after the lock is released, lets the queued ones go.
    static void unlinkLocked(ConnectionBase* connection, ConnectionBase*& grave) noexcept;
    static void releaseGrave(ConnectionBase* grave) noexcept;

    // Guarded by the kit's lock (the count is also read without it, as a hint).
    ConnectionBase* m_head = nullptr;
    ConnectionBase* m_tail = nullptr;
    std::atomic<std::size_t> m_count{0};
    ConnectionBase* m_scopeHead = nullptr;
    ConnectionBase* m_scopeTail = nullptr;
    std::size_t m_scopeCount = 0;
    // The last snapshot, shared by firings until the list changes: taken by a firing under the
    // list's own small lock (m_cacheLock, held only to copy or swap the pointer), replaced under
    // the kit's lock as well.
    Snapshot cachedSnapshot() const noexcept;
    void cacheSnapshot(Snapshot snapshot) const noexcept;
    mutable std::atomic<bool> m_cacheLock{false};
    mutable Snapshot m_cache;
};

}  // namespace Private::Events

// A connection scope: a connection list that is never fired. Connections made with it as their
// scope end when it is destroyed (or disconnectAll is called), so an owner keeps one to end, in
// one place, every connection it made.
using ConnectionScope = Private::Events::ConnectionList;

// A handle on one connection, returned by connect. Holding it keeps nothing alive and dropping
// it ends nothing. Copyable; any thread.
class CPPEVENTS_API Connection {
public:
    Connection() noexcept = default;
    explicit Connection(std::weak_ptr<Private::Events::ConnectionBase> connection) noexcept
        : m_connection(std::move(connection)) {}

    // Ends the connection. True when this call ended it; false when it had already ended (or
    // the handle is empty). Firings that begin afterwards skip it. A firing on another thread
    // that had already reached it may still be making (or just starting) that one call: keep
    // the handler's object alive through a keeper if it can be destroyed meanwhile.
    bool disconnect();
    bool connected() const;

private:
    std::weak_ptr<Private::Events::ConnectionBase> m_connection;
};

}  // namespace Cpp
