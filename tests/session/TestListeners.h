#pragma once

// Listeners and requests of a test application: they count the references the library takes
// and record what they are told. Each lives on the test's stack (or in a fixture) and never
// deletes itself, so a test can read its count after the library released it.

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "velqor2.h"

template <class I>
class TestCounted : public I {
public:
    int addRef() override { return ++m_refs; }
    int release() override { return --m_refs; }
    // References taken by the library and not yet given back.
    int refs() const { return m_refs.load(); }

private:
    std::atomic<int> m_refs{0};
};

class TestStatusListener : public TestCounted<IZelSessionStatus> {
public:
    void onSessionStatusChanged(ZelSessionStatus status) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_statuses.push_back(status);
    }
    void onLoginFailed(const char* error) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failures.emplace_back(error ? error : "");
    }
    std::vector<int> statuses() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_statuses;
    }
    std::vector<std::string> failures() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_failures;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_statuses;
    std::vector<std::string> m_failures;
};

class TestResponseListener : public TestCounted<IZelResponseListener> {
public:
    void onRequestCompleted(const char*, IZelResponse*) override { ++calls; }
    void onRequestFailed(const char*, const char*) override { ++calls; }
    void onTablesUpdates(IZelResponse*) override { ++calls; }
    std::atomic<int> calls{0};
};

class TestRequest : public TestCounted<IZelRequest> {
public:
    const char* getRequestID() override { return "req-1"; }
    int getChildrenCount() override { return 0; }
    IZelRequest* getChildRequest(int) override { return nullptr; }
};
