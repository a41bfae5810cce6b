#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/kwire.h"

// A message and status listener for the tests: records every delivery (what, on which thread),
// counts its references, and runs an optional action inside each callback.
class RecordingListener : public IUserMessageListener, public IUserSessionStatusListener {
public:
    struct Event {
        std::string what;  // the message type, or "status <code>/<message code>"
        std::thread::id thread;
        IUserSession* session;
    };

    int addRef() override { return ++m_refs; }
    int release() override { return --m_refs; }  // owned by the test: never deletes itself
    int refs() const { return m_refs.load(); }

    void update(IUserSession* session, IMessage* message) override {
        const char* type = message->getMessageType();
        record(type ? type : "(none)", session);
    }
    void update(IUserSession* session, ISessionStatus* status) override {
        record("status " + std::to_string(status->getStatusCode()) + "/" +
                   std::to_string(status->getMessageCode()),
               session);
    }

    // Runs inside every callback, after the event was recorded.
    void onEach(std::function<void(IUserSession*)> action) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_action = std::move(action);
    }

    std::vector<Event> events() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    std::vector<std::string> whats() const {
        std::vector<std::string> out;
        for (const Event& e : events()) {
            out.push_back(e.what);
        }
        return out;
    }
    bool waitForEvents(size_t count) const {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kwire::kDefaultWait,
                                  [&] { return m_events.size() >= count; });
    }

private:
    void record(std::string what, IUserSession* session) {
        std::function<void(IUserSession*)> action;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(Event{std::move(what), std::this_thread::get_id(), session});
            action = m_action;
            m_changed.notify_all();
        }
        if (action) {
            action(session);
        }
    }

    std::atomic<int> m_refs{0};
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Event> m_events;
    std::function<void(IUserSession*)> m_action;
};
