#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kwire/Diagnostics.h"

namespace kwire {

// The connection manager's settings: the calls in order and the values they left. Process-wide;
// thread-safe.
class ConnectionSettingsStore {
public:
    static ConnectionSettingsStore& instance();

    // Records a call and applies change to the settings, as one step.
    void record(SettingCall call, const std::function<void(ConnectionSettings&)>& change);
    std::vector<SettingCall> calls() const;
    void clearCalls();
    ConnectionSettings settings() const;

private:
    ConnectionSettingsStore() = default;

    mutable std::mutex m_mutex;
    std::vector<SettingCall> m_calls;
    ConnectionSettings m_settings;
};

}  // namespace kwire
