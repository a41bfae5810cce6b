#pragma once

// Interface between the api tests and the listener plugin: a shared library of its own that
// links libvelqor2 and derives listeners from the exported interfaces, as an application's or a
// language bridge's library would. The test loads it with dlopen and finds these factories by
// name; each returns a new listener with one reference that records its calls in *log.

#include <atomic>

class IZelSessionStatus;
class IZelResponseListener;
class IZelTableListener;

struct PluginLog {
    std::atomic<int> statusChanges{0};
    std::atomic<int> lastStatus{-1};
    std::atomic<int> loginFailures{0};
    std::atomic<int> completed{0};
    std::atomic<int> failed{0};
    std::atomic<int> tablesUpdates{0};
    std::atomic<int> tableEvents{0};
    std::atomic<int> destroyed{0};
};

using CreateStatusListenerFn = IZelSessionStatus* (*)(PluginLog* log);
using CreateResponseListenerFn = IZelResponseListener* (*)(PluginLog* log);
using CreateTableListenerFn = IZelTableListener* (*)(PluginLog* log);

#define PLUGIN_CREATE_STATUS_LISTENER "plugin_createStatusListener"
#define PLUGIN_CREATE_RESPONSE_LISTENER "plugin_createResponseListener"
#define PLUGIN_CREATE_TABLE_LISTENER "plugin_createTableListener"
