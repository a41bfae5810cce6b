#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "LoginJournal.h"
#include "kwire/server/ScriptedServer.h"
#include "velqor2.h"

// Logging in through the public API against a scripted server: the status sequence and the
// failure text of each way a login goes, what the server sees of it, and how the status follows
// the connection while the login is still completing (the trade desk that makes a session
// Connected is built by a later step; until then a logged-in session stays Connecting).

namespace {

using Status = IZelSessionStatus::ZelSessionStatus;

constexpr const char* kExtra = "EXTRA=3,139,9,5,138";

class LoginTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_url = std::string("test://login/") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_server = kwire::ScriptedServer::create(m_url);
        m_server->setMinimumApiVersion("1.0.0");
        m_liveSessions = kwire::liveUserSessions();
        m_session = CZelTransport::createSession();
        ASSERT_NE(m_session, nullptr);
        m_session->subscribeSessionStatus(&m_status);
    }

    void TearDown() override {
        endSession();
        kwire::unregisterServer(m_url);
        EXPECT_TRUE(kwire::waitForDeliveryThreadsToEnd(kwire::kDefaultWait));
        EXPECT_EQ(kwire::liveUserSessions(), m_liveSessions);
    }

    void login(const std::string& url) {
        m_session->login("trader-1", "pw-secret", url.c_str(), "conn-1");
    }
    void login() { login(m_url); }

    // Answers TradingSessionRequested with id and pin from inside the callback.
    void chooseWhenAsked(std::string id, std::string pin) {
        m_status.onStatus = [this, id = std::move(id), pin = std::move(pin)](Status status) {
            if (status == IZelSessionStatus::TradingSessionRequested) {
                m_session->setTradingSession(id.c_str(), pin.c_str());
            }
        };
    }

    // The server's first connection once it has seen count logins.
    std::shared_ptr<kwire::ScriptedConnection> loggedIn(std::size_t count = 1) {
        auto connection = m_server->waitForConnection(0);
        EXPECT_NE(connection, nullptr);
        if (connection != nullptr) {
            EXPECT_TRUE(connection->waitForLogins(count));
        }
        return connection;
    }

    // Makes the server report until the session has heard it (entry appears in the journal),
    // because the client takes status reports about its trade connection only once the login
    // thread has taken the logged-in session over, a moment after the server saw the login.
    // Reports made before then are ignored, as for any user session that is not the trade
    // session. False at the deadline.
    bool reportOnceHeard(kwire::ScriptedConnection& connection,
                         bool (kwire::ScriptedConnection::*report)(), const std::string& entry) {
        const std::size_t before = m_status.journal().size();
        const auto deadline = std::chrono::steady_clock::now() + kwire::kDefaultWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (!(connection.*report)() || !connection.waitDelivered()) {
                return false;
            }
            const Journal journal = m_status.journal();
            if (std::find(journal.begin() + static_cast<long>(before), journal.end(), entry) !=
                journal.end()) {
                return true;
            }
        }
        return false;
    }

    // Destroys the session, which waits for its login thread and closes its connection; the
    // journal is then complete. The listener keeps the reference of its subscription.
    Journal endSession() {
        if (m_session != nullptr) {
            m_session->release();
            m_session = nullptr;
        }
        return m_status.journal();
    }

    std::string m_url;
    std::shared_ptr<kwire::ScriptedServer> m_server;
    int m_liveSessions = 0;
    JournalStatusListener m_status;  // declared before the session, which it outlives
    IZelSession* m_session = nullptr;
};

}  // namespace

