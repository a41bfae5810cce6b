#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TablesTestSupport.h"

// Table refresh against a fake session and a test filler: the requests sent, the listener that
// waits for each reply, and the status sequence of every outcome.

namespace {

using livetables_test::accountRow;
using livetables_test::FakeSession;
using livetables_test::ManagerWithSession;
using livetables_test::offerRow;
using livetables_test::RecordingListener;

struct RefreshTest : ::testing::Test {
    // Status events of the watched tables, in the order they fired, as "<name> status <n>".
    std::vector<std::string> log;
    ManagerWithSession fixture;
    FakeSession& session = fixture.session;
    TablesManager* manager = fixture.manager;
    RecordingListener offersListener{"offers", &log};
    RecordingListener ordersListener{"orders", &log};
    RecordingListener tradesListener{"trades", &log};
    RecordingListener summaryListener{"summary", &log};
    RefPtr<OffersTable> offers = RefPtr<OffersTable>::adopt(manager->getOffers());
    RefPtr<OrdersTable> orders = RefPtr<OrdersTable>::adopt(manager->getOrders());
    RefPtr<TradesTable> trades = RefPtr<TradesTable>::adopt(manager->getTrades());
    RefPtr<SummaryTable> summary = RefPtr<SummaryTable>::adopt(manager->getSummary());
    RefPtr<AccountsTable> accounts = RefPtr<AccountsTable>::adopt(manager->getAccounts());

