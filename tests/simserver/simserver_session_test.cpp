#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "SimClient.h"
#include "velqor2.h"

// The simulated server as an application meets it through a session: what the login rules say
// it may do (permissions, trading settings) is what the server serves, and what it refuses
// reaches the application's response listener with the server's reason.

namespace {

using velqor::sim::SimulatedServer;
using velqor::sim::SimulatorSettings;

// Status and answers of one session, for the test's thread to wait on; it chooses the demo
// trading session when the login asks.
class Recorder final : public TThreadSafeAddRefImpl<IZelSessionStatus> {
public:
    class Responses final : public TThreadSafeAddRefImpl<IZelResponseListener> {
    public:
        explicit Responses(Recorder& owner) : m_owner(owner) {}
        void onRequestCompleted(const char* id, IZelResponse*) override { m_owner.answer(id, "completed"); }
        void onRequestFailed(const char* id, const char* error) override {
            m_owner.answer(id, std::string("failed: ") + error);
        }
        void onTablesUpdates(IZelResponse*) override {}

    private:
        Recorder& m_owner;
    };

    explicit Recorder(IZelSession* session) : responses(*this), m_session(session) {}

    void onSessionStatusChanged(ZelSessionStatus status) override {
        if (status == TradingSessionRequested) {
            m_session->setTradingSession(velqor::sim::SimulatorSessions::kDemoSubID, "");
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_status = status;
        m_changed.notify_all();
    }
    void onLoginFailed(const char*) override {}

    bool waitFor(ZelSessionStatus status) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, kwire::kDefaultWait, [&] { return m_status == status; });
    }
    // How the request of id ended ("completed" or "failed: <text>"), waiting for it.
    std::string answerTo(const std::string& id) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, kwire::kDefaultWait, [&] { return m_answers.count(id) != 0; });
        const auto found = m_answers.find(id);
        return found != m_answers.end() ? found->second : "no answer";
    }

    Responses responses;

private:
    void answer(const std::string& id, std::string outcome) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answers.emplace(id, std::move(outcome));
        m_changed.notify_all();
    }

    IZelSession* const m_session;  // not counted: the test owns it
    std::mutex m_mutex;
    std::condition_variable m_changed;
    ZelSessionStatus m_status = Disconnected;
    std::map<std::string, std::string> m_answers;
};

// A session logged in to the simulated server with live tables, and the order maps of tests.
class SimulatedServerSession : public ::testing::Test {
protected:
    void SetUp() override {
        settings.url = sim_test::testUrl("sim://session/");
        settings.priceInterval = std::chrono::milliseconds(0);
        server = SimulatedServer::create(settings);
        session = CZelTransport::createSession();
        recorder = std::make_unique<Recorder>(session);
        session->subscribeSessionStatus(recorder.get());
        session->subscribeResponse(&recorder->responses);
        static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
        session->login(settings.user.c_str(), settings.password.c_str(), settings.url.c_str(), "Demo");
        ASSERT_TRUE(recorder->waitFor(IZelSessionStatus::Connected));
        factory = session->getRequestFactory();
        ASSERT_NE(factory, nullptr);
    }
    void TearDown() override {
        if (factory != nullptr) {
            factory->release();
        }
        session->logout();
        EXPECT_TRUE(recorder->waitFor(IZelSessionStatus::Disconnected));
        session->unsubscribeResponse(&recorder->responses);
        session->unsubscribeSessionStatus(recorder.get());
        session->release();
        server->unregister();
    }

    // A market order of amount on offer 1 and account 1001 (one reference, the caller's).
    IZelValueMap* market(int amount, const char* account = "1001", const char* side = "B") {
        IZelValueMap* map = factory->createValueMap();
        map->setString(Command, "CreateOrder");
        map->setString(OrderType, "OM");
        map->setString(OfferID, "1");
        map->setString(AccountID, account);
        map->setString(BuySell, side);
        map->setInt(Amount, amount);
        return map;
    }
    // Sends the request of map (released here) and gives it (one reference, the caller's).
    IZelRequest* send(IZelValueMap* map) {
        IZelRequest* request = factory->createOrderRequest(map);
        map->release();
        EXPECT_NE(request, nullptr) << factory->getLastError();
        session->sendRequest(request);
        return request;
    }
    // How the request of map ended.
    std::string outcomeOf(IZelValueMap* map) {
        IZelRequest* request = send(map);
        const std::string outcome = request ? recorder->answerTo(request->getRequestID()) : "none";
        if (request != nullptr) {
            request->release();
        }
        return outcome;
    }