TEST_F(LoginTest, OneTradingSessionWithoutPinIsChosenWithoutAsking) {
    m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo desk", false));
    login();
    auto connection = loggedIn();

    const kwire::ConnectRequest& request = connection->connectRequest();
    EXPECT_EQ(request.user, "trader-1");
    EXPECT_EQ(request.connection, "conn-1");
    EXPECT_EQ(request.applicationName, "Trennix");
    const kwire::LoginRequest made = connection->logins().at(0);
    ASSERT_TRUE(made.selected.has_value());
    EXPECT_STREQ(made.selected->getSubID(), "D1");
    EXPECT_EQ(made.extra, kExtra);

    IZelSessionDescriptorCollection* offered = m_session->getTradingSessionDescriptors();
    ASSERT_NE(offered, nullptr);
    ASSERT_EQ(offered->size(), 1);
    IZelSessionDescriptor* only = offered->get(0);
    EXPECT_STREQ(only->getID(), "D1");
    EXPECT_STREQ(only->getName(), "Demo");
    EXPECT_STREQ(only->getDescription(), "demo desk");
    EXPECT_FALSE(only->requiresPin());
    EXPECT_EQ(offered->get(1), nullptr);
    only->release();
    offered->release();

    // Logged in, but not connected before the login has built its trade desk.
    EXPECT_EQ(m_session->getRequestFactory(), nullptr);
    EXPECT_EQ(endSession(), (Journal{"status 1"}));
    EXPECT_TRUE(connection->waitForClose());
}

TEST_F(LoginTest, TheChoiceAmongTwoIsMadeInsideTheStatusCallback) {
    m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    m_server->addTradingSession(TradingSessionDesc("VRAX", "R1", "Real", "real", false));
    std::string secondID;
    m_status.onStatus = [&](Status status) {
        if (status != IZelSessionStatus::TradingSessionRequested) {
            return;
        }
        IZelSessionDescriptorCollection* offered = m_session->getTradingSessionDescriptors();
        ASSERT_NE(offered, nullptr);
        ASSERT_EQ(offered->size(), 2);
        IZelSessionDescriptor* second = offered->get(1);
        secondID = second->getID();
        m_session->setTradingSession(second->getID(), nullptr);
        second->release();
        offered->release();
    };
    login();
    auto connection = loggedIn();

    EXPECT_EQ(secondID, "R1");
    const kwire::LoginRequest made = connection->logins().at(0);
    EXPECT_STREQ(made.selected->getSubID(), "R1");
    EXPECT_EQ(made.extra, kExtra);
    EXPECT_EQ(endSession(), (Journal{"status 1", "status 2"}));
}

TEST_F(LoginTest, APinIsAppendedToTheLoginCommand) {
    m_server->addTradingSession(TradingSessionDesc("VRAX", "R1", "Real", "real", true));
    chooseWhenAsked("R1", "4711");
    login();
    auto connection = loggedIn();

    EXPECT_EQ(connection->logins().at(0).extra, std::string(kExtra) + ";PIN=4711");
    EXPECT_EQ(endSession(), (Journal{"status 1", "status 2"}));
}

