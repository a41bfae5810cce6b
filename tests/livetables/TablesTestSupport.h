#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tables/TablesManager.h"
#include "velqor2/Requests.h"
#include "velqor2/Response.h"

// Fakes for the live tables' tests: a recording table listener, and a session side (request
// factory, requests, responses, response-listener list, table filler) that records what the
// tables ask of it and delivers replies when the test says so.

namespace livetables_test {

// Rows of each table by id.
inline OfferRow* offerRow(const std::string& id, double bid = 0) {
    auto* offer = new Offer();
    offer->OfferID = id;
    offer->Bid = bid;
    return new OfferRow(offer, false);
}
inline AccountRow* accountRow(const std::string& id, const std::string& kind = "32") {
    auto* account = new Account();
    account->AccountID = id;
    account->AccountKind = kind;
    return new AccountRow(account, false);
}
inline TradeRow* tradeRow(const std::string& id) {
    auto* trade = new Trade();
    trade->TradeID = id;
    return new TradeRow(trade, false);
}
inline OrderRow* orderRow(const std::string& id) {
    auto* order = new Order();
    order->OrderID = id;
    return new OrderRow(order, false);
}

// A table listener that logs what it is told ("added A", "changed A", "deleted A", "status 2",
// "each A") to its own log or a shared one, and keeps its object after its count reaches 0 so a
// test can see that it was not called afterwards.
class RecordingListener final : public IZelTableListener {
public:
    explicit RecordingListener(std::string name = "", std::vector<std::string>* shared = nullptr)
        : m_name(std::move(name)), m_log(shared ? shared : &m_own) {}

    int addRef() override { return ++m_refs; }
    int release() override { return --m_refs; }
    int refs() const { return m_refs.load(); }

    void onAdded(const char* id, IZelRow*) override { record("added", id); }
    void onChanged(const char* id, IZelRow*) override { record("changed", id); }
    void onDeleted(const char* id, IZelRow*) override { record("deleted", id); }
    void onStatusChanged(ZelTableStatus status) override {
        record("status", std::to_string(static_cast<int>(status)));
    }
    void onEachRow(const char* id, IZelRow*) override { record("each", id); }

    std::vector<std::string> log() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return *m_log;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_log->clear();
    }
    // Calls made while the count was 0: must stay 0.
    int callsAfterRelease() const { return m_afterRelease.load(); }
    // Runs before each row-event call is logged (on the calling thread).
    std::function<void(const char*)> onCall;

private:
    void record(const char* what, const std::string& detail) {
        if (m_refs.load() <= 0) {
            m_afterRelease++;
        }
        if (onCall) {
            onCall(detail.c_str());
        }
        std::lock_guard<std::mutex> lock(m_lock);
        m_log->push_back((m_name.empty() ? "" : m_name + " ") + what + " " + detail);
    }

    std::string m_name;
    std::vector<std::string> m_own;
    std::vector<std::string>* m_log;
    mutable std::mutex m_lock;
    std::atomic<int> m_refs{1};
    std::atomic<int> m_afterRelease{0};
};

class FakeRequest final : public TThreadSafeAddRefImpl<IZelRequest> {
public:
    explicit FakeRequest(std::string id, std::string account = "")
        : id(std::move(id)), account(std::move(account)) {}
    const char* getRequestID() override { return id.c_str(); }
    int getChildrenCount() override { return 0; }
    IZelRequest* getChildRequest(int) override { return nullptr; }
    const std::string id;
    const std::string account;
};

class FakeResponse final : public TThreadSafeAddRefImpl<IZelResponse> {
public:
    FakeResponse(ZelResponseType type, std::string requestID, std::vector<std::string> rows)
        : type(type), requestID(std::move(requestID)), rows(std::move(rows)) {}
    ZelResponseType getType() override { return type; }
    const char* getRequestID() override { return requestID.c_str(); }
    const ZelResponseType type;
    const std::string requestID;
    const std::vector<std::string> rows;  // the ids of the reply's rows
};

class FakeFactory final : public TThreadSafeAddRefImpl<IZelRequestFactory> {
public:
    IZelTimeframeCollection* getTimeFrameCollection() override { return nullptr; }
    IZelRequest* createMarketDataSnapshotRequestInstrument(const char*, IZelTimeframe*, int) override {
        return nullptr;
    }
    void fillMarketDataSnapshotRequestTime(IZelRequest*, double, double, bool) override {}
    IZelRequest* createRefreshTableRequest(ZelTable table) override {
        return make(table, "");
    }
    IZelRequest* createRefreshTableRequestByAccount(ZelTable table, const char* account) override {
        return make(table, account ? account : "");
    }
    IZelRequest* createOrderRequest(IZelValueMap*) override { return nullptr; }
    IZelValueMap* createValueMap() override { return nullptr; }
    const char* getLastError() override { return ""; }

    // The number of requests built so far; the request of that number (from 1) is refused.
    std::atomic<int> made{0};
    std::atomic<int> refuseNumber{0};

private:
    IZelRequest* make(ZelTable table, const std::string& account) {
        const int number = ++made;
        if (number == refuseNumber.load()) {
            return nullptr;
        }
        return new FakeRequest("req-" + std::to_string(table) + "-" + std::to_string(number), account);
    }
};

// The session side. Statuses: 3 hands out the factory and the filler and sends; 7 hands out the
// factory but sends nothing; anything else hands out nothing.
class FakeSession final : public ITablesSession {
public:
    explicit FakeSession(TablesManager* manager) : m_manager(manager) {}
    ~FakeSession() override {
        for (IZelResponseListener* l : m_listeners) {
            l->release();
        }
    }

