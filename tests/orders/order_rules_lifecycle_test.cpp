#include <gtest/gtest.h>

#include "session/LibraryLifecycle.h"
#include "session/requests/OrderRequestHelper.h"

// The rules are filled when the library loads and destroyed when it unloads; a second unload
// frees nothing twice, and the next load fills a fresh table once.
TEST(OrderRulesLifecycle, UnloadDestroysTheRulesAndTheNextLoadFillsThemAgain) {
    LibraryLifecycle::load();
    const OrderRequestHelper::ParamList* loaded =
        OrderRequestHelper::getInst()->getOrderParams("DeleteOrder");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->size(), 1u);

    LibraryLifecycle::unload();
    LibraryLifecycle::unload();
    // The pointer was cleared: the next use gets a new, empty helper.
    EXPECT_EQ(OrderRequestHelper::getInst()->getOrderParams("DeleteOrder"), nullptr);

    LibraryLifecycle::load();
    initOrderRequest();  // a second fill of the same helper adds nothing
    const OrderRequestHelper::ParamList* reloaded =
        OrderRequestHelper::getInst()->getOrderParams("DeleteOrder");
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->size(), 1u);
    EXPECT_EQ(OrderRequestHelper::getInst()->getOrderParams("OM")->size(), 4u);
}
