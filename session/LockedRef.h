#pragma once

#include <memory>
#include <mutex>
#include <utility>

// Drops the reference a holder owns (for counted objects: addRef/release).
struct ReleaseReference {
    template <class T>
    void operator()(T* object) const {
        object->release();
    }
};

// One owned reference to a counted object, released when the holder goes.
template <class T>
using HeldRef = std::unique_ptr<T, ReleaseReference>;

// One counted object (addRef/release) that application threads take references to while another
// thread may drop it: the per-login objects of a session, which the messaging thread that
// reports a lost connection tears down while an application thread is inside a getter.
//
// get adds the caller's reference under the lock, so the object it returns cannot be released
// under it; reset and take swap the object out under the lock, and the reference dropped is
// released after the lock is left, so no destructor runs with the lock held.
//
// Threads: every operation may be called from any thread.
template <class T>
class LockedRef {
public:
    LockedRef() = default;
    ~LockedRef() { reset(); }
    LockedRef(const LockedRef&) = delete;
    LockedRef& operator=(const LockedRef&) = delete;

    // The object with a reference added for the caller, or null.
    T* get() const {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_object != nullptr) {
            m_object->addRef();
        }
        return m_object;
    }

    // The same, owned by a holder.
    HeldRef<T> hold() const { return HeldRef<T>(get()); }

    // Keeps object (null allowed), adopting the reference the caller hands over, and releases
    // the one held before.
    void reset(T* object = nullptr) {
        T* previous = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            previous = std::exchange(m_object, object);
        }
        if (previous != nullptr) {
            previous->release();
        }
    }

    // Hands the held object and its reference to the caller and holds nothing; null when it
    // held nothing.
    T* take() {
        std::lock_guard<std::mutex> lock(m_lock);
        return std::exchange(m_object, nullptr);
    }

private:
    mutable std::mutex m_lock;
    T* m_object = nullptr;
};
