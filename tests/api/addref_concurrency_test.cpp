#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "velqor2.h"

// Counts are changed from many threads at once: replies are released on messaging threads while
// the application holds the same objects. The release that reaches 0 must come exactly once and
// must see everything the other holders wrote before their releases.

namespace {

constexpr int kThreads = 8;

struct Witness {
    std::atomic<int> destroyed{0};
    std::atomic<long> sumSeenByDestructor{-1};
};

// Each holder writes its own entry without a lock; the destructor of the shared object reads
// them all.
struct HolderData {
    explicit HolderData(Witness* witness) : witness(witness) {}
    ~HolderData() {
        long total = 0;
        for (long value : written) total += value;
        witness->sumSeenByDestructor = total;
        witness->destroyed++;
    }
    Witness* witness;
    long written[kThreads] = {};
};

class SharedResponse : public TThreadSafeAddRefImpl<IZelResponse>, public HolderData {
public:
    explicit SharedResponse(Witness* witness) : HolderData(witness) {}
    ZelResponseType getType() override { return PushedTablesUpdate; }
    const char* getRequestID() override { return ""; }
};

class SharedRequest : public IZelRequest, public CThreadSafeAddRefImpl, public HolderData {
public:
    explicit SharedRequest(Witness* witness) : HolderData(witness) {}
    int addRef() override { return CThreadSafeAddRefImpl::addRef(); }
    int release() override { return CThreadSafeAddRefImpl::release(); }
    const char* getRequestID() override { return "1"; }
    int getChildrenCount() override { return 0; }
    IZelRequest* getChildRequest(int) override { return nullptr; }
};

// kThreads holders, one reference each, take and drop further references many times and then
// release theirs at about the same moment.
template <class Object>
void raceHolders() {
    Witness witness;
    auto* object = new Object(&witness);
    for (int i = 1; i < kThreads; ++i) {
        object->addRef();
    }
    std::latch start(kThreads);
    std::atomic<int> sawZero{0};
    std::vector<std::thread> holders;
    for (int t = 0; t < kThreads; ++t) {
        holders.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < 2000; ++i) {
                object->addRef();
                object->release();
            }
            object->written[t] = t + 1;
            if (object->release() == 0) {
                sawZero++;
            }
        });
    }
    for (auto& holder : holders) holder.join();
    EXPECT_EQ(sawZero, 1);
    EXPECT_EQ(witness.destroyed, 1);
    EXPECT_EQ(witness.sumSeenByDestructor, kThreads * (kThreads + 1) / 2);
}

}  // namespace

TEST(AddRefConcurrency, TemplateBaseDeletesOnceAfterConcurrentHolders) {
    raceHolders<SharedResponse>();
}

TEST(AddRefConcurrency, SecondBaseDeletesOnceAfterConcurrentHolders) {
    raceHolders<SharedRequest>();
}
