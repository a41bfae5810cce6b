#pragma once

// What a test application hears of a session's status, in one ordered journal:
// "status <n>" for a status change and "failed: <text>" for a login failure. Callbacks run on the
// library's threads; the test thread waits on the journal with a deadline.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "kwire/Diagnostics.h"
#include "velqor2.h"

using Journal = std::vector<std::string>;

class JournalStatusListener : public IZelSessionStatus {
public:
    // Counts the references the library takes, so a test can tell that all were given back; it
    // lives on the test's stack and never deletes itself.
    int addRef() override { return ++m_refs; }
    int release() override { return --m_refs; }
    int refs() const { return m_refs.load(); }

    // Called on the thread of the callback, after its entry is in the journal.
    std::function<void(ZelSessionStatus)> onStatus;

    void onSessionStatusChanged(ZelSessionStatus status) override {
        record("status " + std::to_string(status));
        if (onStatus) {
            onStatus(status);
        }
    }
    void onLoginFailed(const char* error) override {
        record(std::string("failed: ") + (error != nullptr ? error : "(null)"));
    }

    // Adds an entry of the test's own (a callback of the library that is no status change).
    void note(std::string entry) { record(std::move(entry)); }

    Journal journal() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_journal;
    }
    // Waits until the journal holds at least count entries; false on time-out.
    bool waitForEntries(std::size_t count,
                        std::chrono::milliseconds timeout = kwire::kDefaultWait) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return m_journal.size() >= count; });
    }
    // Waits until the last entry is text; false on time-out.
    bool waitForLast(const std::string& text,
                     std::chrono::milliseconds timeout = kwire::kDefaultWait) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout,
                                  [&] { return !m_journal.empty() && m_journal.back() == text; });
    }

private:
    void record(std::string entry) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_journal.push_back(std::move(entry));
        }
        m_changed.notify_all();
    }

    std::atomic<int> m_refs{0};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Journal m_journal;
};
