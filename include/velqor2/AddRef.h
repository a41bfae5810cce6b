#pragma once

#include <atomic>
#include <cstdint>

#include "velqor2/Export.h"

// Reference counting of every public object.
//
// Ownership rules that hold for every interface of this library:
// - a create operation returns a new object with one reference, owned by the caller;
// - a getter that returns an interface pointer adds one reference that the caller releases;
//   a getter that returns null adds nothing;
// - an object passed into a listener callback is lent for the duration of the call; a listener
//   that keeps it adds its own reference;
// - subscribing a listener adds a reference to it, unsubscribing releases that reference;
// - a text result (const char*) points into storage of the object that returned it and stays
//   valid while that object lives and is not changed.
// Counts change atomically: any thread may add or release a reference. The release that brings
// a count to 0 destroys the object on the releasing thread.

// Root of every public interface. Dispatch order: destructor, addRef, release.
class VELQOR2_API IAddRef {
public:
    IAddRef();
    virtual ~IAddRef();
    // Adds one reference; returns the count after the change.
    virtual int addRef() = 0;
    // Drops one reference; returns the count after the change and destroys the object when
    // it reaches 0.
    virtual int release() = 0;
};

namespace velqor2_detail {

// The count of both counting bases: signed 32 bits, 1 at construction. Taking a reference needs
// no ordering; dropping one publishes the holder's writes to whichever thread drops the last.
class RefCount {
public:
    int32_t increment() { return m_value.fetch_add(1, std::memory_order_relaxed) + 1; }
    // Drops one reference; when it was the last, deletes owner (the object holding this count)
    // through its virtual destructor.
    template <class Owner>
    int32_t release(Owner* owner) {
        const int32_t count = m_value.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0) {
            delete owner;
        }
        return count;
    }

private:
    std::atomic<int32_t> m_value{1};
};

}  // namespace velqor2_detail

// Implements IAddRef for one interface I: a signed 32-bit count (the first field after the
// dispatch pointer) that starts at 1, owned by the creator. addRef adds 1 and returns the new
// count; release subtracts 1, returns the new count and, when that is exactly 0, destroys the
// object through its virtual destructor (any other result, a negative one included, leaves it
// alive). An application may use it for its own listeners as the library does for its objects.
template <class I>
class TThreadSafeAddRefImpl : public I {
public:
    TThreadSafeAddRefImpl() = default;
    TThreadSafeAddRefImpl(const TThreadSafeAddRefImpl&) = delete;
    TThreadSafeAddRefImpl& operator=(const TThreadSafeAddRefImpl&) = delete;

    int addRef() override { return m_refCount.increment(); }

    int release() override { return m_refCount.release(this); }

private:
    velqor2_detail::RefCount m_refCount;
};

// Counting base of objects that are not public interfaces (the trade desk, login data, the
// instruments and account-properties tables) and the second base of public implementations
// whose first base is an IZel interface (requests, responses, trading-session descriptors and
// their collection, the market-data snapshot reader). The count starts at 1 and follows the
// rule of TThreadSafeAddRefImpl; the release that reaches 0 deletes the whole object through
// the virtual destructor. The two operations are not virtual: a class with an IZel first base
// implements that interface's addRef and release by calling them.
class VELQOR2_API CThreadSafeAddRefImpl {
public:
    CThreadSafeAddRefImpl();
    virtual ~CThreadSafeAddRefImpl();
    CThreadSafeAddRefImpl(const CThreadSafeAddRefImpl&) = delete;
    CThreadSafeAddRefImpl& operator=(const CThreadSafeAddRefImpl&) = delete;

    int addRef() { return m_refCount.increment(); }

    int release() { return m_refCount.release(this); }

private:
    velqor2_detail::RefCount m_refCount;
};
