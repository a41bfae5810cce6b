#include <gtest/gtest.h>

#include <atomic>

#include "session/LockedRef.h"
#include "velqor2.h"

// How a session holds what one login builds (factories, login rules, the table manager).

namespace {

// Counts for real and reports its destruction.
class Rules : public TThreadSafeAddRefImpl<IAddRef> {
public:
    explicit Rules(std::atomic<int>& destroyed) : m_destroyed(destroyed) {}
    ~Rules() override { ++m_destroyed; }

private:
    std::atomic<int>& m_destroyed;
};

}  // namespace

TEST(LockedRef, GettersAddAReferenceAndTeardownGivesTheHeldOneBack) {
    std::atomic<int> destroyed{0};
    LockedRef<IAddRef> slot;
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_FALSE(slot.hold());

    slot.reset(new Rules(destroyed));  // adopts the creator's reference
    IAddRef* got = slot.get();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->addRef(), 3);  // the slot's, the getter's, this one
    got->release();

    // Torn down while the caller still holds its reference: it lives on for the caller.
    slot.reset();
    EXPECT_EQ(slot.get(), nullptr);
    EXPECT_EQ(destroyed.load(), 0);
    EXPECT_EQ(got->release(), 0);
    EXPECT_EQ(destroyed.load(), 1);
}

TEST(LockedRef, ReplacingReleasesThePreviousAndTakeHandsOverTheReference) {
    std::atomic<int> destroyed{0};
    {
        LockedRef<IAddRef> slot;
        slot.reset(new Rules(destroyed));
        slot.reset(new Rules(destroyed));
        EXPECT_EQ(destroyed.load(), 1);

        IAddRef* taken = slot.take();
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(slot.take(), nullptr);
        EXPECT_EQ(taken->release(), 0);
        EXPECT_EQ(destroyed.load(), 2);

        slot.reset(new Rules(destroyed));
    }
    // The slot's own reference goes with it.
    EXPECT_EQ(destroyed.load(), 3);
}
