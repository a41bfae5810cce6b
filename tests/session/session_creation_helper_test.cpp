/*
 * Checks the session helper from both ends: by what it returns and by what reaches a scripted
 * server or the connection manager's record of settings. The fixture registers a server for each
 * test under a url built from the test's name and removes it afterwards. The two plain tests
 * change state that the whole process shares, so they put it back before they end.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "RecordedSettings.h"
#include "kwire/kwire.h"
#include "kwire/server/ScriptedServer.h"
#include "session/SessionCreationHelper.h"

namespace {

// Counts references but never deletes itself, so it can live on the stack; it must outlive the
// session it is given to.
class StatusCounter : public IUserSessionStatusListener {
public:
    int addRef() override { return ++refs; }
    int release() override { return --refs; }
    void update(IUserSession*, ISessionStatus*) override {}
    int refs = 0;
};

class ScriptedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_url = std::string("test://") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_server = kwire::ScriptedServer::create(m_url);
        m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    }
    void TearDown() override { kwire::unregisterServer(m_url); }

    std::string m_url;
    std::shared_ptr<kwire::ScriptedServer> m_server;
};

}  // namespace

TEST_F(ScriptedServerTest, TradeUserSessionAnnouncesTheApplicationAndGetsTheStatusListener) {
    StatusCounter status;
    kwire::OwnedUserSession session(SessionCreationHelper::createUserSession(
        "alice", "pw-secret", m_url.c_str(), "Demo", nullptr, &status));
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(status.refs, 1);
    ASSERT_EQ(session->loadStationDescriptor(), 1);

    const auto connection = m_server->waitForConnection(0);
    ASSERT_NE(connection, nullptr);
    const kwire::ConnectRequest& request = connection->connectRequest();
    EXPECT_EQ(request.textCount, 5);
    EXPECT_EQ(request.url, m_url);
    EXPECT_EQ(request.connection, "Demo");
    EXPECT_EQ(request.user, "alice");
    EXPECT_EQ(request.password, "pw-secret");
    // The test passes no application name; the helper supplies this one.
    EXPECT_EQ(request.applicationName, "Trennix");
    // Message listeners are subscribed once the session is logged in, not here.
    EXPECT_EQ(connection->link()->statusListenerCount(), 1);
    EXPECT_EQ(connection->link()->messageListenerCount(), 0);

    // Freeing the session here, while the listener still exists, shows that its reference is given
    // back.
    session.reset();
    EXPECT_EQ(status.refs, 0);
}

TEST_F(ScriptedServerTest, FilterFlagsNameTheChannelsFilteredOut) {
    kwire::OwnedUserSession session = m_server->openClientSession();
    ASSERT_NE(session, nullptr);
    const auto connection = m_server->waitForConnection(0);
    ASSERT_NE(connection, nullptr);
    struct Case {
        int flags;
        int mask;
    };
    const Case cases[] = {
        {1, IFixDefs::CHANNEL_MARKET_DATA},
        {2, IFixDefs::CHANNEL_TRADING_DATA},
        {3, IFixDefs::CHANNEL_MARKET_DATA | IFixDefs::CHANNEL_TRADING_DATA},
        {0, 0},  // filters nothing
        {4, 0},  // bits beyond the two channels name none
    };
    // The cases run in order on one session, so each call must replace the filter left by the one
    // before: flags 0 after flags 3 has to bring the mask from both channels back to 0.
    for (const Case& c : cases) {
        EXPECT_EQ(SessionCreationHelper::setMessageFilterFlags(session.get(), c.flags), c.mask)
            << c.flags;
        EXPECT_EQ(connection->link()->channelFilter(), c.mask) << c.flags;
    }
}

TEST(SessionCreationHelper, ConnectionManagerSetUpAndTearDownInOrder) {
    kwire::clearSettingCalls();
    SessionCreationHelper::initConnectionManager();
    EXPECT_EQ(takeSettings(), (SettingTexts{"init(1)", "setNoReconnectAttempts(10)",
                                     "setNoReloginAttempts(15)", "setAsync(1)",
                                     "setTcpTimeout(180000)"}));
    SessionCreationHelper::finalizeConnectionManager();
    EXPECT_EQ(takeSettings(), (SettingTexts{"finalize(1)"}));
    // The manager is set up again for tests that follow in the same program, and the calls this
    // makes are dropped from the record.
    SessionCreationHelper::initConnectionManager();
    kwire::clearSettingCalls();
}

TEST(SessionCreationHelper, TransportLogSwitchesFileAndDebugInOrder) {
    // The log is created in the working folder: use a scratch one.
    char folder[] = "/tmp/velqor-transport-log-XXXXXX";
    // mkdtemp writes the final name into the array itself, so a string literal would not do.
    ASSERT_NE(mkdtemp(folder), nullptr);
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(folder), 0);

    kwire::clearSettingCalls();
    SessionCreationHelper::enableTransportLog(true);
    EXPECT_EQ(takeSettings(), (SettingTexts{"setDebug(1)", "setDebugLogFile(zel2_transport.log)"}));
    // Switching off runs in the reverse order: the file is detached before debug goes off.
    SessionCreationHelper::enableTransportLog(false);
    EXPECT_EQ(takeSettings(), (SettingTexts{"setDebugLogFile(null)", "setDebug(0)"}));

    struct stat info {};
    EXPECT_EQ(stat("zel2_transport.log", &info), 0);
    unlink("zel2_transport.log");
    // The working folder is restored before the scratch one is removed, so later tests don't run
    // in a deleted folder. rmdir takes only an empty folder, hence the unlink above.
    ASSERT_EQ(chdir(previous), 0);
    rmdir(folder);
}
