#include <gtest/gtest.h>

#include <thread>

#include "cppevents/CppEvents.h"

// Per-thread data belongs to the thread that constructed it and goes when that thread exits;
// constructing it again on the same thread changes nothing.
TEST(CppEventsThreading, ThreadDataIsPerThreadAndOnce) {
    Cpp::Threading::constructProcessData();
    Cpp::Threading::constructProcessData();
    const std::size_t before = Cpp::Threading::threadDataCount();
    bool first = false, second = false, hadBefore = true, hasAfter = false;
    std::thread worker([&] {
        hadBefore = Cpp::Threading::hasThreadData();
        first = Cpp::Threading::constructThreadData();
        second = Cpp::Threading::constructThreadData();
        hasAfter = Cpp::Threading::hasThreadData();
        EXPECT_EQ(Cpp::Threading::threadDataCount(), before + 1);
    });
    worker.join();
    EXPECT_FALSE(hadBefore);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(hasAfter);
    EXPECT_EQ(Cpp::Threading::threadDataCount(), before);
}

// Events built on a thread with data fire on threads without it, and the reverse.
TEST(CppEventsThreading, FiringNeedsNoThreadData) {
    Cpp::ConnectionScope scope;
    Cpp::Event<int> event;
    int sum = 0;
    event.connectCallable(scope, [&](int v) { sum += v; });
    std::thread bare([&] {
        ASSERT_FALSE(Cpp::Threading::hasThreadData());
        event.fire(2);
    });
    bare.join();
    std::thread withData([&] {
        Cpp::Threading::constructThreadData();
        Cpp::Event<int> local;
        local.connectCallable(scope, [&](int v) { sum += v; });
        std::thread other([&] { local.fire(3); });
        other.join();
    });
    withData.join();
    EXPECT_EQ(sum, 5);
}
