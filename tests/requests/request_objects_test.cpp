/*
 * Pins down what request objects own: their ids, parameters, children and the message object a
 * FixRequest wraps. Constructors and addChild take over the reference of a new object, while
 * getChildRequest and getFixObject hand out an extra one that the caller must release. The tests
 * therefore adopt what they fetch, drop owners one by one and read the count in between.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/FixRequest.h"
#include "session/requests/RTMPInitRequest.h"

namespace {

// addRef returns the new count, so the probe itself is subtracted: with one owner it gives 2 and
// the result is 1. The object must still have an owner on entry.
int holders(IAddRef* object) {
    const int count = object->addRef();
    object->release();
    return count - 1;
}

std::vector<std::pair<std::string, std::string>> paramsOf(const CommandRequest& request) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < request.getParamCount(); ++i) {
        pairs.emplace_back(request.getParamName(i), request.getParamValue(i));
    }
    return pairs;
}

TEST(RequestObjects, ParametersKeepTheOrderOfTheirFirstNameAndReplaceWithCase) {
    auto request = RefPtr<CommandRequest>::adopt(new CommandRequest("Q1", 34));
    request->addParam("A", "1");
    request->addParam("B", "2");
    // Replaces the value in place, so A stays at index 0 instead of moving behind B.
    request->addParam("A", "3");
    EXPECT_EQ(paramsOf(*request), (std::vector<std::pair<std::string, std::string>>{{"A", "3"}, {"B", "2"}}));
    EXPECT_TRUE(request->isParamExists("a"));
    EXPECT_TRUE(request->isParamExists("A"));
    request->addParam("a", "1");  // another name for replacing, the same for the test
    EXPECT_EQ(request->getParamCount(), 3);
    EXPECT_FALSE(request->isParamExists("C"));
    // A null name is ignored while a null value is stored as empty text, so these two calls raise
    // the count from 3 to 4 and the last valid index is 3.
    request->addParam(nullptr, "x");
    request->addParam("C", nullptr);
    EXPECT_EQ(request->getParamCount(), 4);
    EXPECT_STREQ(request->getParamValue(3), "");
    EXPECT_EQ(request->getParamName(4), nullptr);
    EXPECT_EQ(request->getParamValue(-1), nullptr);
    EXPECT_EQ(request->getCommandID(), 34);
}

TEST(RequestObjects, IdsAreCopiedAndNullBecomesEmpty) {
    std::string id = "Q-77";
    auto request = RefPtr<BaseRequest>::adopt(new CommandRequest(id.c_str(), 9));
    // Changing the source text after construction shows that the request does not point into it.
    id[0] = 'X';
    EXPECT_STREQ(request->getRequestID(), "Q-77");
    auto unnamed = RefPtr<BaseRequest>::adopt(new BaseRequest(nullptr));
    EXPECT_STREQ(unnamed->getRequestID(), "");
    EXPECT_EQ(unnamed->getChildrenCount(), 0);
    EXPECT_EQ(unnamed->getChildRequest(0), nullptr);

    auto init = RefPtr<RTMPInitRequest>::adopt(new RTMPInitRequest());
    EXPECT_STREQ(init->getRequestID(), "");
    EXPECT_STREQ(init->getName(), "SessionInitMsg");
    auto rtmp = RefPtr<RTMPCommandRequest>::adopt(new RTMPCommandRequest("R1", 3, nullptr));
    EXPECT_STREQ(rtmp->getName(), "");
}

TEST(RequestObjects, ChildrenLiveAsLongAsTheirParentOrWhoeverFetchedThem) {
    auto parent = RefPtr<CommandRequest>::adopt(new CommandRequest("P", 131));
    auto* first = new CommandRequest("C1", 34);
    parent->addChild(first);  // takes over the new request's reference
    parent->addChild(new CommandRequest("C2", 34));
    parent->addChild(nullptr);
    ASSERT_EQ(parent->getChildrenCount(), 2);
    EXPECT_EQ(holders(first), 1);
    EXPECT_EQ(parent->getChildRequest(2), nullptr);
    EXPECT_EQ(parent->getChildRequest(-1), nullptr);

    auto fetched = RefPtr<IZelRequest>::adopt(parent->getChildRequest(0));
    EXPECT_EQ(fetched.get(), static_cast<IZelRequest*>(first));
    EXPECT_EQ(holders(first), 2);
    // The parent's reference goes and the fetched one remains, taking the child from two holders
    // to one.
    parent.reset();
    EXPECT_EQ(holders(fetched.get()), 1);
    EXPECT_STREQ(fetched->getRequestID(), "C1");
}

TEST(RequestObjects, AFixRequestHoldsItsObjectAndHasNoChildren) {
    auto* object = new CRTMPChartSessionRequest();
    auto request = RefPtr<FixRequest>::adopt(new FixRequest("R9", object));
    EXPECT_EQ(request->getChildrenCount(), 0);
    EXPECT_EQ(request->getChildRequest(0), nullptr);
    {
        // The fetched reference is given back when this block ends, which the count after the
        // reset below depends on.
        auto fetched = RefPtr<AFixObject>::adopt(request->getFixObject());
        EXPECT_EQ(fetched.get(), object);
        EXPECT_EQ(object->addRef(), 3);  // the request's, the fetched one and this one
        object->release();
    }
    // share adds a reference where adopt would take one over; without it the object would die with
    // the request and the next addRef would touch freed memory.
    auto kept = RefPtr<AFixObject>::share(object);
    request.reset();
    EXPECT_EQ(object->addRef(), 2);  // the request gave its reference back
    object->release();

    auto empty = RefPtr<FixRequest>::adopt(new FixRequest("R0", nullptr));
    EXPECT_EQ(empty->getFixObject(), nullptr);
}

}  // namespace
