/*
 * Appends time-stamped, redacted lines to a log file. Writing needs both the enabled flag and an
 * open descriptor; updateActive folds the two into one atomic that callers can test without the
 * mutex. setEnabled and setFile may come in either order.
 */
#include "platform/kwire/DebugLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kwire/CUTCTimestamp.h"
#include "platform/kwire/Redactor.h"
#include "vexo/date.h"

namespace kwire {

DebugLog& DebugLog::instance() {
    static DebugLog* const log = new DebugLog();
    return *log;
}

void DebugLog::setEnabled(bool on) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_enabled = on;
    updateActive();
}

bool DebugLog::setFile(const char* path) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old log is closed before the new path is tried, so a refused path leaves no log open.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    bool ok = true;
    if (path && *path) {
        const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
        struct stat st;
        // The checks use the open descriptor, not the path, so they apply to the very file that
        // will be written. The mode given to open affects only a new file; fchmod covers an
        // existing one.
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fchmod(fd, 0600) != 0) {
            if (fd >= 0) {
                ::close(fd);
            }
            ok = false;
        } else {
            m_fd = fd;
        }
    }
    updateActive();
    return ok;
}

// Call with m_mutex held, after every change to m_enabled or m_fd.
void DebugLog::updateActive() { m_active.store(m_enabled && m_fd >= 0, std::memory_order_release); }

void DebugLog::write(std::string_view line) {
    if (!active()) {
        return;
    }
    std::string text = CUTCTimestamp(vexo::date::nowGMTSerial()).toString();
    text += ' ';
    while (!line.empty() && line.back() == '\n') {
        line.remove_suffix(1);
    }
    text += Redactor::instance().redact(line);
    text += '\n';
    std::lock_guard<std::mutex> lock(m_mutex);
    // Tested again because the log may have been disabled or closed while the line was being built
    // outside the lock.
    if (!m_enabled || m_fd < 0) {
        return;
    }
    const char* data = text.data();
    size_t left = text.size();
    // A write may take only part of the line, so the rest is retried. The mutex stays held
    // throughout, which keeps lines from different threads from mixing.
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

}  // namespace kwire
