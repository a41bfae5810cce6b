#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "kwire/Diagnostics.h"
#include "session/LockedRef.h"
#include "velqor2.h"

// Application threads inside a getter while a messaging thread tears a login down and another
// login builds it up again: every object a getter hands out stays valid until its taker
// releases it, and each is destroyed exactly once. AddressSanitizer catches a use after
// release, ThreadSanitizer a race on the slot.

namespace {

class Factory : public TThreadSafeAddRefImpl<IAddRef> {
public:
    Factory(std::atomic<int>& created, std::atomic<int>& destroyed) : m_destroyed(destroyed) {
        ++created;
    }
    ~Factory() override {
        m_alive.store(false);
        ++m_destroyed;
    }
    // What a caller does with the object it was handed: reads it.
    bool use() const { return m_alive.load() && m_payload == 0x5eed; }

private:
    std::atomic<bool> m_alive{true};
    const int m_payload = 0x5eed;
    std::atomic<int>& m_destroyed;
};

}  // namespace

TEST(LockedRefConcurrency, TeardownRacingGettersNeverHandsOutAReleasedObject) {
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<int> misuses{0};
    std::atomic<int> handedOut{0};
    std::atomic<bool> stop{false};
    {
        LockedRef<Factory> slot;
        slot.reset(new Factory(created, destroyed));

        std::vector<std::thread> getters;
        for (int i = 0; i < 4; ++i) {
            getters.emplace_back([&] {
                while (!stop.load()) {
                    if (const HeldRef<Factory> factory = slot.hold()) {
                        ++handedOut;
                        if (!factory->use()) {
                            ++misuses;
                        }
                        std::this_thread::yield();
                        if (!factory->use()) {
                            ++misuses;
                        }
                    }
                }
            });
        }

        // The messaging thread: a lost connection tears the login down, a new login sets it up.
        std::thread teardown([&] {
            const auto deadline = std::chrono::steady_clock::now() + kwire::kDefaultWait;
            for (int round = 0; round < 2000 && std::chrono::steady_clock::now() < deadline;
                 ++round) {
                slot.reset();
                slot.reset(new Factory(created, destroyed));
            }
            // Keep going until the getters have seen objects, then stop them.
            while (handedOut.load() < 100 && std::chrono::steady_clock::now() < deadline) {
                slot.reset(new Factory(created, destroyed));
            }
            stop.store(true);
        });

        teardown.join();
        for (std::thread& getter : getters) {
            getter.join();
        }
    }
    EXPECT_EQ(misuses.load(), 0);
    EXPECT_GE(handedOut.load(), 100);
    EXPECT_EQ(destroyed.load(), created.load());
}