// Each way a login fails: the failure text, then Disconnected; the session frees its user
// session and can log in again.
TEST_F(LoginTest, EachFailureIsReportedWithItsTextAndEndsDisconnected) {
    struct Case {
        const char* name;
        std::function<void(kwire::ScriptedServer&)> script;
        const char* chosenID;  // answered to TradingSessionRequested; null answers nothing
        const char* pin;
        Journal expected;
        std::size_t serverLogins;  // logins that reached the server
    };
    const Case cases[] = {
        {"wrong system id",
         [](kwire::ScriptedServer& s) {
             s.addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
             s.addTradingSession(TradingSessionDesc("VRAX", "R1", "Real", "real", false));
         },
         "R2", "",
         {"status 1", "status 2", "failed: The wrong system id is specified.", "status 0"}, 0},
        {"no choice made among several",
         [](kwire::ScriptedServer& s) {
             s.addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
             s.addTradingSession(TradingSessionDesc("VRAX", "R1", "Real", "real", false));
         },
         nullptr, nullptr,
         {"status 1", "status 2",
          "failed: No trading session was chosen: call setTradingSession from within the "
          "TradingSessionRequested status callback.",
          "status 0"},
         0},
        {"version too new",
         [](kwire::ScriptedServer& s) {
             s.setMinimumApiVersion("1.0.4");
             s.addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
         },
         nullptr, nullptr,
         {"status 1",
          "failed: The minimum required version of Trennix API is '1.0.4'. Please update your "
          "Trennix API.",
          "status 0"},
         0},
        {"station descriptor refused",
         [](kwire::ScriptedServer& s) {
             s.setConnectFilter([](const kwire::ConnectRequest&) { return false; });
         },
         nullptr, nullptr,
         {"status 1",
          "failed: Can't connected to server test://login/station descriptor refused.",
          "status 0"},
         0},
        {"login exception",
         [](kwire::ScriptedServer& s) {
             s.addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
             kwire::LoginAnswer answer;
             answer.outcome = kwire::LoginAnswer::Exception;
             answer.errorText = "Invalid user name or password.";
             s.setLoginAnswer(answer);
         },
         nullptr, nullptr,
         {"status 1", "failed: Invalid user name or password.", "status 0"}, 1},
        {"login refused without a text",
         [](kwire::ScriptedServer& s) {
             s.addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
             kwire::LoginAnswer answer;
             answer.outcome = kwire::LoginAnswer::Failure;
             s.setLoginAnswer(answer);
         },
         nullptr, nullptr,
         {"status 1", "failed: The server refused the login.", "status 0"}, 1},
        {"server text quoting the PIN",
         [](kwire::ScriptedServer& s) {
             s.addTradingSession(TradingSessionDesc("VRAX", "R1", "Real", "real", true));
             kwire::LoginAnswer answer;
             answer.outcome = kwire::LoginAnswer::Exception;
             answer.errorText = "PIN 90210 is not valid.";
             s.setLoginAnswer(answer);
         },
         "R1", "90210",
         {"status 1", "status 2", "failed: PIN *** is not valid.", "status 0"}, 1},
        {"server text quoting the password",
         [](kwire::ScriptedServer& s) {
             s.addTradingSession(TradingSessionDesc("VRAX", "R1", "Real", "real", true));
             kwire::LoginAnswer answer;
             answer.outcome = kwire::LoginAnswer::Exception;
             answer.errorText = "Password pw-secret (PIN 90210) is not valid for trader-1.";
             s.setLoginAnswer(answer);
         },
         "R1", "90210",
         {"status 1", "status 2", "failed: Password *** (PIN ***) is not valid for trader-1.",
          "status 0"},
         1},
        {"PIN with a separator",
         [](kwire::ScriptedServer& s) {
             s.addTradingSession(TradingSessionDesc("VRAX", "R1", "Real", "real", true));
         },
         "R1", "12;EXTRA=2",
         {"status 1", "status 2", "failed: The PIN must not contain ';', '=' or ','.",
          "status 0"},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = std::string("test://login/") + c.name;
        auto server = kwire::ScriptedServer::create(url);
        c.script(*server);
        JournalStatusListener status;
        IZelSession* session = CZelTransport::createSession();
        session->subscribeSessionStatus(&status);
        if (c.chosenID != nullptr) {
            status.onStatus = [&, c](Status s) {
                if (s == IZelSessionStatus::TradingSessionRequested) {
                    session->setTradingSession(c.chosenID, c.pin);
                }
            };
        }
        session->login("trader-1", "pw-secret", url.c_str(), "conn-1");
        EXPECT_TRUE(status.waitForLast("status 0"));
        EXPECT_EQ(status.journal(), c.expected);
        EXPECT_EQ(session->getTradingSessionDescriptors(), nullptr);
        std::size_t serverLogins = 0;
        for (const auto& connection : server->connections()) {
            serverLogins += connection->logins().size();
        }
        EXPECT_EQ(serverLogins, c.serverLogins);
        session->unsubscribeSessionStatus(&status);
        session->release();
        kwire::unregisterServer(url);
        EXPECT_EQ(status.refs(), 0);
    }
}

TEST_F(LoginTest, AnUnreachableHostFailsWithItsUrl) {
    const std::string nowhere = "test://login/nobody-listens-here";
    login(nowhere);
    ASSERT_TRUE(m_status.waitForLast("status 0"));
    EXPECT_EQ(m_status.journal(),
              (Journal{"status 1", "failed: Can't connected to server " + nowhere + ".",
                       "status 0"}));
}

// A login started again from inside the Disconnected callback of a failed one: the failed
// login's thread is still running that callback, and the new login runs beside it.
TEST_F(LoginTest, LoggingInAgainFromTheFailureCallback) {
    m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    int logins = 0;
    m_server->setLoginHandler([&](kwire::ScriptedConnection&, const kwire::LoginRequest&) {
        kwire::LoginAnswer answer;
        if (++logins == 1) {
            answer.outcome = kwire::LoginAnswer::Exception;
            answer.errorText = "Busy, try again.";
        }
        return answer;
    });
    bool retried = false;
    m_status.onStatus = [&](Status status) {
        if (status == IZelSessionStatus::Disconnected && !retried) {
            retried = true;
            login();
        }
    };
    login();
    auto second = m_server->waitForConnection(1);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->waitForLogins(1));
    EXPECT_EQ(endSession(),
              (Journal{"status 1", "failed: Busy, try again.", "status 0", "status 1"}));
}

