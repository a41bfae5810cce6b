#pragma once

// Events of the signal/slot kit: Cpp::Event<Args...>, the nullable Cpp::EventRef<Args...> and
// Cpp::keepCounted. See cppevents/ConnectionList.h for connections, scopes and the kit's lock.
//
// Firing. fire(args...) takes, under the kit's lock, a snapshot of the connections present at
// that moment, releases the lock and calls their handlers in connection order on the firing
// thread. Consequences, all relied on:
//   - a handler may connect and disconnect (itself or others), fire events (this one included:
//     nested firing takes its own, fresh snapshot) and destroy events and scopes;
//   - a connection made during a firing is first called by the next firing;
//   - a connection that ends during a firing, before its turn, is skipped; a handler already
//     running finishes normally;
//   - destroying the event from inside one of its handlers is allowed: the connections still to
//     come have ended and are skipped, and fire touches nothing of the event afterwards;
//   - an exception thrown by a handler leaves fire at once (later handlers are not called) and
//     reaches fire's caller; the event stays usable.
// The thread that fires needs no per-thread data of the kit.

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "cppevents/ConnectionList.h"

namespace Cpp {

namespace Private::Events {

// The class that declares a member function, const-qualified for a const member function.
template <class M>
struct MemberClass;
template <class C, class R, class... P>
struct MemberClass<R (C::*)(P...)> { using type = C; };
template <class C, class R, class... P>
struct MemberClass<R (C::*)(P...) const> { using type = const C; };
template <class C, class R, class... P>
struct MemberClass<R (C::*)(P...) noexcept> { using type = C; };
template <class C, class R, class... P>
struct MemberClass<R (C::*)(P...) const noexcept> { using type = const C; };

template <class Obj, class M, class... Args>
concept MemberHandler = std::is_member_function_pointer_v<M> &&
                        std::is_convertible_v<Obj*, typename MemberClass<M>::type*> &&
                        std::is_invocable_v<M, typename MemberClass<M>::type*, Args...>;

template <class M, class... Args>
class MemberInvoker final : public Invoker<Args...> {
public:
    using Object = typename MemberClass<M>::type;
    MemberInvoker(Object* object, M method, Keeper keeper) noexcept
        : Invoker<Args...>(makeDelegateKey(object, method), std::move(keeper)),
          m_object(object),
          m_method(method) {}
    void invoke(Args... args) override { (m_object->*m_method)(args...); }

private:
    Object* m_object;
    M m_method;
};

template <class F, class... Args>
class CallableInvoker final : public Invoker<Args...> {
public:
    CallableInvoker(F callable, Keeper keeper)
        : Invoker<Args...>(DelegateKey{}, std::move(keeper)), m_callable(std::move(callable)) {}
    void invoke(Args... args) override { m_callable(args...); }

private:
    F m_callable;
};

}  // namespace Private::Events

// An event with the argument types Args (none to any number). Any thread may connect,
// disconnect and fire at any time; destroying it ends its connections (and it must not be
// destroyed while another thread is inside fire or connect on it).
// A handler runs on the thread that fires, without any lock of the kit held.
template <class... Args>
class Event : public Private::Events::ConnectionList {
public:
    Event() noexcept = default;

    // Connects object->method, filed in scope, at the end of the connection order. The event
    // does not own the object: the caller keeps it alive until the connection has ended (or
    // passes a keeper, which the connection holds until it has ended and no firing holds it).
    // The method's parameters take the event's arguments; its result is ignored. Connecting the
    // same delegate twice gives two connections (called twice per firing).
    template <class Obj, class M>
        requires Private::Events::MemberHandler<Obj, M, Args...>
    Connection connect(ConnectionScope& scope, Obj* object, M method, Keeper keeper = {}) {
        using Invoker = Private::Events::MemberInvoker<M, Args...>;
        typename Invoker::Object* target = object;
        auto connection = std::make_shared<Invoker>(target, method, std::move(keeper));
        Connection handle{std::weak_ptr<Private::Events::ConnectionBase>(connection)};
        attach(std::move(connection), scope);
        return handle;
    }

    // Connects a callable taking the event's arguments (stored by copy or move). It has no
    // delegate identity, so disconnectOne never finds it: end it through the returned handle,
    // its scope or this event.
    template <class F>
        requires std::is_invocable_v<std::decay_t<F>&, Args...>
    Connection connectCallable(ConnectionScope& scope, F&& callable, Keeper keeper = {}) {
        using Invoker = Private::Events::CallableInvoker<std::decay_t<F>, Args...>;
        auto connection = std::make_shared<Invoker>(std::forward<F>(callable), std::move(keeper));
        Connection handle{std::weak_ptr<Private::Events::ConnectionBase>(connection)};
        attach(std::move(connection), scope);
        return handle;
    }

