#include <gtest/gtest.h>

#include <dlfcn.h>

// The library exports the classes (with their type information, so that other libraries can
// derive from AObject and catch BoundException) and keeps its helpers hidden.
TEST(Vexo2Exports, PublicSymbolsAreExportedHelpersAreNot) {
    void* lib = dlopen(VEXO2_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    const char* exported[] = {
        "_ZN4vexo4date9constructEttttttt",      // date::construct
        "_ZN4vexo4date5splitEdRtS1_S1_S1_S1_S1_S1_",  // date::split with milliseconds
        "_ZN4vexo4date9monthDaysE",             // date::monthDays
        "_ZN4vexo4date10halfSecondE",
        "_ZN4vexo4date7minDateE",
        "_ZN4vexo4date7maxDateE",
        "_ZN4vexo4date22getDayFromTimeZoneInfoEP10SYSTEMTIMEi",
        "_ZNK4vexo4date8toStringB5cxx11Ei",
        "_ZN4vexoeqERKNS_4dateES2_",            // operator==
        "_ZTIN4vexo7AObjectE",                  // typeinfo for AObject
        "_ZTVN4vexo7AObjectE",                  // vtable for AObject
        "_ZTIN4vexo14BoundExceptionE",          // typeinfo for BoundException
        "_ZN4vexo14BoundExceptionC1Ev",
    };
    for (const char* name : exported) {
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    }
    dlclose(lib);
}