    void SetUp() override {
        offers->subscribeStatus(&offersListener);
        orders->subscribeStatus(&ordersListener);
        trades->subscribeStatus(&tradesListener);
        summary->subscribeStatus(&summaryListener);
    }
    void TearDown() override {
        offers->unsubscribeStatus(&offersListener);
        orders->unsubscribeStatus(&ordersListener);
        trades->unsubscribeStatus(&tradesListener);
        summary->unsubscribeStatus(&summaryListener);
    }
    // The listeners subscribed besides the manager's updates listener.
    std::size_t waiting() { return session.listenerCount() - 1; }
};

TEST_F(RefreshTest, AReplyFillsTheTableAndEndsRefreshed) {
    offers->rows().insert_or_update("OLD", offerRow("OLD"));
    offers->refresh();
    ASSERT_EQ(session.sent.size(), 1u);
    EXPECT_EQ(waiting(), 1u);  // subscribed before it was sent
    EXPECT_EQ(log, std::vector<std::string>{"offers status 1"});
    EXPECT_EQ(offers->getStatus(), Refreshing);

    session.reply("someone-else", OffersRefresh, {"X"});  // not its request: ignored
    EXPECT_EQ(waiting(), 1u);
    EXPECT_EQ(offers->size(), 1);

    session.reply(session.sent[0], OffersRefresh, {"A", "B"});
    EXPECT_EQ(log, (std::vector<std::string>{"offers status 1", "offers status 2"}));
    EXPECT_EQ(offers->getStatus(), Refreshed);
    EXPECT_EQ(offers->size(), 3);  // a row the reply omits stays
    EXPECT_EQ(waiting(), 0u);      // the listener unsubscribed itself

    // A second reply to the same id finds no listener.
    session.reply(session.sent[0], OffersRefresh, {"C"});
    EXPECT_EQ(offers->size(), 3);
}

TEST_F(RefreshTest, RefreshesThatCannotBeSentOrAreRefusedEndFailed) {
    struct Case {
        const char* what;
        std::function<void(RefreshTest&)> arrange;  // before refresh
        std::function<void(RefreshTest&)> answer;   // after it
    };
    const std::vector<Case> cases = {
        {"no request factory (not connected)", [](RefreshTest& t) { t.session.status = 4; }, {}},
        {"the factory builds no request",
         [](RefreshTest& t) { t.session.factory().refuseNumber = t.session.factory().made + 1; }, {}},
        {"the server refuses", {}, [](RefreshTest& t) { t.session.fail(t.session.sent.back()); }},
        {"the reply names no table",
         {}, [](RefreshTest& t) { t.session.reply(t.session.sent.back(), CommandResult); }},
        {"no filler when the reply arrives",
         {}, [](RefreshTest& t) {
             t.session.hasFiller = false;
             t.session.reply(t.session.sent.back(), OffersRefresh, {"A"});
         }},
        {"the filler could not read it",
         {}, [](RefreshTest& t) {
             t.session.fillerReads = false;
             t.session.reply(t.session.sent.back(), OffersRefresh, {"A"});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        session.status = 3;
        session.hasFiller = true;
        session.fillerReads = true;
        if (c.arrange) {
            c.arrange(*this);
        }
        offers->refresh();
        if (c.answer) {
            c.answer(*this);
        }
        EXPECT_EQ(log, (std::vector<std::string>{"offers status 1", "offers status 3"}));
        EXPECT_EQ(offers->getStatus(), Failed);
        EXPECT_EQ(waiting(), 0u);
    }
}

TEST_F(RefreshTest, TradesCarryTheSummaryAlong) {
    trades->refresh();
    EXPECT_EQ(log, (std::vector<std::string>{"trades status 1", "summary status 1"}));
    session.reply(session.sent[0], TradesRefresh, {"T1"});
    EXPECT_EQ(log, (std::vector<std::string>{"trades status 1", "summary status 1",
                                             "trades status 2", "summary status 2"}));
    EXPECT_EQ(summary->getStatus(), Refreshed);

    log.clear();
    trades->refresh();
    session.fail(session.sent[1]);
    EXPECT_EQ(log, (std::vector<std::string>{"trades status 1", "summary status 1",
                                             "trades status 3", "summary status 3"}));

    // Failing before a request exists leaves the summary as it was.
    log.clear();
    session.status = 0;
    trades->refresh();
    EXPECT_EQ(log, (std::vector<std::string>{"trades status 1", "trades status 3"}));
    EXPECT_EQ(summary->getStatus(), Failed);

    log.clear();
    summary->refresh();  // no refresh of its own
    EXPECT_TRUE(log.empty());
}

TEST_F(RefreshTest, OrdersAreRefreshedPerAccountAndAnyFailureFailsTheRefresh) {
    accounts->rows().insert_or_update("A1", accountRow("A1"));
    accounts->rows().insert_or_update("A38", accountRow("A38", "38"));  // gets no orders refresh
    accounts->rows().insert_or_update("A2", accountRow("A2"));

    orders->refresh();
    ASSERT_EQ(session.sent.size(), 2u);
    std::vector<std::string> asked = session.accounts;
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked, (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(waiting(), 2u);  // one listener per request
    session.reply(session.sent[0], OrdersRefresh, {"O1"});
    session.reply(session.sent[1], OrdersRefresh, {"O2"});
    EXPECT_EQ(log, (std::vector<std::string>{"orders status 1", "orders status 2",
                                             "orders status 2"}));
    EXPECT_EQ(orders->size(), 2);

    // The second account's refusal ends it failed.
    log.clear();
    orders->refresh();
    session.reply(session.sent[2], OrdersRefresh);
    session.fail(session.sent[3]);
    EXPECT_EQ(log, (std::vector<std::string>{"orders status 1", "orders status 2",
                                             "orders status 3"}));

    // The first refused, the second read: still failed, never reported as refreshed.
    log.clear();
    orders->refresh();
    session.fail(session.sent[4]);
    session.reply(session.sent[5], OrdersRefresh, {"O3"});
    EXPECT_EQ(log, (std::vector<std::string>{"orders status 1", "orders status 3",
                                             "orders status 3"}));
    EXPECT_EQ(orders->getStatus(), Failed);

    // The second request cannot be built: failed at once, and the first account's reply too.
    log.clear();
    session.factory().refuseNumber = session.factory().made + 2;
    orders->refresh();
    EXPECT_EQ(log, (std::vector<std::string>{"orders status 1", "orders status 3"}));
    ASSERT_EQ(session.sent.size(), 7u);
    session.reply(session.sent[6], OrdersRefresh);
    EXPECT_EQ(log.back(), "orders status 3");
    EXPECT_EQ(waiting(), 0u);
}

TEST_F(RefreshTest, OrdersWithoutAnAccountToAskForFailAtOnce) {
    orders->refresh();  // no accounts
    accounts->rows().insert_or_update("A38", accountRow("A38", "38"));
    orders->refresh();  // only kind 38
    EXPECT_EQ(log, (std::vector<std::string>{"orders status 1", "orders status 3",
                                             "orders status 1", "orders status 3"}));
    EXPECT_TRUE(session.sent.empty());
}

TEST_F(RefreshTest, WhileThePriceSessionReconnectsTheRequestIsNotSent) {
    const int refs = offers->addRef() - 1;
    offers->release();
    session.status = 7;
    offers->refresh();
    EXPECT_TRUE(session.sent.empty());
    EXPECT_EQ(waiting(), 1u);  // waits until the session clears its listeners
    EXPECT_EQ(offers->getStatus(), Refreshing);
    // When it does, the listener goes, and with it its reference to the table.
    session.clearListeners();
    EXPECT_EQ(offers->addRef() - 1, refs);
    offers->release();
}

TEST_F(RefreshTest, TwoRefreshesHaveTwoListenersAnsweredIndependently) {
    offers->refresh();
    offers->refresh();
    ASSERT_EQ(session.sent.size(), 2u);
    EXPECT_EQ(waiting(), 2u);
    session.reply(session.sent[1], OffersRefresh, {"B"});
    session.fail(session.sent[0]);
    EXPECT_EQ(log, (std::vector<std::string>{"offers status 1", "offers status 1",
                                             "offers status 2", "offers status 3"}));
}

TEST_F(RefreshTest, ADetachedTableDoesNotRefreshAndItsPendingReplyOnlyClearsTheListener) {
    offers->refresh();
    ASSERT_EQ(session.sent.size(), 1u);
    manager->setTableManagerMode(NoTables);  // detaches and lets go; the test still holds it
    EXPECT_TRUE(offers->isDetached());
    log.clear();
    offers->refresh();
    EXPECT_EQ(session.sent.size(), 1u);
    session.reply(session.sent[0], OffersRefresh, {"A"});
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(offers->size(), 0);
    EXPECT_EQ(offers->getStatus(), Refreshing);
}

TEST_F(RefreshTest, WithoutASessionRefreshDoesNothing) {
    manager->setSession(nullptr);
    offers->refresh();
    orders->refresh();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(offers->getStatus(), Initial);
    EXPECT_EQ(session.calls.load() > 0, true);  // only the mode switch used it
    const int before = session.calls.load();
    offers->refresh();
    EXPECT_EQ(session.calls.load(), before);
    manager->setSession(&session);
}

}  // namespace
