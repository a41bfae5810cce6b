#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "vexo/TStrVector.h"

// A text list whose growth fails keeps nothing it cannot free: the allocation operators of this
// program (it has one of its own) count the arrays alive and can make the next single-object
// allocation, the one that grows a vector, fail.

// The replaced operators below free with free() what they took with malloc(); g++ sees their
// bodies where the library's containers are inlined and takes the pair for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace {

std::atomic<long> g_arrays{0};
std::atomic<bool> g_failNextObject{false};

void* allocate(std::size_t size) {
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    if (g_failNextObject.exchange(false)) {
        throw std::bad_alloc();
    }
    return allocate(size);
}
void* operator new[](std::size_t size) {
    void* memory = allocate(size);
    g_arrays.fetch_add(1);
    return memory;
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept {
    if (memory != nullptr) {
        g_arrays.fetch_sub(1);
    }
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept { operator delete[](memory); }

namespace {

TEST(TextListAllocation, AFailedGrowthLeavesNoCopyBehind) {
    const long before = g_arrays.load();
    {
        vexo::TStrVector<char, true> texts;
        texts.add("first");  // room for eight
        for (int i = 1; i < 8; ++i) {
            texts.add("more");
        }
        ASSERT_EQ(g_arrays.load() - before, 8);
        bool threw = false;
        try {
            g_failNextObject = true;  // the growth to sixteen
            texts.add("ninth");
        } catch (const std::bad_alloc&) {
            threw = true;
        }
        g_failNextObject = false;
        EXPECT_TRUE(threw);
        EXPECT_EQ(texts.size(), 8);
        EXPECT_EQ(g_arrays.load() - before, 8);  // the ninth copy went with the failure
        texts.add("ninth");
        EXPECT_EQ(texts.size(), 9);
        EXPECT_STREQ(texts.get(8), "ninth");
    }
    EXPECT_EQ(g_arrays.load(), before);
}

}  // namespace
