#pragma once

// The calculate event of a table row (AccountRow, OrderRow, TradeRow and SummariesRow): what the
// row fires to have itself recomputed, and what the calculations fire to hand a row a change.
//
// Firing calls, in this order, the row's calculation (the one calculation of its table the row is
// bound to while it is in a live table) and then every handler connected to the event through
// the signal/slot kit. The binding is what the live tables use: a direct call, with no kit lock,
// no snapshot and no allocation, so that a price tick recalculating thousands of rows pays a call
// per row; the kit's connections are there for anyone else who wants to hear of it, and cost
// nothing until one is made (their event is created on the first connect).
//
// Ownership: the event belongs to its row. A bound calculation is not owned: the table that bound
// it unbinds each of its rows before the row leaves the table and before the table goes.
// Destroying the event ends its kit connections.
//
// Threads: binding, unbinding and firing happen on the thread that writes the row's table (one
// writer per table manager); connecting and disconnecting kit handlers as the kit allows.

#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>

#include "cppevents/Event.h"

namespace velqor2 {

template <class... Args>
class CalculateEvent {
public:
    CalculateEvent() noexcept = default;
    CalculateEvent(const CalculateEvent&) = delete;
    CalculateEvent& operator=(const CalculateEvent&) = delete;

    // Binds the event to target->Method, called first at every firing from now on (in place of
    // any earlier binding).
    template <auto Method, class Target>
    void bind(Target* target) noexcept {
        m_call.store(&invoke<Method, Target>, std::memory_order_relaxed);
        m_target.store(target, std::memory_order_release);
    }
    // Ends the binding to target; nothing when the event is bound to another object (or none).
    void unbind(const void* target) noexcept {
        void* expected = const_cast<void*>(target);
        m_target.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }
    // Whether the event is bound to target.
    bool isBoundTo(const void* target) const noexcept {
        return target != nullptr && m_target.load(std::memory_order_acquire) == target;
    }

    // The row's calculation, then the kit's handlers, in connection order.
    void fire(Args... args) const {
        if (void* target = m_target.load(std::memory_order_acquire)) {
            m_call.load(std::memory_order_relaxed)(target, args...);
        }
        if (const Cpp::Event<Args...>* others = m_others.get()) {
            others->fire(args...);
        }
    }

    // Kit connections, as on a Cpp::Event (see cppevents/Event.h). The first connect creates
    // the kit event: std::bad_alloc without memory.
    template <class Obj, class M>
    Cpp::Connection connect(Cpp::ConnectionScope& scope, Obj* object, M method, Cpp::Keeper keeper = {}) {
        return others().connect(scope, object, method, std::move(keeper));
    }
    template <class F>
    Cpp::Connection connectCallable(Cpp::ConnectionScope& scope, F&& callable, Cpp::Keeper keeper = {}) {
        return others().connectCallable(scope, std::forward<F>(callable), std::move(keeper));
    }
    template <class Obj, class M>
    bool disconnectOne(Obj* object, M method) {
        return m_others && m_others->disconnectOne(object, method);
    }
    template <class Obj, class M>
    bool disconnectOne(const Cpp::ConnectionScope& scope, Obj* object, M method) {
        return m_others && m_others->disconnectOne(scope, object, method);
    }
    // The kit connections present (the binding is not one).
    std::size_t connectionCount() const noexcept { return m_others ? m_others->connectionCount() : 0; }

private:
    using Call = void (*)(void*, Args...);

    template <auto Method, class Target>
    static void invoke(void* target, Args... args) {
        (static_cast<Target*>(target)->*Method)(args...);
    }

    Cpp::Event<Args...>& others() {
        if (!m_others) {
            m_others = std::make_unique<Cpp::Event<Args...>>();
        }
        return *m_others;
    }

    std::atomic<void*> m_target{nullptr};
    std::atomic<Call> m_call{nullptr};
    std::unique_ptr<Cpp::Event<Args...>> m_others;
};

}  // namespace velqor2
