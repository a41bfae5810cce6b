// A shared library outside libvelqor2 whose listeners derive from the library's exported
// interfaces. It only links when the interfaces' constructors, destructors and type information
// are exported by libvelqor2.
#include <cstring>

#include "ListenerPlugin.h"
#include "velqor2.h"

// extern "C" keeps the factory names unmangled so that dlsym finds them by their plain text, and
// default visibility exports them even when the plugin is built with hidden symbols.
#define PLUGIN_API extern "C" __attribute__((visibility("default")))

namespace {

// Counts its references itself, as a language bridge does.
class StatusListener : public IZelSessionStatus {
public:
    // The log is borrowed, not owned. It must outlive the listener, because the destructor still
    // writes to it.
    explicit StatusListener(PluginLog* log) : m_log(log) {}
    ~StatusListener() override { m_log->destroyed++; }

    int addRef() override { return ++m_count; }
    int release() override {
        // The new count is kept in a local variable because the object, and m_count with it, is
        // gone after the delete. The return value must not be read from the member.
        const int count = --m_count;
        if (count == 0) {
            delete this;
        }
        return count;
    }

    void onSessionStatusChanged(ZelSessionStatus status) override {
        m_log->statusChanges++;
        m_log->lastStatus = status;
    }
    void onLoginFailed(const char* error) override {
        // Null and empty texts are both ignored, and the null test has to come first because
        // strlen must not be given a null pointer.
        if (error != nullptr && std::strlen(error) > 0) {
            m_log->loginFailures++;
        }
    }

private:
    PluginLog* m_log;
    // Starts at 1 for the creator: a subscriber's addRef makes it 2, and two releases then bring
    // it to 0 and delete the object.
    std::atomic<int> m_count{1};
};

// Counts through the library's template base.
class ResponseListener : public TThreadSafeAddRefImpl<IZelResponseListener> {
public:
    explicit ResponseListener(PluginLog* log) : m_log(log) {}
    ~ResponseListener() override { m_log->destroyed++; }

    void onRequestCompleted(const char*, IZelResponse* response) override {
        // The null check guards the getType call. Responses of another type are passed over
        // without being counted.
        if (response != nullptr && response->getType() == CommandResult) {
            m_log->completed++;
        }
    }
    void onRequestFailed(const char*, const char*) override { m_log->failed++; }
    void onTablesUpdates(IZelResponse*) override { m_log->tablesUpdates++; }

private:
    PluginLog* m_log;
};

class TableListener : public TThreadSafeAddRefImpl<IZelTableListener> {
public:
    explicit TableListener(PluginLog* log) : m_log(log) {}
    ~TableListener() override { m_log->destroyed++; }

    // The row is never touched, so a null row is fine for these callbacks. They share one counter,
    // which tells how many events arrived but not which kind.
    void onAdded(const char*, IZelRow*) override { m_log->tableEvents++; }
    void onChanged(const char*, IZelRow*) override { m_log->tableEvents++; }
    void onDeleted(const char*, IZelRow*) override { m_log->tableEvents++; }
    void onStatusChanged(ZelTableStatus) override { m_log->tableEvents++; }
    void onEachRow(const char*, IZelRow*) override { m_log->tableEvents++; }

private:
    PluginLog* m_log;
};

}  // namespace

// The caller receives the one initial reference and gives it up with release, never with delete.
PLUGIN_API IZelSessionStatus* plugin_createStatusListener(PluginLog* log) {
    return new StatusListener(log);
}

PLUGIN_API IZelResponseListener* plugin_createResponseListener(PluginLog* log) {
    return new ResponseListener(log);
}

PLUGIN_API IZelTableListener* plugin_createTableListener(PluginLog* log) {
    return new TableListener(log);
}
