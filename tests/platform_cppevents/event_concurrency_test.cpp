#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <deque>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cppevents/CppEvents.h"

namespace {

// A reference-counted handler object that notices a call after its destruction.
struct Target {
    static constexpr unsigned kLive = 0x5eed1e55u;
    explicit Target(std::atomic<int>& alive) : alive(alive) { ++alive; }
    ~Target() {
        magic = 0;
        --alive;
    }
    void addRef() { refs.fetch_add(1); }
    void release() {
        if (refs.fetch_sub(1) == 1) delete this;
    }
    void onValue(int) {
        EXPECT_EQ(magic, kLive);
        calls.fetch_add(1, std::memory_order_relaxed);
    }
    std::atomic<int>& alive;
    std::atomic<int> refs{1};
    std::atomic<int> calls{0};
    unsigned magic = kLive;
};

thread_local int t_phase = 0;

}  // namespace

// Several threads fire one event while others connect and disconnect handlers (by delegate, by
// handle and by dropping scopes), and handlers themselves connect, disconnect and fire a second
// event. Every firing calls the permanent connections in their order, no handler runs on a
// destroyed object, and every keeper is released in the end.
TEST(CppEventsConcurrency, FiringWhileConnectingAndDisconnecting) {
    constexpr int kFirers = 3, kChurners = 3, kFires = 1500, kChurns = 1500;
    std::atomic<int> alive{0};
    Cpp::ConnectionScope scope;
    Cpp::Event<int> event;
    Cpp::Event<int> second;

    std::atomic<int> firstCalls{0};
    event.connectCallable(scope, [&](int) {
        t_phase = 1;
        firstCalls.fetch_add(1, std::memory_order_relaxed);
    });
    event.connectCallable(scope, [&](int v) {
        EXPECT_EQ(t_phase, 1);  // connection order holds in every firing
        t_phase = 0;
        second.fire(v);         // nested firing of an event others are changing
    });

    // Handlers that rewire the second event from inside a firing.
    std::mutex handlesLock;
    std::deque<Cpp::Connection> handles;
    event.connectCallable(scope, [&](int) {
        Cpp::Connection made = second.connectCallable(scope, [](int) {});
        std::lock_guard<std::mutex> guard(handlesLock);
        handles.push_back(made);
        if (handles.size() > 8) {
            handles.front().disconnect();
            handles.pop_front();
        }
    });

    std::latch start(kFirers + kChurners);
    std::vector<std::thread> threads;
    for (int f = 0; f < kFirers; ++f) {
        threads.emplace_back([&, f] {
            if (f == 0) Cpp::Threading::constructThreadData();  // others fire without
            start.arrive_and_wait();
            for (int i = 0; i < kFires; ++i) event.fire(i);
        });
    }
    for (int c = 0; c < kChurners; ++c) {
        threads.emplace_back([&, c] {
            start.arrive_and_wait();
            for (int i = 0; i < kChurns; ++i) {
                auto* target = new Target(alive);
                Cpp::Event<int>& on = (i % 2) ? event : second;
                switch ((i + c) % 3) {
                case 0: {  // by delegate
                    on.connect(scope, target, &Target::onValue, Cpp::keepCounted(target));
                    target->release();
                    EXPECT_TRUE(on.disconnectOne(target, &Target::onValue));
                    break;
                }
                case 1: {  // by handle
                    Cpp::Connection h = on.connect(scope, target, &Target::onValue, Cpp::keepCounted(target));
                    target->release();
                    EXPECT_TRUE(h.disconnect());
                    break;
                }
                default: {  // by the scope's end
                    Cpp::ConnectionScope local;
                    on.connect(local, target, &Target::onValue, Cpp::keepCounted(target));
                    target->release();
                    break;
                }
                }
            }
        });
    }
    for (auto& t : threads) t.join();

    EXPECT_EQ(firstCalls.load(), kFirers * kFires);
    scope.disconnectAll();
    {
        std::lock_guard<std::mutex> guard(handlesLock);
        handles.clear();
    }
    EXPECT_EQ(alive.load(), 0);
    EXPECT_EQ(event.connectionCount(), 0u);
    EXPECT_EQ(second.connectionCount(), 0u);
}

// An event and the scope of its connections are destroyed at the same moment on two threads,
// while a third fires the event's neighbour that shares the scope: whichever side goes first,
// the connection ends once and its keeper is released once.
TEST(CppEventsConcurrency, EventAndScopeDieTogether) {
    constexpr int kRounds = 1500;
    std::atomic<int> alive{0};
    std::barrier sync(3);
    Cpp::Event<int>* event = nullptr;
    Cpp::ConnectionScope* scope = nullptr;
    Cpp::Event<int> shared;

    auto setUp = [&] {
        event = new Cpp::Event<int>;
        scope = new Cpp::ConnectionScope;
        auto* a = new Target(alive);
        auto* b = new Target(alive);
        event->connect(*scope, a, &Target::onValue, Cpp::keepCounted(a));
        shared.connect(*scope, b, &Target::onValue, Cpp::keepCounted(b));
        a->release();
        b->release();
    };
    setUp();
    std::thread eventSide([&] {
        for (int i = 0; i < kRounds; ++i) {
            sync.arrive_and_wait();
            delete event;
            sync.arrive_and_wait();
        }
    });
    std::thread scopeSide([&] {
        for (int i = 0; i < kRounds; ++i) {
            sync.arrive_and_wait();
            delete scope;
            sync.arrive_and_wait();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        sync.arrive_and_wait();
        shared.fire(i);
        sync.arrive_and_wait();
        EXPECT_EQ(alive.load(), 0);
        if (i + 1 < kRounds) setUp();
    }
    eventSide.join();
    scopeSide.join();
    EXPECT_EQ(shared.connectionCount(), 0u);
}
