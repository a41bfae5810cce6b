#pragma once

#include <atomic>
#include <cstdint>

namespace velqor2 {

// A pointer to an object this side does not own (no reference held), which the object's owner
// clears before the object goes: a table's link to its table manager, the table manager's link
// to its session.
//
// Users never hold the bare pointer: use() gives a Use, which keeps the link's target from being
// cleared under it for as long as it lives. reset() (clearing or replacing the target) waits until
// every Use of another thread has ended, so once it returns nobody uses the old target any more.
// Uses are meant to be short: a caller takes what it needs (adding references to counted objects)
// and lets the Use go before it calls out to listeners.
//
// A thread may hold several Uses (of one or several links) at once; reset does not wait for the
// Uses of its own thread, so clearing a link from inside a call that uses it cannot deadlock.
//
// Threads: any thread may call use and reset at any time.
class ClearableLinkBase {
protected:
    // Counts every Use being entered or held: a Use raises it before it reads the target.
    void enter() const noexcept { m_users.fetch_add(1, std::memory_order_seq_cst); }
    void leave() const noexcept {
        m_users.fetch_sub(1, std::memory_order_seq_cst);
        if (m_waiters.load(std::memory_order_seq_cst) != 0) {
            m_users.notify_all();
        }
    }

    // The links of the Uses the calling thread holds, innermost last (Uses are scoped objects,
    // so they end in reverse order). Deeper nesting than kHeld is counted but not recorded.
    void pushHeld() const noexcept {
        if (tDepth < kHeld) {
            tHeld[tDepth] = this;
        }
        ++tDepth;
    }
    static void popHeld() noexcept { --tDepth; }

    // Waits until the only Uses left are the calling thread's own.
    void waitForOtherUsers() const noexcept {
        uint32_t own = 0;
        for (uint32_t i = 0; i < tDepth && i < kHeld; ++i) {
            own += tHeld[i] == this ? 1u : 0u;
        }
        m_waiters.fetch_add(1, std::memory_order_seq_cst);
        for (;;) {
            const uint32_t users = m_users.load(std::memory_order_seq_cst);
            if (users <= own) {
                break;
            }
            m_users.wait(users, std::memory_order_seq_cst);
        }
        m_waiters.fetch_sub(1, std::memory_order_seq_cst);
    }

private:
    static constexpr uint32_t kHeld = 32;
    mutable std::atomic<uint32_t> m_users{0};
    mutable std::atomic<uint32_t> m_waiters{0};
    static inline thread_local const ClearableLinkBase* tHeld[kHeld] = {};
    static inline thread_local uint32_t tDepth = 0;
};

template <class T>
class ClearableLink : private ClearableLinkBase {
public:
    explicit ClearableLink(T* target = nullptr) noexcept : m_target(target) {}
    ClearableLink(const ClearableLink&) = delete;
    ClearableLink& operator=(const ClearableLink&) = delete;

    // The target while the Use lives; empty (false) once the link has been cleared.
    class Use {
    public:
        explicit Use(const ClearableLink& link) noexcept : m_link(link) {
            m_link.enter();
            m_target = m_link.m_target.load(std::memory_order_seq_cst);
            if (m_target == nullptr) {
                m_link.leave();
                return;
            }
            m_link.pushHeld();
        }
        ~Use() {
            if (m_target != nullptr) {
                popHeld();
                m_link.leave();
            }
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

        T* get() const noexcept { return m_target; }
        T* operator->() const noexcept { return m_target; }
        explicit operator bool() const noexcept { return m_target != nullptr; }

    private:
        const ClearableLink& m_link;
        T* m_target = nullptr;
    };

    Use use() const noexcept { return Use(*this); }

    // Points the link at target (null clears it) and returns once no other thread still uses
    // the previous target.
    void reset(T* target = nullptr) noexcept {
        m_target.store(target, std::memory_order_seq_cst);
        waitForOtherUsers();
    }

    // Whether the link has a target now (a hint: it may be cleared right after).
    bool linked() const noexcept { return m_target.load(std::memory_order_acquire) != nullptr; }

private:
    std::atomic<T*> m_target;
};

}  // namespace velqor2