    IZelRequestFactory* getRequestFactory() override {
        calls++;
        if (status != 3 && status != 7) {
            return nullptr;
        }
        m_factory.addRef();
        return &m_factory;
    }
    void subscribeResponse(IZelResponseListener* listener) override {
        calls++;
        listener->addRef();
        std::lock_guard<std::mutex> lock(m_lock);
        m_listeners.push_back(listener);
        log.push_back("subscribe");
    }
    void subscribeResponseFirst(IZelResponseListener* listener) override {
        calls++;
        listener->addRef();
        std::lock_guard<std::mutex> lock(m_lock);
        m_listeners.insert(m_listeners.begin(), listener);
        log.push_back("subscribe first");
    }
    void unsubscribeResponse(IZelResponseListener* listener) override {
        calls++;
        if (onUnsubscribe) {
            onUnsubscribe();
        }
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if (*it == listener) {
                m_listeners.erase(it);
                log.push_back("unsubscribe");
                listener->release();
                return;
            }
        }
    }
    void sendRequest(IZelRequest* request) override {
        calls++;
        if (status != 3) {
            return;
        }
        std::lock_guard<std::mutex> lock(m_lock);
        sent.push_back(request->getRequestID());
        auto* fake = static_cast<FakeRequest*>(request);
        accounts.push_back(fake->account);
    }
    ITableFiller* getTableFiller() override;

    // Delivers a reply to every subscribed listener, in order, on a snapshot holding a reference
    // to each, as the session's dispatch does.
    void reply(const std::string& requestID, ZelResponseType type, std::vector<std::string> rows = {}) {
        auto* response = new FakeResponse(type, requestID, std::move(rows));
        for (IZelResponseListener* l : snapshot()) {
            l->onRequestCompleted(requestID.c_str(), response);
            l->release();
        }
        response->release();
    }
    void fail(const std::string& requestID) {
        for (IZelResponseListener* l : snapshot()) {
            l->onRequestFailed(requestID.c_str(), "refused");
            l->release();
        }
    }
    // Lets every listener go, as a closing session does.
    void clearListeners() {
        std::vector<IZelResponseListener*> all;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            all.swap(m_listeners);
        }
        for (IZelResponseListener* l : all) {
            l->release();
        }
    }
    std::size_t listenerCount() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_listeners.size();
    }
    IZelResponseListener* listener(std::size_t i) {
        std::lock_guard<std::mutex> lock(m_lock);
        return i < m_listeners.size() ? m_listeners[i] : nullptr;
    }

    std::atomic<int> status{3};
    std::atomic<bool> fillerReads{true};  // what the filler reports
    std::atomic<bool> hasFiller{true};
    std::atomic<int> calls{0};
    std::function<void()> onUnsubscribe;  // runs as an unsubscribe begins
    std::vector<std::string> sent;      // request ids, in order
    std::vector<std::string> accounts;  // the account of each sent request
    std::vector<std::string> log;       // subscriptions in order
    FakeFactory& factory() { return m_factory; }
    TablesManager* manager() const { return m_manager; }

private:
    std::vector<IZelResponseListener*> snapshot() {
        std::lock_guard<std::mutex> lock(m_lock);
        for (IZelResponseListener* l : m_listeners) {
            l->addRef();
        }
        return m_listeners;
    }

    TablesManager* m_manager;
    FakeFactory m_factory;
    std::mutex m_lock;
    std::vector<IZelResponseListener*> m_listeners;
};

// Reads a FakeResponse into the manager's table of that number: one row per id, keyed by it.
class FakeFiller final : public TThreadSafeAddRefImpl<ITableFiller> {
public:
    FakeFiller(TablesManager* manager, bool reads) : m_manager(manager), m_reads(reads) {}
    bool fillTable(ZelTable table, IZelResponse* response) override {
        if (!m_reads) {
            return false;
        }
        auto* fake = static_cast<FakeResponse*>(response);
        for (const std::string& id : fake->rows) {
            insert(table, id);
        }
        return true;
    }

private:
    template <class Table, class Row>
    static void put(Table* table, Row* row) {
        RefPtr<Table> held = RefPtr<Table>::adopt(table);
        if (!held) {
            row->release();
            return;
        }
        held->rows().insert_or_update(held->keyOf(row), row);
    }
    void insert(ZelTable table, const std::string& id) {
        switch (table) {
            case Offers: put(m_manager->getOffers(), offerRow(id)); break;
            case Accounts: put(m_manager->getAccounts(), accountRow(id)); break;
            case Orders: put(m_manager->getOrders(), orderRow(id)); break;
            case Trades: put(m_manager->getTrades(), tradeRow(id)); break;
            default: break;
        }
    }

    TablesManager* m_manager;
    bool m_reads;
};

inline ITableFiller* FakeSession::getTableFiller() {
    calls++;
    if (status != 3 || !hasFiller) {
        return nullptr;
    }
    return new FakeFiller(m_manager, fillerReads);
}

// A manager in mode 1 linked to a fake session; the session goes first at the end, as a real
// session clears its link when it closes.
struct ManagerWithSession {
    ManagerWithSession() : manager(new TablesManager()), session(manager) {
        manager->setSession(&session);
        manager->setTableManagerMode(TablesOnly);
    }
    ~ManagerWithSession() {
        manager->setSession(nullptr);
        manager->release();
    }
    TablesManager* manager;
    FakeSession session;
};

}  // namespace livetables_test
