/*
 * Checks what an application can rely on before any login: which getters answer null, which calls
 * do nothing, which values are kept and how references are counted. The fixture gives each of its
 * tests a new session with a status and a response listener subscribed, and takes both off before
 * releasing it. The SessionLife tests make their own sessions, because they check creation, the
 * last release and two sessions side by side.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordedSettings.h"
#include "TestListeners.h"
#include "velqor2.h"

// A test application: it creates a session through the transport entry point, subscribes its
// listeners, and uses the session while it is Disconnected.

namespace {

// A session of another implementation than the library's.
class ForeignSession : public TestCounted<IZelSession> {
public:
    // The stubs keep nothing they are given, so a listener's reference count could rise only
    // through the code that was handed this session.
    IZelLoginRules* getLoginRules() override { return nullptr; }
    void login(const char*, const char*, const char*, const char*) override {}
    void logout() override {}
    void subscribeSessionStatus(IZelSessionStatus*) override {}
    void unsubscribeSessionStatus(IZelSessionStatus*) override {}
    IZelSessionDescriptorCollection* getTradingSessionDescriptors() override { return nullptr; }
    void setTradingSession(const char*, const char*) override {}
    void subscribeResponse(IZelResponseListener*) override {}
    void unsubscribeResponse(IZelResponseListener*) override {}
    IZelRequestFactory* getRequestFactory() override { return nullptr; }
    IZelResponseReaderFactory* getResponseReaderFactory() override { return nullptr; }
    void sendRequest(IZelRequest*) override {}
    IZelTimeConverter* getTimeConverter() override { return nullptr; }
    void setPriceUpdateMode(ZelPriceUpdateMode) override {}
    ZelPriceUpdateMode getPriceUpdateMode() override { return DefaultPrices; }
    double getServerTime() override { return 0.0; }
    int getReportURL(char*, int, IZelAccountRow*, double, double, const char*, const char*,
                     const char*, long) override {
        return 0;
    }
};

class SessionApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_session = CZelTransport::createSession();
        ASSERT_NE(m_session, nullptr);
        m_session->subscribeSessionStatus(&m_status);
        m_session->subscribeResponse(&m_responses);
    }
    // Unsubscribing comes before release, as m_session must not be used once its last reference
    // may be gone. The counts are read last: 0 means the session gave back what it took. Each
    // listener is unsubscribed once, so a test that adds a response subscription has to remove it
    // itself.
    void TearDown() override {
        m_session->unsubscribeResponse(&m_responses);
        m_session->unsubscribeSessionStatus(&m_status);
        m_session->release();
        EXPECT_EQ(m_status.refs(), 0);
        EXPECT_EQ(m_responses.refs(), 0);
    }

    // Declared before the session, so they outlive it.
    TestStatusListener m_status;
    TestResponseListener m_responses;
    IZelSession* m_session = nullptr;
};

}  // namespace

TEST_F(SessionApiTest, ADisconnectedSessionHandsOutNoLoginObjects) {
    EXPECT_EQ(m_session->getRequestFactory(), nullptr);
    EXPECT_EQ(m_session->getResponseReaderFactory(), nullptr);
    EXPECT_EQ(m_session->getLoginRules(), nullptr);
    EXPECT_EQ(m_session->getTradingSessionDescriptors(), nullptr);
    // The table manager calls go through the concrete class. static_cast checks nothing at run
    // time, so this holds for a session from createSession but not for a ForeignSession.
    auto* session = static_cast<CZelSession*>(m_session);
    EXPECT_EQ(session->getTableManager(), nullptr);
    // The mode is taken while Disconnected, for the next login: no tables exist before it.
    session->useTableManager(TablesOnly);
    EXPECT_EQ(session->getTableManager(), nullptr);
    EXPECT_EQ(m_session->getServerTime(), 0.0);
    // The buffer starts with a known text so that a write, even of an empty string, would show
    // next to the -3 result.
    char buffer[256] = "unchanged";
    EXPECT_EQ(m_session->getReportURL(buffer, sizeof buffer, nullptr, 0.0, 0.0, nullptr, nullptr,
                                      nullptr, 0),
              -3);
    EXPECT_STREQ(buffer, "unchanged");
}

TEST_F(SessionApiTest, LogoutAndSendRequestAreSilentWhileDisconnected) {
    m_session->logout();
    TestRequest request;
    m_session->sendRequest(&request);
    m_session->sendRequest(nullptr);
    // The request was neither kept nor answered, and no status was reported.
    EXPECT_EQ(request.refs(), 0);
    EXPECT_EQ(m_responses.calls.load(), 0);
    EXPECT_TRUE(m_status.statuses().empty());
    EXPECT_TRUE(m_status.failures().empty());
}

TEST_F(SessionApiTest, ServerTimeAndPriceUpdateModePersist) {
    auto* session = static_cast<CZelSession*>(m_session);
    session->setServerTime(40910.5);
    EXPECT_EQ(m_session->getServerTime(), 40910.5);
    EXPECT_EQ(m_session->getPriceUpdateMode(), DefaultPrices);
    m_session->setPriceUpdateMode(NoPrices);
    EXPECT_EQ(m_session->getPriceUpdateMode(), NoPrices);
}

TEST_F(SessionApiTest, SubscribingTakesAReferenceAndUnsubscribingGivesItBack) {
    // A status listener is subscribed once however often it is subscribed.
    EXPECT_EQ(m_status.refs(), 1);
    // SetUp already subscribed this listener, so the count stays 1 and the single unsubscribe in
    // TearDown is enough.
    m_session->subscribeSessionStatus(&m_status);
    EXPECT_EQ(m_status.refs(), 1);

    // A response listener is subscribed as often as it is subscribed.
    m_session->subscribeResponse(&m_responses);
    // One from SetUp and one from the call above; an unsubscribe removes one of them, which leaves
    // 1 for TearDown.
    EXPECT_EQ(m_responses.refs(), 2);
    m_session->unsubscribeResponse(&m_responses);
    EXPECT_EQ(m_responses.refs(), 1);

    // Removing a listener that is not subscribed, or null, changes nothing.
    TestStatusListener other;
    m_session->unsubscribeSessionStatus(&other);
    m_session->unsubscribeSessionStatus(nullptr);
    m_session->subscribeSessionStatus(nullptr);
    m_session->subscribeResponse(nullptr);
    // A release without a matching addRef would move this count off 0.
    EXPECT_EQ(other.refs(), 0);
    EXPECT_EQ(m_status.refs(), 1);
}

TEST_F(SessionApiTest, ListenerFirstInLineIsSubscribedOnlyOnTheLibrarysSession) {
    TestResponseListener first;
    subscribeMessageListenerAsFirst(m_session, &first);
    EXPECT_EQ(first.refs(), 1);
    m_session->unsubscribeResponse(&first);
    EXPECT_EQ(first.refs(), 0);

    // A foreign session and null both leave the count at 0: no reference is taken where the
    // listener is not subscribed.
    ForeignSession foreign;
    subscribeMessageListenerAsFirst(&foreign, &first);
    subscribeMessageListenerAsFirst(nullptr, &first);
    EXPECT_EQ(first.refs(), 0);
}

TEST(SessionLife, ASessionIsCountedAndSwitchesTheTransportLogOffWhenMadeAndWhenGone) {
    kwire::clearSettingCalls();
    IZelSession* session = CZelTransport::createSession();
    ASSERT_NE(session, nullptr);
    const SettingTexts logOff = {"setDebugLogFile(null)", "setDebug(0)"};
    EXPECT_EQ(takeSettings(), logOff);

    // A new session holds one reference, the caller's: 1 to 2, back to 1 with no setting made,
    // then 0, where the log is switched off again. takeSettings empties the record as it reads, so
    // each check sees only the calls since the one before.
    EXPECT_EQ(session->addRef(), 2);
    EXPECT_EQ(session->release(), 1);
    EXPECT_TRUE(takeSettings().empty());
    EXPECT_EQ(session->release(), 0);
    EXPECT_EQ(takeSettings(), logOff);
}

TEST(SessionLife, SessionsAreIndependent) {
    IZelSession* first = CZelTransport::createSession();
    IZelSession* second = CZelTransport::createSession();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Only the first session is changed; a value kept in shared state would show up in the second,
    // which must still have its defaults.
    first->setPriceUpdateMode(NoPrices);
    static_cast<CZelSession*>(first)->setServerTime(1.5);
    EXPECT_EQ(second->getPriceUpdateMode(), DefaultPrices);
    EXPECT_EQ(second->getServerTime(), 0.0);
    first->release();
    second->release();
}
