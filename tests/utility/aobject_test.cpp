#include <gtest/gtest.h>

#include <cstring>
#include <cwchar>
#include <thread>
#include <vector>

#include "vexo/AObject.h"
#include "vexo/BoundException.h"

namespace {

struct Tracked : vexo::AObject {
    explicit Tracked(bool* destroyed) : destroyed(destroyed) {}
    ~Tracked() override { *destroyed = true; }
    bool* destroyed;
};

// Overrides the lower-case pair: the upper-case forms must follow.
struct Doubling : vexo::AObject {
    int addRef() override { return 2 * vexo::AObject::addRef(); }
};

}  // namespace

TEST(AObject, CountStartsAtZeroAndDeletesAtZero) {
    bool destroyed = false;
    auto* o = new Tracked(&destroyed);
    EXPECT_EQ(o->addRef(), 1);
    EXPECT_EQ(o->release(), 0);
    EXPECT_TRUE(destroyed);
}

TEST(AObject, UpperCaseFormsForward) {
    bool destroyed = false;
    auto* o = new Tracked(&destroyed);
    EXPECT_EQ(o->AddRef(), 1);
    EXPECT_EQ(o->AddRef(), 2);
    EXPECT_EQ(o->Release(), 1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(o->Release(), 0);
    EXPECT_TRUE(destroyed);

    Doubling d;
    EXPECT_EQ(d.AddRef(), 2);
}

TEST(AObject, ReleaseOfNewObjectGoesNegativeAndKeepsIt) {
    bool destroyed = false;
    auto* o = new Tracked(&destroyed);
    EXPECT_EQ(o->release(), -1);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(o->addRef(), 0);  // back to zero through addRef: not a release, so it lives
    EXPECT_FALSE(destroyed);
    delete o;
}

TEST(AObject, ConcurrentCountingIsExact) {
    bool destroyed = false;
    auto* o = new Tracked(&destroyed);
    o->addRef();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([o] {
            for (int i = 0; i < 10000; ++i) {
                o->addRef();
                o->release();
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(o->release(), 0);
    EXPECT_TRUE(destroyed);
}

// The virtual slot order is part of the binary interface. Under the Itanium ABI a pointer to a
// virtual member function holds 1 + its byte offset in the vtable.
template <typename F>
long vtableOffset(F f) {
    long raw = 0;
    static_assert(sizeof(f) >= sizeof(raw));
    std::memcpy(&raw, &f, sizeof raw);
    return raw - 1;
}

TEST(AObject, VirtualSlotOrder) {
    const long slot = static_cast<long>(sizeof(void*));
    EXPECT_EQ(vtableOffset(&vexo::AObject::AddRef), 0 * slot);
    EXPECT_EQ(vtableOffset(&vexo::AObject::Release), 1 * slot);
    EXPECT_EQ(vtableOffset(&vexo::AObject::addRef), 2 * slot);
    EXPECT_EQ(vtableOffset(&vexo::AObject::release), 3 * slot);
    // The destructor's two entries come first in BoundException.
    EXPECT_EQ(vtableOffset(&vexo::BoundException::getClass), 2 * slot);
    EXPECT_EQ(vtableOffset(&vexo::BoundException::getClassW), 3 * slot);
}

TEST(BoundException, NamesAndThrowByPointer) {
    vexo::BoundException e;
    EXPECT_STREQ(e.getClass(), "BoundException");
    EXPECT_EQ(std::wcscmp(e.getClassW(), L"BoundException"), 0);
    try {
        throw new vexo::BoundException();
    } catch (vexo::BoundException* caught) {
        EXPECT_STREQ(caught->getClass(), "BoundException");
        delete caught;
    }
}
