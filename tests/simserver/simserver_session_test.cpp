#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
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

TEST(SimulatedServerSession, TheLoginRulesOfferWhatTheServerServes) {
    SimulatorSettings settings;
    settings.url = sim_test::testUrl("sim://session/");
    settings.priceInterval = std::chrono::milliseconds(0);
    auto server = SimulatedServer::create(settings);
    IZelSession* session = CZelTransport::createSession();
    Recorder recorder(session);
    session->subscribeSessionStatus(&recorder);
    session->subscribeResponse(&recorder.responses);
    static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
    session->login(settings.user.c_str(), settings.password.c_str(), settings.url.c_str(), "Demo");
    ASSERT_TRUE(recorder.waitFor(IZelSessionStatus::Connected));

    IZelLoginRules* rules = session->getLoginRules();
    ASSERT_NE(rules, nullptr);
    IZelPermissionChecker* permissions = rules->getPermissionChecker();
    IZelTradingSettingsProvider* limits = rules->getTradingSettingsProvider();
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

    IZelTableManager* tables = static_cast<CZelSession*>(session)->getTableManager();
    ASSERT_NE(tables, nullptr);
    auto* accounts = static_cast<IZelAccountsTable*>(tables->getTable(Accounts));
    IZelAccountTableRow* account = nullptr;
    ASSERT_TRUE(accounts->findRow("1001", account));
    const int baseUnit = limits->getBaseUnitSize(pair, account);
    const int minimum = limits->getMinQuantity(pair, account);
    EXPECT_EQ(baseUnit, 1000);
    EXPECT_EQ(minimum, 1000);
    EXPECT_EQ(limits->getMaxQuantity(pair, account), 50000000);
    account->release();
    accounts->release();
    tables->release();

    // An amount off the base unit is refused with the server's reason, the minimum is served,
    // and so are none of the legs of an order group.
    IZelRequestFactory* factory = session->getRequestFactory();
    ASSERT_NE(factory, nullptr);
    auto market = [&](int amount) {
        IZelValueMap* map = factory->createValueMap();
        map->setString(Command, "CreateOrder");
        map->setString(OrderType, "OM");
        map->setString(OfferID, "1");
        map->setString(AccountID, "1001");
        map->setString(BuySell, "B");
        map->setInt(Amount, amount);
        return map;
    };
    auto send = [&](IZelValueMap* map) {
        IZelRequest* request = factory->createOrderRequest(map);
        map->release();
        EXPECT_NE(request, nullptr) << factory->getLastError();
        session->sendRequest(request);
        return request;
    };
    IZelRequest* odd = send(market(1234));
    EXPECT_NE(recorder.answerTo(odd->getRequestID()).find("The amount 1234 is not allowed"),
              std::string::npos);
    odd->release();
    IZelRequest* smallest = send(market(minimum));
    EXPECT_EQ(recorder.answerTo(smallest->getRequestID()), "completed");
    smallest->release();

    IZelValueMap* oco = factory->createValueMap();
    oco->setString(Command, "CreateOCO");
    for (double rate : {0.5, 2.5}) {
        IZelValueMap* leg = market(minimum);
        leg->setString(OrderType, rate < 1 ? "LE" : "SE");
        leg->setDouble(Rate, rate);
        oco->appendChild(leg);
        leg->release();
    }
    IZelRequest* group = send(oco);
    ASSERT_EQ(group->getChildrenCount(), 2);
    for (int i = 0; i < 2; ++i) {
        IZelRequest* leg = group->getChildRequest(i);
        EXPECT_NE(recorder.answerTo(leg->getRequestID()).find("Order groups (OCO, OTO and contingency groups) are not served"),
                  std::string::npos)
            << i;
        leg->release();
    }
    group->release();
    factory->release();
    limits->release();
    permissions->release();
    rules->release();

    session->logout();
    ASSERT_TRUE(recorder.waitFor(IZelSessionStatus::Disconnected));
    session->unsubscribeResponse(&recorder.responses);
    session->unsubscribeSessionStatus(&recorder);
    session->release();
    server->unregister();
}

}  // namespace
