/*
 * Checks the connection settings, which are set through static calls and hold for the whole
 * process: how calls are recorded, what state they leave, what a server sees of them, and what
 * ends up in the debug log. Because settings outlast a test, tests set the values they compare.
 * Those that write a log work in a scratch folder and turn the log file off again before that
 * folder is deleted.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RecordingListener.h"
#include "kwire/Diagnostics.h"
#include "kwire/kwire.h"
#include "kwire/server/ScriptedServer.h"

namespace {

// Turns the calls into text, so a whole sequence can be compared at once and a mismatch prints
// readably.
std::vector<std::string> recordedCalls() {
    std::vector<std::string> out;
    for (const kwire::SettingCall& call : kwire::settingCalls()) {
        out.push_back(call.toString());
    }
    return out;
}

// A file that cannot be opened gives an empty string and no error, so callers should also look for
// something that must be there.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Uses lstat, so a link is reported as itself and not as its target. The mask removes the file
// type, turning 0100600 into 0600. A missing file gives 0, which no check here accepts.
mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Owns a new folder under /tmp and deletes it with its contents at the end of the test.
class ScratchFolder {
public:
    ScratchFolder() {
        // A writable array, because mkdtemp replaces the six X in place.
        char name[] = "/tmp/kwire-test-XXXXXX";
        m_path = ::mkdtemp(name) ? name : "";
    }
    ~ScratchFolder() {
        // Without a folder there is nothing to delete, and no command is run.
        if (!m_path.empty()) {
            std::system(("rm -rf " + m_path).c_str());
        }
    }
    std::string file(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

}  // namespace

TEST(ConnectionManager, RecordsEverySettingInCallOrder) {
    // The record is shared by the whole process and would otherwise begin with calls made by
    // earlier tests.
    kwire::clearSettingCalls();
    ConnectionManagerEx::init(1);
    ConnectionManagerEx::setNoReconnectAttempts(10);
    ConnectionManagerEx::setNoReloginAttempts(15);
    ConnectionManagerEx::setAsync(1);
    ConnectionManagerEx::setTcpTimeout(180000);
    ConnectionManagerEx::setProxyServer("proxy.example", 3128);
    ConnectionManagerEx::setBasicProxyAuthorization("bob", nullptr);
    // A password is recorded as <set>, while a missing one shows as null. The record tells the two
    // apart without holding the secret.
    ConnectionManagerEx::setBasicProxyAuthorization("bob", "proxy-secret");
    ConnectionManagerEx::setCAInfo("/etc/ssl/ca.pem");
    ConnectionManagerEx::setDebugLogFile(nullptr);
    ConnectionManagerEx::setDebug(0);

    EXPECT_EQ(recordedCalls(), (std::vector<std::string>{
                                   "init(1)",
                                   "setNoReconnectAttempts(10)",
                                   "setNoReloginAttempts(15)",
                                   "setAsync(1)",
                                   "setTcpTimeout(180000)",
                                   "setProxyServer(proxy.example, 3128)",
                                   "setBasicProxyAuthorization(bob, null)",
                                   "setBasicProxyAuthorization(bob, <set>)",
                                   "setCAInfo(/etc/ssl/ca.pem)",
                                   "setDebugLogFile(null)",
                                   "setDebug(0)",
                               }));
    const kwire::ConnectionSettings s = kwire::connectionSettings();
    EXPECT_TRUE(s.initialized);
    EXPECT_EQ(s.reconnectAttempts, 10);
    EXPECT_EQ(s.reloginAttempts, 15);
    EXPECT_EQ(s.tcpTimeout, 180000);
    EXPECT_EQ(s.proxyHost, "proxy.example");
    EXPECT_EQ(s.proxyPort, 3128);
    EXPECT_EQ(s.proxyUser, "bob");
    EXPECT_TRUE(s.proxyPasswordSet);
    EXPECT_EQ(s.caInfo, "/etc/ssl/ca.pem");

    // Finalizing clears the initialized flag but not the record, where the call itself is the last
    // entry.
    ConnectionManagerEx::finalize(1);
    EXPECT_FALSE(kwire::connectionSettings().initialized);
    EXPECT_EQ(kwire::settingCalls().back().toString(), "finalize(1)");
}

// Without a file of its own (null or empty) the connection falls back to the system's
// authorities; certificates are checked in every case.
TEST(ConnectionManager, NoCertificateSettingKeepsCheckingOn) {
    // A file is set first, so the loop shows that null and an empty path take it away again and
    // not merely that none was ever set.
    ConnectionManagerEx::setCAInfo("/etc/ssl/ca.pem");
    EXPECT_EQ(kwire::connectionSettings().caInfo, "/etc/ssl/ca.pem");
    EXPECT_TRUE(kwire::connectionSettings().verifyPeer);
    for (const char* path : {static_cast<const char*>(nullptr), ""}) {
        ConnectionManagerEx::setCAInfo(path);
        EXPECT_FALSE(kwire::connectionSettings().caInfo.has_value()) << (path ? "empty" : "null");
        EXPECT_TRUE(kwire::connectionSettings().verifyPeer) << (path ? "empty" : "null");
    }
}

TEST(ConnectionManager, ServersSeeTheSettingsInForceWhenAClientConnects) {
    auto server = kwire::ScriptedServer::create("test://settings");
    // Must come before loadStationDescriptor, the step that connects and carries the settings to
    // the server.
    ConnectionManagerEx::setProxyServer("proxy.example", 8080);
    kwire::OwnedUserSession session(
        ConnectionManagerEx::createUserSession("test://settings", "Demo", "u", "p", "Trennix"));
    ASSERT_EQ(session->loadStationDescriptor(), 1);
    const kwire::ConnectionSettings& seen = server->waitForConnection(0)->connectRequest().settings;
    EXPECT_EQ(seen.proxyHost, "proxy.example");
    EXPECT_EQ(seen.proxyPort, 8080);
    session.reset();
    kwire::unregisterServer("test://settings");
}

TEST(DebugLog, IsCreatedPrivateAndRefusesLinks) {
    ScratchFolder folder;
    const std::string fresh = folder.file("fresh.log");
    // With no mask the mode can only come from the logging code. A mask of 077 would turn a
    // careless 0666 into 0600 and hide it.
    const mode_t oldMask = ::umask(0);
    ConnectionManagerEx::setDebugLogFile(fresh.c_str());
    ::umask(oldMask);
    EXPECT_EQ(modeOf(fresh), 0600u);
    EXPECT_EQ(kwire::connectionSettings().debugLogFile, fresh);

    const std::string existing = folder.file("existing.log");
    // The temporary stream closes at the end of this statement, so the file exists with its
    // content before its mode is changed.
    std::ofstream(existing) << "old line\n";
    ::chmod(existing.c_str(), 0644);
    ConnectionManagerEx::setDebugLogFile(existing.c_str());
    // A log file that already exists is narrowed from 0644 to 0600, not just a new one.
    EXPECT_EQ(modeOf(existing), 0600u);

    const std::string link = folder.file("link.log");
    // The target is a file that was accepted a moment ago, so a refusal can only be due to the
    // link.
    ASSERT_EQ(::symlink(existing.c_str(), link.c_str()), 0);
    ConnectionManagerEx::setDebugLogFile(link.c_str());
    // After a refusal no log file is set at all; the one used before does not stay in force.
    EXPECT_FALSE(kwire::connectionSettings().debugLogFile.has_value());
    ConnectionManagerEx::setDebugLogFile(nullptr);
}

TEST(DebugLog, NeverShowsAPasswordAPinOrASessionId) {
    ScratchFolder folder;
    const std::string path = folder.file("transport.log");
    auto server = kwire::ScriptedServer::create("test://secrets");
    kwire::LoginAnswer answer;
    answer.sessionID = "sid-SECRET-77";
    server->setLoginAnswer(answer);
    server->setMessageHandler([](kwire::ScriptedConnection& c, const IMessage& request) {
        c.push(request);  // echoes the session id back
    });

    // Debugging and the log file are switched on before the proxy password is set, so that this
    // call falls within the logged time too.
    ConnectionManagerEx::setDebug(1);
    ConnectionManagerEx::setDebugLogFile(path.c_str());
    ConnectionManagerEx::setBasicProxyAuthorization("bob", "proxy-pw-31");
    std::string dump;
    {
        // Declared before the session, so the session is freed first and releases the listener
        // while it still exists.
        RecordingListener listener;
        kwire::OwnedUserSession session(ConnectionManagerEx::createUserSession(
            "test://secrets", "Demo", "alice", "hunter2-pass", "Trennix"));
        session->subscribeMessageListener(&listener);
        ASSERT_EQ(session->loadStationDescriptor(), 1);
        ASSERT_EQ(session->login("EXTRA=3;PIN=98765"), 1);
        // The session id goes in as the sender here and inside the text below, so it could leak
        // from two places.
        kwire::OwnedMessage m(session->getMessageFactory()->createMessage(
            session->getSessionID(), IFixDefs::MSGTYPE_VRAXXMLMESSAGE));
        m->setString(IFixDefs::FLDTAG_TEXT, "<GetOffers SessionId=\"sid-SECRET-77\" />");
        ASSERT_EQ(session->sendMessage(m.get()), 1);
        // Waits until the echoed message has been delivered, so the log covers the incoming
        // direction as well.
        ASSERT_TRUE(kwire::flush(session.get(), kwire::kDefaultWait));
        dump = kwire::dumpMessage(m.get());
    }
    ConnectionManagerEx::setDebug(0);
    ConnectionManagerEx::setDebugLogFile(nullptr);
    kwire::unregisterServer("test://secrets");

    const std::string log = readFile(path);
    if (std::getenv("KWIRE_SHOW_LOG")) {
        std::fputs(log.c_str(), stderr);
    }
    // An empty log would pass every search for a secret, so the masked login line must be found
    // first.
    EXPECT_NE(log.find("login with EXTRA=3;PIN=***"), std::string::npos) << log;
    // The dump escapes quotes inside a text, so the log holds a backslash before each quote around
    // the stars.
    EXPECT_NE(log.find("SessionId=\\\"***\\\""), std::string::npos) << log;
    for (const char* secret : {"hunter2-pass", "98765", "sid-SECRET-77", "proxy-pw-31"}) {
        EXPECT_EQ(log.find(secret), std::string::npos) << secret;
    }
    // dumpMessage masks the id by itself, so a dump made outside the log does not show it either.
    EXPECT_NE(dump.find("SessionId=\\\"***\\\""), std::string::npos) << dump;
    EXPECT_EQ(dump.find("sid-SECRET-77"), std::string::npos);
}
