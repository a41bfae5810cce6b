#include <gtest/gtest.h>

#include <dlfcn.h>
#include <locale.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RecordedSettings.h"
#include "cppevents/Threading.h"

// A host that loads and unloads the main library itself. The library's load and unload steps
// show in the messaging library's recorded connection-manager settings; this program does not
// link the main library, so each test decides when it is loaded.

namespace {

const SettingTexts kLoadSettings = {"init(1)", "setNoReconnectAttempts(10)", "setNoReloginAttempts(15)",
                             "setAsync(1)", "setTcpTimeout(180000)"};
const SettingTexts kUnloadSettings = {"finalize(1)"};

class LibraryLifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host has the signal/slot kit loaded for its whole life, as the kit expects: its
        // per-process data outlives every library that uses it.
        Cpp::Threading::constructProcessData();
        ASSERT_FALSE(isLoaded()) << "an earlier test left the library loaded";
        kwire::clearSettingCalls();
    }
    void TearDown() override {
        if (m_library != nullptr) {
            unload();
        }
    }

    static bool isLoaded() {
        void* library = dlopen(VELQOR2_LIB_PATH, RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr) {
            return false;
        }
        dlclose(library);
        return true;
    }

    void load() {
        m_library = dlopen(VELQOR2_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_zxAtLoad = reinterpret_cast<void (*)()>(dlsym(m_library, "ZxAtLoad"));
        m_zxAtUnLoad = reinterpret_cast<void (*)()>(dlsym(m_library, "ZxAtUnLoad"));
        m_locale = static_cast<locale_t*>(dlsym(m_library, "zel2_locale"));
        ASSERT_NE(m_zxAtLoad, nullptr);
        ASSERT_NE(m_zxAtUnLoad, nullptr);
        ASSERT_NE(m_locale, nullptr);
    }

    void unload() {
        ASSERT_EQ(dlclose(m_library), 0) << dlerror();
        m_library = nullptr;
        ASSERT_FALSE(isLoaded()) << "the library stayed in memory";
    }

    void* m_library = nullptr;
    void (*m_zxAtLoad)() = nullptr;
    void (*m_zxAtUnLoad)() = nullptr;
    locale_t* m_locale = nullptr;
};

}  // namespace

TEST_F(LibraryLifecycleTest, LoadingSetsUpInOrderAndUnloadingTearsDown) {
    load();
    EXPECT_EQ(takeSettings(), kLoadSettings);
    // The number locale reads numbers as the C locale does.
    ASSERT_NE(*m_locale, nullptr);
    EXPECT_EQ(strtod_l("1.25", nullptr, *m_locale), 1.25);

    unload();
    EXPECT_EQ(takeSettings(), kUnloadSettings);
}

TEST_F(LibraryLifecycleTest, HooksRunEachStepOnceWhateverCallsThem) {
    load();
    takeSettings();
    const locale_t loadedLocale = *m_locale;

    // Already set up by the module initializer: nothing is set up twice.
    m_zxAtLoad();
    EXPECT_TRUE(takeSettings().empty());
    EXPECT_EQ(*m_locale, loadedLocale);

    m_zxAtUnLoad();
    EXPECT_EQ(takeSettings(), kUnloadSettings);
    EXPECT_EQ(*m_locale, nullptr);
    m_zxAtUnLoad();
    EXPECT_TRUE(takeSettings().empty());

    // Set up again after an explicit tear-down.
    m_zxAtLoad();
    EXPECT_EQ(takeSettings(), kLoadSettings);
    EXPECT_NE(*m_locale, nullptr);

    // An explicit tear-down, then unloading: the unload steps run once.
    m_zxAtUnLoad();
    unload();
    EXPECT_EQ(takeSettings(), kUnloadSettings);
}
