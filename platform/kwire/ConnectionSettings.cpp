/*
 * Keeps one process-wide record of setting calls and the values they produced. A single mutex
 * guards both, and readers get copies, so a returned list or settings object doesn't change under
 * later calls.
 */
#include "platform/kwire/ConnectionSettings.h"

namespace kwire {

ConnectionSettingsStore& ConnectionSettingsStore::instance() {
    // Allocated once and never deleted, so code that runs during static destruction can still use
    // it.
    static ConnectionSettingsStore* const store = new ConnectionSettingsStore();
    return *store;
}

void ConnectionSettingsStore::record(SettingCall call,
                                     const std::function<void(ConnectionSettings&)>& change) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
    change(m_settings);
}

std::vector<SettingCall> ConnectionSettingsStore::calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

// Empties only the history; the values those calls set stay in force.
void ConnectionSettingsStore::clearCalls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.clear();
}

ConnectionSettings ConnectionSettingsStore::settings() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

// Renders a call as source-like text: the name setProxyServer with a null host and port 8080 gives
// "setProxyServer(null, 8080)".
std::string SettingCall::toString() const {
    std::string text = name + "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += args[i] ? *args[i] : "null";
    }
    return text + ")";
}

std::vector<SettingCall> settingCalls() { return ConnectionSettingsStore::instance().calls(); }

void clearSettingCalls() { ConnectionSettingsStore::instance().clearCalls(); }

ConnectionSettings connectionSettings() { return ConnectionSettingsStore::instance().settings(); }

}  // namespace kwire
