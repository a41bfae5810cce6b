#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <string_view>

namespace kwire {

// The transport's debug log: one line per event, written while debug is on and a log file is
// set. Every line passes through the Redactor first. Process-wide; thread-safe.
class DebugLog {
public:
    static DebugLog& instance();

    void setEnabled(bool on);
    // Opens path for appending, creating it with mode 0600 and tightening an existing file to
    // 0600; refuses (and closes the old log) for a symbolic link or anything but a regular file.
    // Null closes the log. True when a log is open afterwards (or null was given).
    bool setFile(const char* path);
    // Cheap test for callers, so that they build a line only when it will be written.
    bool active() const { return m_active.load(std::memory_order_acquire); }
    void write(std::string_view line);

private:
    DebugLog() = default;
    void updateActive();

    std::mutex m_mutex;
    int m_fd = -1;
    bool m_enabled = false;
    std::atomic<bool> m_active{false};
};

}  // namespace kwire
