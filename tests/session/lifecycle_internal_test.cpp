#include <gtest/gtest.h>

#include "schema/ColumnsFactory.h"
#include "session/LibraryLifecycle.h"
#include "velqor2/Constants.h"

// Unloading tears down the process-wide parts that exist, and a later load (or first use)
// builds them again.
TEST(LibraryLifecycleInternal, UnloadDestroysTheColumnRegistryAndALaterUseRebuildsIt) {
    LibraryLifecycle::load();
    ASSERT_NE(ColumnsFactory::getInst(), nullptr);
    const int builds = ColumnsFactory::buildCount();

    LibraryLifecycle::unload();
    EXPECT_EQ(zel2_locale, nullptr);
    LibraryLifecycle::unload();  // a second unload frees nothing twice

    LibraryLifecycle::load();
    EXPECT_NE(zel2_locale, nullptr);
    ASSERT_NE(ColumnsFactory::getInst(), nullptr);
    EXPECT_EQ(ColumnsFactory::buildCount(), builds + 1);
}
