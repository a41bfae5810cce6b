#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../livetables/TablesTestSupport.h"
#include "../mox/MoxTestSupport.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "session/responses/Response.h"
#include "tables/TablesManager.h"

// Fixtures of the reader tests: MOX reply and update texts built from their columns, responses
// carrying them, and a table manager in mode 1 linked to a session side whose response-reader
// factory is the real MOX one.

namespace readers_test {

using mox_test::line;
using mox_test::reply;

// An update line: tag, type, then the table's columns (column c is field c + 2).
inline std::string update(const std::string& tag, const std::string& type,
                          const std::map<int, std::string>& columns, int width) {
    return tag + ";" + type + ";" + line(columns, width);
}

// An update message: the header with the time stamp (or none), then the lines.
inline std::string message(const std::vector<std::string>& lines, const char* stamp = mox_test::kStamp) {
    std::string text = std::string("H;") + stamp + ";\n";
    for (const std::string& row : lines) {
        text += row + "\n";
    }
    return text;
}

inline RefPtr<Response> response(ZelResponseType type, const std::string& text) {
    auto made = RefPtr<Response>::adopt(new Response(type, type == PushedTablesUpdate ? "" : "r1"));
    made->setResponse(text.c_str());
    return made;
}

// Offer line columns: id, quote id, time, raw bid, raw ask.
inline std::map<int, std::string> offerColumns(const std::string& id, const std::string& bid,
                                               const std::string& ask) {
    return {{0, id}, {1, "Q" + id}, {4, mox_test::kStamp}, {5, bid}, {6, ask}};
}
constexpr int kOfferWidth = 18;
constexpr int kOrderWidth = 59;
constexpr int kAccountWidth = 46;
constexpr int kInstrumentWidth = 41;
constexpr int kMessageWidth = 9;

// The session side of the tables: status 3 hands out the MOX reader factory (over the manager),
// any other status nothing; records the server times it is given.
class UpdatesSession final : public ITablesSession {
public:
    explicit UpdatesSession(TablesManager* manager) : m_factory(new MoxResponseReaderFactory()) {
        m_factory->setTableManager(manager);
    }
    ~UpdatesSession() override {
        for (IZelResponseListener* l : m_listeners) {
            l->release();
        }
        m_factory->release();
    }

    IZelRequestFactory* getRequestFactory() override { return nullptr; }
    void subscribeResponse(IZelResponseListener* listener) override { add(listener, false); }
    void subscribeResponseFirst(IZelResponseListener* listener) override { add(listener, true); }
    void unsubscribeResponse(IZelResponseListener* listener) override {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if (*it == listener) {
                m_listeners.erase(it);
                listener->release();
                return;
            }
        }
    }
    void sendRequest(IZelRequest*) override {}
    ITableFiller* getTableFiller() override { return nullptr; }
    IZelResponseReaderFactory* getResponseReaderFactory() override {
        if (status != 3) {
            return nullptr;
        }
        m_factory->addRef();
        return m_factory;
    }
    void setServerTime(double serverTime) override {
        std::lock_guard<std::mutex> lock(m_lock);
        serverTimes.push_back(serverTime);
    }

    // Delivers a push to every subscribed listener, as the session's dispatch does.
    void push(const std::string& text) {
        const RefPtr<Response> pushed = response(PushedTablesUpdate, text);
        std::vector<IZelResponseListener*> snapshot;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            snapshot = m_listeners;
            for (IZelResponseListener* l : snapshot) {
                l->addRef();
            }
        }
        for (IZelResponseListener* l : snapshot) {
            l->onTablesUpdates(pushed.get());
            l->release();
        }
    }
    std::size_t listenerCount() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_listeners.size();
    }
    std::vector<double> times() {
        std::lock_guard<std::mutex> lock(m_lock);
        return serverTimes;
    }

    MoxResponseReaderFactory* factory() const { return m_factory; }
    std::atomic<int> status{3};

private:
    void add(IZelResponseListener* listener, bool first) {
        listener->addRef();
        std::lock_guard<std::mutex> lock(m_lock);
        m_listeners.insert(first ? m_listeners.begin() : m_listeners.end(), listener);
    }

    MoxResponseReaderFactory* const m_factory;
    std::mutex m_lock;
    std::vector<IZelResponseListener*> m_listeners;
    std::vector<double> serverTimes;
};

// A manager in mode 1 with instruments "1" (EUR/USD, sell adjustment 0.0001) and "2" (USD/JPY),
// linked to an UpdatesSession; the session's link goes first at the end.
struct LiveTables {
    LiveTables() : manager(new TablesManager()), session(manager) {
        auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        instruments->add(mox_test::instrument("1", "EUR/USD", 0.0001, 0));
        instruments->add(mox_test::instrument("2", "USD/JPY"));
        manager->setSession(&session);
        manager->setTableManagerMode(TablesOnly);
    }
    ~LiveTables() {
        manager->setSession(nullptr);
        manager->release();
    }
    template <class Table>
    RefPtr<Table> table(Table* (TablesManager::*get)() const) {
        return RefPtr<Table>::adopt((manager->*get)());
    }

    TablesManager* manager;
    UpdatesSession session;
};

}  // namespace readers_test