    SimulatorSettings settings;
    std::shared_ptr<SimulatedServer> server;
    IZelSession* session = nullptr;
    std::unique_ptr<Recorder> recorder;
    IZelRequestFactory* factory = nullptr;
};

TEST_F(SimulatedServerSession, TheLoginRulesOfferWhatTheServerServes) {
    IZelLoginRules* rules = session->getLoginRules();
    ASSERT_NE(rules, nullptr);
    IZelPermissionChecker* permissions = rules->getPermissionChecker();
    IZelTradingSettingsProvider* limits = rules->getTradingSettingsProvider();
    rules->release();
    ASSERT_NE(permissions, nullptr);
    ASSERT_NE(limits, nullptr);
    const char* const pair = "EUR/USD";
    EXPECT_EQ(permissions->canCreateMarketOpenOrder(pair), PermissionEnabled);
    EXPECT_EQ(permissions->canCreateEntryOrder(pair), PermissionEnabled);
    EXPECT_EQ(permissions->canCreateStopLimitOrder(pair), PermissionEnabled);
    for (int answer : {permissions->canCreateOCO(pair), permissions->canCreateOTO(pair),
                       permissions->canJoinToNewContingencyGroup(pair),
                       permissions->canJoinToExistingContingencyGroup(pair),
                       permissions->canRemoveFromContingencyGroup(pair)}) {
        EXPECT_EQ(answer, PermissionHidden);
    }
    EXPECT_EQ(permissions->canCreateNetCloseOrder(pair), PermissionDisabled);
    EXPECT_EQ(permissions->canUseDynamicTrailingForStop(), 0);
    EXPECT_EQ(permissions->canUseFluctuateTrailingForStop(), 0);
    permissions->release();

    IZelTableManager* tables = static_cast<CZelSession*>(session)->getTableManager();
    ASSERT_NE(tables, nullptr);
    auto* accounts = static_cast<IZelAccountsTable*>(tables->getTable(Accounts));
    tables->release();
    IZelAccountTableRow* account = nullptr;
    ASSERT_TRUE(accounts->findRow("1001", account));
    accounts->release();
    const int minimum = limits->getMinQuantity(pair, account);
    EXPECT_EQ(limits->getBaseUnitSize(pair, account), 1000);
    EXPECT_EQ(minimum, 1000);
    EXPECT_EQ(limits->getMaxQuantity(pair, account), 50000000);
    account->release();
    limits->release();

    // The limits are the server's: the minimum is served, an amount off the base unit is not.
    EXPECT_EQ(outcomeOf(market(minimum)), "completed");
    EXPECT_EQ(outcomeOf(market(1234)),
              "failed: The amount 1234 is not allowed: amounts are whole multiples of the base "
              "unit size 1000, from 1000 to 50000000.");
}

// Whatever way the server refuses a request, the listener hears the server's reason as it wrote
// it, one form for every kind of refusal.
TEST_F(SimulatedServerSession, EveryRefusalReachesTheListenerWithTheServersReason) {
    // A reject (a malformed order) and a failure reply (an unknown account).
    EXPECT_EQ(outcomeOf(market(1000, "1001", "X")), "failed: BuySell must be B or S.");
    EXPECT_EQ(outcomeOf(market(1000, "nope")), "failed: The account nope is not known.");

    // A market-data reject: price history of an instrument the server does not offer.
    IZelTimeframeCollection* frames = factory->getTimeFrameCollection();
    IZelTimeframe* minute = frames->get("m1");
    frames->release();
    ASSERT_NE(minute, nullptr);
    IZelRequest* history = factory->createMarketDataSnapshotRequestInstrument("XYZ/ABC", minute, 10);
    minute->release();
    ASSERT_NE(history, nullptr);
    session->sendRequest(history);
    EXPECT_EQ(recorder->answerTo(history->getRequestID()),
              "failed: The instrument XYZ/ABC is not offered.");
    history->release();

    // The legs of an order group, rejected one by one.
    IZelValueMap* oco = factory->createValueMap();
    oco->setString(Command, "CreateOCO");
    for (double rate : {0.5, 2.5}) {
        IZelValueMap* leg = market(1000);
        leg->setString(OrderType, rate < 1 ? "LE" : "SE");
        leg->setDouble(Rate, rate);
        oco->appendChild(leg);
        leg->release();
    }
    IZelRequest* group = send(oco);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->getChildrenCount(), 2);
    for (int i = 0; i < 2; ++i) {
        IZelRequest* leg = group->getChildRequest(i);
        EXPECT_EQ(recorder->answerTo(leg->getRequestID()),
                  "failed: Order groups (OCO, OTO and contingency groups) are not served by the "
                  "simulated server.")
            << i;
        leg->release();
    }
    group->release();
}

}  // namespace
