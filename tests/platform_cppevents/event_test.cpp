/*
 * Checks how a Cpp::Event hands its fired arguments to connected member functions and callables,
 * and what ends a connection. A connection is counted by its event and by the scope it was made
 * with, so the tests read connectionCount() on one side and scopedConnectionCount() on the other
 * to see that both let go of it. Many handlers write into a Log, whose content is then compared
 * with the expected order of calls. The later tests change the event, the scope or the handler's
 * object from inside a running firing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cppevents/CppEvents.h"

namespace {

using Log = std::vector<std::string>;

// A handler object that writes "<name>:<argument>" for each call.
struct Listener {
    Listener(Log& log, std::string name) : log(log), name(std::move(name)) {}
    void onValue(int v) { log.push_back(name + ":" + std::to_string(v)); }
    // Being const does not stop it from logging: log is a reference member, and constness covers
    // the reference, not the vector behind it.
    int onValueCounted(int v) const {
        log.push_back(name + "c:" + std::to_string(v));
        return v;
    }
    void onOther(int v) { log.push_back(name + "o:" + std::to_string(v)); }
    // Not owned: the tests declare the Log before their listeners, so it outlives them.
    Log& log;
    std::string name;
};

// First base of Derived. Its virtual table pointer and data push the Base part of a Derived away
// from the start of the object.
struct Padding {
    virtual ~Padding() = default;
    int pad = 0;
};
// Second base, so that a Derived* and a Base* to one object differ in address.
struct Base {
    virtual ~Base() = default;
    // Reads through row, so row must not be null.
    virtual void onRow(const char* id, int* row) { seen.push_back(std::string(id) + "=" + std::to_string(*row)); }
    std::vector<std::string> seen;
};
struct Derived : Padding, Base {
    // The base call comes first because seen.back() needs the entry it pushes. The added "!" shows
    // that the override ran: id "r1" with a row of 5 gives "r1=5!".
    void onRow(const char* id, int* row) override { Base::onRow(id, row); seen.back() += "!"; }
};

// A reference-counted object of the kind the main library connects (addRef/release).
struct Counted {
    explicit Counted(std::atomic<int>& alive) : alive(alive) { ++alive; }
    ~Counted() { --alive; }
    int addRef() { return ++refs; }
    // The count is kept in a local because refs no longer exists after the delete. A caller that
    // gave up the last reference must not touch the object again.
    int release() {
        const int left = --refs;
        if (left == 0) delete this;
        return left;
    }
    void onFire() { ++calls; }
    // Lives in the test, so it can still be read when the object is gone.
    std::atomic<int>& alive;
    // Starts at 1: the creator holds a reference and has to release it.
    std::atomic<int> refs{1};
    int calls = 0;
};

}  // namespace

TEST(CppEvents, FiresInConnectionOrderWithArguments) {
    Log log;
    Listener a(log, "a"), b(log, "b");
    Cpp::ConnectionScope scope;
    Cpp::Event<int> event;
    event.connect(scope, &a, &Listener::onValue);
    event.connect(scope, &b, &Listener::onValueCounted);  // const member, result ignored
    event.connect(scope, &a, &Listener::onOther);
    event.fire(7);
    EXPECT_EQ(log, (Log{"a:7", "bc:7", "ao:7"}));
    EXPECT_EQ(event.connectionCount(), 3u);
    EXPECT_EQ(scope.scopedConnectionCount(), 3u);

    // A virtual member reached through a derived object calls the final overrider.
    Derived d;
    int row = 5;
    Cpp::Event<const char*, int*> rows;
    // The object is a Derived* but the member belongs to its second base, so the call has to
    // adjust the pointer before it dispatches.
    rows.connect(scope, &d, &Base::onRow);
    rows.fire("r1", &row);
    EXPECT_EQ(d.seen, (std::vector<std::string>{"r1=5!"}));

    // No arguments, and many.
    int calls = 0;
    Cpp::Event<> bare;
    bare.connectCallable(scope, [&] { ++calls; });
    bare.fire();
    Cpp::Event<double, double, bool, double, double, int*> six;
    six.connectCallable(scope, [&](double o, double n, bool buy, double c, double r, int* p) {
        calls += static_cast<int>(o + n + c + r) + (buy ? 1 : 0) + *p;
    });
    six.fire(1, 2, true, 3, 4, &row);
    // 1 from the bare event, 1 + 2 + 3 + 4 = 10 from the doubles, 1 for the true flag and 5 read
    // through the row pointer.
    EXPECT_EQ(calls, 1 + 10 + 1 + 5);
}

TEST(CppEvents, DisconnectOneRemovesTheFirstMatchAndReports) {
    Log log;
    Listener a(log, "a"), b(log, "b");
    Cpp::ConnectionScope scope;
    Cpp::Event<int> event;
    event.connect(scope, &a, &Listener::onValue);
    event.connect(scope, &b, &Listener::onValue);
    event.connect(scope, &a, &Listener::onValue);

    EXPECT_FALSE(event.disconnectOne(&a, &Listener::onOther));  // other method
    EXPECT_FALSE(event.disconnectOne(&b, &Listener::onOther));  // not connected
    // The list is a, b, a. Taking out the first match leaves b, a, which the log below shows;
    // taking out the last would have left a, b.
    EXPECT_TRUE(event.disconnectOne(&a, &Listener::onValue));
    event.fire(1);
    EXPECT_EQ(log, (Log{"b:1", "a:1"}));
    EXPECT_TRUE(event.disconnectOne(&a, &Listener::onValue));
    EXPECT_FALSE(event.disconnectOne(&a, &Listener::onValue));
    EXPECT_EQ(event.connectionCount(), 1u);
    EXPECT_EQ(scope.scopedConnectionCount(), 1u);

    // Found again through a pointer of the declaring class, whatever pointer connected it.
    Derived d;
    Cpp::Event<const char*, int*> rows;
    rows.connect(scope, &d, &Base::onRow);
    Base* asBase = &d;
    // Without differing addresses the checks below would pass even if raw pointers were compared.
    ASSERT_NE(static_cast<void*>(asBase), static_cast<void*>(&d));
    EXPECT_TRUE(rows.disconnectOne(asBase, &Base::onRow));
    rows.connect(scope, asBase, &Base::onRow);
    EXPECT_TRUE(rows.disconnectOne(&d, &Base::onRow));
}

TEST(CppEvents, DisconnectOneInAScopeLeavesOtherScopes) {
    Log log;
    Listener a(log, "a");
    Cpp::ConnectionScope first, second;
    Cpp::Event<int> event;
    event.connect(first, &a, &Listener::onValue);
    event.connect(second, &a, &Listener::onValue);
    // The connection in the first scope is older, so a search that ignored the scope would have
    // found that one. The counts below show that it stayed.
    EXPECT_TRUE(event.disconnectOne(second, &a, &Listener::onValue));
    EXPECT_FALSE(event.disconnectOne(second, &a, &Listener::onValue));
    EXPECT_EQ(first.scopedConnectionCount(), 1u);
    EXPECT_EQ(second.scopedConnectionCount(), 0u);
}

TEST(CppEvents, ConnectionsEndWithTheirScopeOrTheirEvent) {
    Log log;
    Listener a(log, "a");
    Cpp::Event<int> event;
    {
        Cpp::ConnectionScope scope;
        event.connect(scope, &a, &Listener::onValue);
        event.fire(1);
    }
    event.fire(2);
    EXPECT_EQ(log, (Log{"a:1"}));
    EXPECT_EQ(event.connectionCount(), 0u);

    // The event goes first, held as its connection list, as a row holds its calculate event.
    Cpp::ConnectionScope scope;
    // Deleted below through this base type, which needs a virtual destructor there. Connecting
    // needs the cast back to the full type.
    Cpp::Private::Events::ConnectionList* held = new Cpp::Event<int>;
    static_cast<Cpp::Event<int>*>(held)->connect(scope, &a, &Listener::onValue);
    event.connect(scope, &a, &Listener::onOther);
    EXPECT_EQ(scope.scopedConnectionCount(), 2u);
    // Of the scope's two connections only the one made on held goes; the one on event stays.
    delete held;
    EXPECT_EQ(scope.scopedConnectionCount(), 1u);

    // disconnectAll on a scope ends its connections and leaves the scope usable.
    scope.disconnectAll();
    EXPECT_EQ(event.connectionCount(), 0u);
    event.connect(scope, &a, &Listener::onValue);
    event.fire(3);
    // An "ao:3" would stand here too if the onOther connection had outlived disconnectAll().
    EXPECT_EQ(log, (Log{"a:1", "a:3"}));

    // An event can be the scope of connections made on another event.
    Cpp::Event<int> other;
    {
        Cpp::Event<int> scopeEvent;
        other.connect(scopeEvent, &a, &Listener::onOther);
        EXPECT_EQ(scopeEvent.scopedConnectionCount(), 1u);
    }
    EXPECT_EQ(other.connectionCount(), 0u);
}

TEST(CppEvents, NullEventRefDoesNothing) {
    Log log;
    Listener a(log, "a");
    Cpp::ConnectionScope scope;
    Cpp::EventRef<int> none;
    EXPECT_TRUE(none.isNull());
    // With no event behind the reference, connect() returns an unconnected handle and adds nothing
    // to the scope, as the count below confirms.
    EXPECT_FALSE(none.connect(scope, &a, &Listener::onValue).connected());
    EXPECT_FALSE(none.disconnectOne(&a, &Listener::onValue));
    none.fire(1);
    EXPECT_EQ(scope.scopedConnectionCount(), 0u);

    Cpp::Event<int> event;
    Cpp::EventRef<int> ref = event;
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref.connect(scope, &a, &Listener::onValue).connected());
    ref.fire(2);
    EXPECT_TRUE(ref.disconnectOne(scope, &a, &Listener::onValue));
    EXPECT_EQ(log, (Log{"a:2"}));
}

TEST(CppEvents, CallableConnectionsEndThroughTheirHandle) {
    Cpp::ConnectionScope scope;
    Cpp::Event<int> event;
    int sum = 0;
    Cpp::Connection c = event.connectCallable(scope, [&](int v) { sum += v; });
    EXPECT_TRUE(c.connected());
    event.fire(4);
    EXPECT_TRUE(c.disconnect());
    // Only the call that really ends the connection reports true. A repeated call and a
    // default-made handle both report false.
    EXPECT_FALSE(c.disconnect());
    EXPECT_FALSE(c.connected());
    event.fire(4);
    EXPECT_EQ(sum, 4);
    EXPECT_FALSE(Cpp::Connection().disconnect());
}

// The firing walks the connections present when it started: what a handler connects is first
// called by the next firing; what a handler ends before its turn is skipped.
TEST(CppEvents, FiringWalksASnapshot) {
    Log log;
    Listener late(log, "late"), victim(log, "victim"), early(log, "early");
    Cpp::ConnectionScope scope;
    Cpp::Event<int> event;
    // Limits the changes below to one run. The check follows the logging, so an unwanted second
    // call would show up as "self:2".
    bool armed = true;
    // Declared ahead of the callable, which captures it by reference to end its own connection.
    Cpp::Connection self;
    event.connect(scope, &early, &Listener::onValue);
    self = event.connectCallable(scope, [&](int v) {
        log.push_back("self:" + std::to_string(v));
        if (!armed) return;
        armed = false;
        event.connect(scope, &late, &Listener::onValue);
        EXPECT_TRUE(event.disconnectOne(&victim, &Listener::onValue));
        EXPECT_TRUE(event.disconnectOne(&early, &Listener::onValue));  // already called
        EXPECT_TRUE(self.disconnect());                                  // itself, mid-call
        // Uses a capture after the callable has ended its own connection, so the callable must
        // stay alive until it returns.
        log.push_back("self-done");
    });
    event.connect(scope, &victim, &Listener::onValue);
    event.fire(1);
    event.fire(2);
    // In the first firing victim is skipped because it was ended before its turn, and late is not
    // in the snapshot. In the second only late is left.
    EXPECT_EQ(log, (Log{"early:1", "self:1", "self-done", "late:2"}));
}

TEST(CppEvents, NestedFiringTakesAFreshSnapshot) {
    Log log;
    Listener added(log, "added");
    Cpp::ConnectionScope scope;
    Cpp::Event<int> event;
    Cpp::Event<int> other;
    other.connectCallable(scope, [&](int v) { log.push_back("other:" + std::to_string(v)); });
    event.connectCallable(scope, [&](int v) {
        log.push_back("outer:" + std::to_string(v));
        // Only the outer call goes in here; the nested firing passes 1, which stops the recursion.
        if (v == 0) {
            event.connect(scope, &added, &Listener::onValue);
            event.fire(1);  // sees the connection just made
            other.fire(2);
        }
    });
    event.fire(0);
    // There is no "added:0": the outer firing took its snapshot before added was connected, and
    // goes on with that one.
    EXPECT_EQ(log, (Log{"outer:0", "outer:1", "added:1", "other:2"}));
}

TEST(CppEvents, AHandlerMayDestroyItsEventOrTheScope) {
    Log log;
    Listener after(log, "after");
    auto scope = std::make_unique<Cpp::ConnectionScope>();
    auto event = std::make_unique<Cpp::Event<int>>();
    // Destroys the event while its own fire() is still on the stack. The firing must then end
    // without calling after, which the empty log at the end confirms.
    event->connectCallable(*scope, [&](int) { event.reset(); });
    event->connect(*scope, &after, &Listener::onValue);
    event->fire(1);
    EXPECT_EQ(event, nullptr);
    EXPECT_EQ(scope->scopedConnectionCount(), 0u);

    event = std::make_unique<Cpp::Event<int>>();
    // Both connections belong to this scope, so they end with it while the event lives on with
    // none.
    event->connectCallable(*scope, [&](int) { scope.reset(); });
    event->connect(*scope, &after, &Listener::onValue);
    event->fire(2);
    EXPECT_EQ(event->connectionCount(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST(CppEvents, HandlerExceptionReachesTheFirer) {
    Log log;
    Listener after(log, "after");
    Cpp::ConnectionScope scope;
    Cpp::Event<int> event;
    event.connectCallable(scope, [](int v) {
        if (v == 1) throw std::runtime_error("listener failed");
    });
    event.connect(scope, &after, &Listener::onValue);
    // The exception cuts the firing short, so after is not called. The event stays usable: the
    // next firing reaches both handlers.
    EXPECT_THROW(event.fire(1), std::runtime_error);
    EXPECT_TRUE(log.empty());
    event.fire(2);
    EXPECT_EQ(log, (Log{"after:2"}));
}

// A keeper holds the handler's object for as long as the connection can still call it: a
// handler that ends its own connection and drops the last outside reference still finishes.
TEST(CppEvents, KeepCountedHoldsTheObjectUntilNoFiringNeedsIt) {
    std::atomic<int> alive{0};
    Cpp::ConnectionScope scope;
    Cpp::Event<> event;

    auto* kept = new Counted(alive);
    event.connect(scope, kept, &Counted::onFire, Cpp::keepCounted(kept));
    // One reference from the creator and one from the keeper.
    EXPECT_EQ(kept->refs, 2);
    EXPECT_TRUE(event.disconnectOne(kept, &Counted::onFire));
    // No firing is running, so ending the connection drops the keeper at once.
    EXPECT_EQ(kept->refs, 1);
    kept->release();
    EXPECT_EQ(alive, 0);

    auto* self = new Counted(alive);
    event.connect(scope, self, &Counted::onFire, Cpp::keepCounted(self));
    // Runs second in the same firing, after self's own handler. Ending that connection leaves the
    // keeper with the firing, so the release takes the count from 2 to 1 and not to 0.
    event.connectCallable(scope, [&] {
        EXPECT_TRUE(event.disconnectOne(self, &Counted::onFire));
        self->release();  // the creator's reference; the firing still holds the keeper
        EXPECT_EQ(alive, 1);
    });
    event.fire();
    // The last reference went when the firing finished.
    EXPECT_EQ(alive, 0);

    // Ending through the scope releases too.
    auto* scoped = new Counted(alive);
    {
        Cpp::ConnectionScope inner;
        event.connect(inner, scoped, &Counted::onFire, Cpp::keepCounted(scoped));
        // From here the keeper has the only reference, so the end of the inner scope deletes the
        // object.
        scoped->release();
    }
    EXPECT_EQ(alive, 0);
    EXPECT_EQ(Cpp::keepCounted(static_cast<Counted*>(nullptr)), nullptr);
}
