#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "velqor2.h"

namespace {

// A public implementation with a single interface base.
class CountedResponse : public TThreadSafeAddRefImpl<IZelResponse> {
public:
    explicit CountedResponse(int* destroyed) : m_destroyed(destroyed) {}
    ~CountedResponse() override { ++*m_destroyed; }
    ZelResponseType getType() override { return CommandResult; }
    const char* getRequestID() override { return ""; }

private:
    int* m_destroyed;
};

// A public implementation with an interface first and the counting base second: its addRef and
// release count in the second base, whose release deletes the whole object.
class TwoBaseRequest : public IZelRequest, public CThreadSafeAddRefImpl {
public:
    explicit TwoBaseRequest(int* destroyed) : m_destroyed(destroyed) {}
    ~TwoBaseRequest() override { ++*m_destroyed; }
    int addRef() override { return CThreadSafeAddRefImpl::addRef(); }
    int release() override { return CThreadSafeAddRefImpl::release(); }
    const char* getRequestID() override { return "7"; }
    int getChildrenCount() override { return 0; }
    IZelRequest* getChildRequest(int) override { return nullptr; }

private:
    int* m_destroyed;
};

// An internal shared object with the counting base alone.
class SharedState : public CThreadSafeAddRefImpl {
public:
    explicit SharedState(int* destroyed) : m_destroyed(destroyed) {}
    ~SharedState() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

int32_t countAfterDispatchPointer(const void* object) {
    int32_t count = 0;
    std::memcpy(&count, static_cast<const char*>(object) + sizeof(void*), sizeof count);
    return count;
}

}  // namespace

TEST(AddRef, TemplateBaseStartsAtOneAndDeletesAtZero) {
    int destroyed = 0;
    IZelResponse* response = new CountedResponse(&destroyed);
    EXPECT_EQ(countAfterDispatchPointer(response), 1);  // the count is the first field
    EXPECT_EQ(response->addRef(), 2);
    EXPECT_EQ(countAfterDispatchPointer(response), 2);
    EXPECT_EQ(response->release(), 1);
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(response->release(), 0);
    EXPECT_EQ(destroyed, 1);
}

TEST(AddRef, SecondBaseCountsAndDeletesTheWholeObject) {
    int destroyed = 0;
    IZelRequest* request = new TwoBaseRequest(&destroyed);
    EXPECT_EQ(request->addRef(), 2);
    EXPECT_EQ(request->release(), 1);
    EXPECT_EQ(request->release(), 0);
    EXPECT_EQ(destroyed, 1);

    auto* state = new SharedState(&destroyed);
    EXPECT_EQ(state->addRef(), 2);
    EXPECT_EQ(state->release(), 1);
    EXPECT_EQ(state->release(), 0);
    EXPECT_EQ(destroyed, 2);
}