    // Ends the first connection, in connection order, made with this object and method (in any
    // scope, or only in the given one). True when one was ended, false when none matched. A
    // caller that holds a reference of its own per connection releases it only on true; a
    // caller that gave the connection a keeper (keepCounted) releases nothing itself: the kit
    // lets the keeper go once no firing still holds the connection.
    template <class Obj, class M>
        requires std::is_member_function_pointer_v<M>
    bool disconnectOne(Obj* object, M method) {
        return detachFirst(keyOf(object, method), nullptr);
    }
    template <class Obj, class M>
        requires std::is_member_function_pointer_v<M>
    bool disconnectOne(const ConnectionScope& scope, Obj* object, M method) {
        return detachFirst(keyOf(object, method), &scope);
    }

    // Calls the handlers of the connections present now, in connection order, on this thread.
    void fire(Args... args) const {
        fireAfter([] {}, args...);
    }

    // As fire, calling before() first (once, on this thread) when there is a handler to call: for
    // a firer that must put things in order before anyone hears of them, whenever a handler was
    // connected.
    template <class Before>
    void fireAfter(Before&& before, Args... args) const {
        if (!mayHaveConnections()) {
            return;
        }
        Snapshot connections = snapshot();
        if (!connections) {
            return;
        }
        before();
        for (const auto& connection : *connections) {
            if (connection->connected()) {
                static_cast<Private::Events::Invoker<Args...>&>(*connection).invoke(args...);
            }
        }
    }

private:
    template <class Obj, class M>
    static Private::Events::DelegateKey keyOf(Obj* object, M method) noexcept {
        using Object = typename Private::Events::MemberClass<M>::type;
        const Object* target = object;
        return Private::Events::makeDelegateKey(target, method);
    }
};

// A reference to an event, or to no event. Through a null reference connecting does nothing
// (an empty handle comes back), disconnectOne answers false and fire calls nobody. It does not
// own the event: the event's owner keeps it alive while the reference is used.
template <class... Args>
class EventRef {
public:
    EventRef() noexcept = default;
    EventRef(Event<Args...>& event) noexcept : m_event(&event) {}  // NOLINT: implicit by design
    explicit EventRef(Event<Args...>* event) noexcept : m_event(event) {}

    bool isNull() const noexcept { return m_event == nullptr; }
    explicit operator bool() const noexcept { return m_event != nullptr; }
    Event<Args...>* get() const noexcept { return m_event; }

    template <class Obj, class M>
        requires Private::Events::MemberHandler<Obj, M, Args...>
    Connection connect(ConnectionScope& scope, Obj* object, M method, Keeper keeper = {}) const {
        return m_event ? m_event->connect(scope, object, method, std::move(keeper)) : Connection{};
    }
    template <class F>
        requires std::is_invocable_v<std::decay_t<F>&, Args...>
    Connection connectCallable(ConnectionScope& scope, F&& callable, Keeper keeper = {}) const {
        return m_event ? m_event->connectCallable(scope, std::forward<F>(callable), std::move(keeper))
                       : Connection{};
    }
    template <class Obj, class M>
        requires std::is_member_function_pointer_v<M>
    bool disconnectOne(Obj* object, M method) const {
        return m_event && m_event->disconnectOne(object, method);
    }
    template <class Obj, class M>
        requires std::is_member_function_pointer_v<M>
    bool disconnectOne(const ConnectionScope& scope, Obj* object, M method) const {
        return m_event && m_event->disconnectOne(scope, object, method);
    }
    void fire(Args... args) const {
        if (m_event) {
            m_event->fire(args...);
        }
    }

private:
    Event<Args...>* m_event = nullptr;
};

// A keeper for a reference-counted object (one with addRef and release): takes one reference
// now and releases it when the connection lets the keeper go (see Keeper). Null gives an empty
// keeper. The release runs on whichever thread lets the connection go last, outside the kit's
// lock.
template <class T>
    requires requires(T* object) {
        object->addRef();
        object->release();
    }
Keeper keepCounted(T* object) {
    if (object == nullptr) {
        return {};
    }
    object->addRef();
    return Keeper(object, [](T* held) { held->release(); });
}

}  // namespace Cpp