TEST_F(LoginTest, LoginIsIgnoredWhileALoginIsUnderWay) {
    m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    login();
    loggedIn();
    login();  // status 1: ignored
    EXPECT_EQ(endSession(), (Journal{"status 1"}));
    EXPECT_EQ(m_server->connectionCount(), 1u);
}

// The messaging library's reports about the trade connection while the login is completing:
// a reconnection leads back to Connecting (never to Connected before the login says so), a
// report of a reconnection that was never announced is ignored, and a lost session closes and
// ends Disconnected.
TEST_F(LoginTest, ConnectionReportsWhileTheLoginCompletes) {
    m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    login();
    auto connection = loggedIn();
    ASSERT_TRUE(reportOnceHeard(*connection, &kwire::ScriptedConnection::connectionLost,
                                "status 4"));
    connection->closedWhileReconnecting();  // ignored while reconnecting
    connection->loggedInAgain();
    connection->loggedInAgain();  // no reconnection announced any more: ignored
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(m_status.journal(), (Journal{"status 1", "status 4", "status 1"}));

    connection->expired();
    ASSERT_TRUE(m_status.waitForLast("status 0"));
    EXPECT_EQ(m_status.journal(),
              (Journal{"status 1", "status 4", "status 1", "status 6", "status 0"}));
    EXPECT_TRUE(connection->waitForClose());
    EXPECT_TRUE(connection->closedWithLogout());
    EXPECT_TRUE(kwire::waitForDeliveryThreadsToEnd(kwire::kDefaultWait));
    EXPECT_EQ(kwire::liveUserSessions(), m_liveSessions);

    // The session logs in again after the loss.
    login();
    auto again = m_server->waitForConnection(1);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->waitForLogins(1));
}

TEST_F(LoginTest, EachLossReportEndsTheSession) {
    using Report = bool (kwire::ScriptedConnection::*)();
    const std::pair<const char*, Report> reports[] = {
        {"expired", &kwire::ScriptedConnection::expired},
        {"shutdown", &kwire::ScriptedConnection::shutdown},
        {"forced relogin", &kwire::ScriptedConnection::forcedRelogin},
        {"relogin failed", &kwire::ScriptedConnection::reloginFailed},
    };
    m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    std::size_t connections = 0;
    for (const auto& [name, report] : reports) {
        SCOPED_TRACE(name);
        const std::size_t before = m_status.journal().size();
        login();
        auto connection = m_server->waitForConnection(connections++);
        ASSERT_NE(connection, nullptr);
        ASSERT_TRUE(connection->waitForLogins(1));
        ASSERT_TRUE(reportOnceHeard(*connection, report, "status 6"));
        ASSERT_TRUE(m_status.waitForLast("status 0"));
        const Journal journal = m_status.journal();
        EXPECT_EQ(Journal(journal.begin() + static_cast<long>(before), journal.end()),
                  (Journal{"status 1", "status 6", "status 0"}));
        EXPECT_TRUE(connection->waitForClose());
    }
}
