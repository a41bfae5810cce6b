#include <gtest/gtest.h>

#include <dlfcn.h>

#include <typeinfo>

#include "ListenerPlugin.h"
#include "velqor2.h"

namespace {

class CommandResponse : public TThreadSafeAddRefImpl<IZelResponse> {
public:
    ZelResponseType getType() override { return CommandResult; }
    const char* getRequestID() override { return "42"; }
};

// Loads the plugin for one test and unloads it afterwards.
class ListenerPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_plugin = dlopen(VELQOR2_LISTENER_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_plugin, nullptr) << dlerror();
    }
    void TearDown() override {
        if (m_plugin != nullptr) {
            dlclose(m_plugin);
        }
    }

    template <class Fn>
    Fn factory(const char* name) {
        void* symbol = dlsym(m_plugin, name);
        EXPECT_NE(symbol, nullptr) << name;
        return reinterpret_cast<Fn>(symbol);
    }

    void* m_plugin = nullptr;
};

}  // namespace

// The library calls listeners only through their dispatch tables; the plugin's subclasses must
// be reachable that way, identify as the library's interfaces and be destroyed by their last
// release.
TEST_F(ListenerPluginTest, ListenersOfAnotherLibraryWorkThroughTheInterfaces) {
    PluginLog log;

    IZelSessionStatus* status = factory<CreateStatusListenerFn>(PLUGIN_CREATE_STATUS_LISTENER)(&log);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->addRef(), 2);  // what subscribing does
    status->onSessionStatusChanged(IZelSessionStatus::Connecting);
    status->onSessionStatusChanged(IZelSessionStatus::Connected);
    status->onLoginFailed("Wrong password.");
    EXPECT_EQ(log.statusChanges, 2);
    EXPECT_EQ(log.lastStatus, IZelSessionStatus::Connected);
    EXPECT_EQ(log.loginFailures, 1);
    EXPECT_EQ(status->release(), 1);
    EXPECT_EQ(log.destroyed, 0);

    IZelResponseListener* responses =
        factory<CreateResponseListenerFn>(PLUGIN_CREATE_RESPONSE_LISTENER)(&log);
    ASSERT_NE(responses, nullptr);
    auto* response = new CommandResponse();
    responses->onRequestCompleted("42", response);  // lent for the call
    responses->onRequestFailed("43", "rejected");
    responses->onTablesUpdates(response);
    EXPECT_EQ(log.completed, 1);
    EXPECT_EQ(log.failed, 1);
    EXPECT_EQ(log.tablesUpdates, 1);
    EXPECT_EQ(response->release(), 0);

    IZelTableListener* table = factory<CreateTableListenerFn>(PLUGIN_CREATE_TABLE_LISTENER)(&log);
    ASSERT_NE(table, nullptr);
    table->onAdded("1", nullptr);
    table->onStatusChanged(Refreshed);
    table->onEachRow("1", nullptr);
    EXPECT_EQ(log.tableEvents, 3);

    // The type information is the library's own, shared by every module.
    IAddRef* roots[] = {status, responses, table};
    EXPECT_NE(dynamic_cast<IZelSessionStatus*>(roots[0]), nullptr);
    EXPECT_NE(dynamic_cast<IZelResponseListener*>(roots[1]), nullptr);
    EXPECT_NE(dynamic_cast<IZelTableListener*>(roots[2]), nullptr);
    EXPECT_EQ(dynamic_cast<IZelResponseListener*>(roots[0]), nullptr);

    EXPECT_EQ(status->release(), 0);
    EXPECT_EQ(responses->release(), 0);
    EXPECT_EQ(table->release(), 0);
    EXPECT_EQ(log.destroyed, 3);
}
