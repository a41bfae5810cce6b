#pragma once

#include <memory>

#include "tables/ClearableLink.h"

class ServerCommunicator;

// How the listeners a communicator subscribes on the messaging library's user sessions (the
// status listener and the two message listeners) reach it. Those listeners are counted and may
// outlive the communicator (a user session still holds one for a moment); the communicator
// clears the link first thing when it is destroyed, which waits for every delivery in progress
// on another thread, so that no delivery is still inside the session while it goes, and every
// later delivery does nothing.
//
// Threads: shared by the communicator (which clears it) and the delivery threads (which use it).
using CommunicatorLink = velqor2::ClearableLink<ServerCommunicator>;
using SharedCommunicatorLink = std::shared_ptr<CommunicatorLink>;

// One delivery of the messaging library into a communicator, for its whole length: it holds the
// link (empty once the communicator is going) and marks the calling thread as delivering into
// that communicator, so that the communicator can tell a call made from inside one of its
// deliveries (which another thread's closing may be waiting for). A scoped object.
class CommunicatorDelivery {
public:
    explicit CommunicatorDelivery(const CommunicatorLink& link) noexcept
        : m_use(link), m_outer(t_current) {
        if (m_use) {
            t_current = m_use.get();
        }
    }
    ~CommunicatorDelivery() { t_current = m_outer; }
    CommunicatorDelivery(const CommunicatorDelivery&) = delete;
    CommunicatorDelivery& operator=(const CommunicatorDelivery&) = delete;

    ServerCommunicator* get() const noexcept { return m_use.get(); }
    ServerCommunicator* operator->() const noexcept { return m_use.get(); }
    explicit operator bool() const noexcept { return static_cast<bool>(m_use); }

    // Whether the calling thread is inside a delivery into communicator.
    static bool isDelivering(const ServerCommunicator* communicator) noexcept {
        return communicator != nullptr && t_current == communicator;
    }

private:
    const CommunicatorLink::Use m_use;
    ServerCommunicator* const m_outer;
    static inline thread_local ServerCommunicator* t_current = nullptr;
};
