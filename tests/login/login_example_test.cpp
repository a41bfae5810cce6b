#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>

#include "../desk/DeskFixtures.h"

#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "kwire/server/ScriptedServer.h"
#include "velqor2.h"

// How an application logs in: it creates a session, subscribes a status listener, calls login,
// and answers TradingSessionRequested from inside that callback when the server offers a choice
// or wants a PIN. Every outcome reaches the listener: a failure as onLoginFailed followed by
// Disconnected, progress as status changes. The session is Connected once the login has also
// loaded the account's data (system properties, instruments, accounts, offers), which the server
// sends with its answer to the login or on request. With live tables asked for before the login,
// the accounts and offers the server sent are in their tables then; rows are snapshots, so the
// application keeps ids and looks a row up again to read its current figures.

namespace {

// The application's listener. Its count starts at 1, the application's own reference; the
// library holds another while it is subscribed. This one lives on the stack of the code that
// owns the session and outlives the subscription.
class ApplicationListener : public TThreadSafeAddRefImpl<IZelSessionStatus> {
public:
    explicit ApplicationListener(IZelSession* session) : m_session(session) {}

    void onSessionStatusChanged(ZelSessionStatus status) override {
        if (status == TradingSessionRequested) {
            // Called on the login thread, which waits for the answer: pick one of the offered
            // trading sessions (here the first) and give its PIN when it needs one.
            IZelSessionDescriptorCollection* offered = m_session->getTradingSessionDescriptors();
            IZelSessionDescriptor* first = offered != nullptr ? offered->get(0) : nullptr;
            if (first != nullptr) {
                m_session->setTradingSession(first->getID(), first->requiresPin() ? "2468" : "");
                first->release();
            }
            if (offered != nullptr) {
                offered->release();
            }
        }
        // Connecting, Connected, Disconnected...: the application shows or acts on status.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_status = status;
        m_changed.notify_all();
    }

    // Waits (a test's convenience; an application reacts in the callback) for a status.
    bool waitFor(ZelSessionStatus status) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_status == status; });
    }

    void onLoginFailed(const char* error) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_error = error;  // copied: the text is lent for the call
    }

    std::string error() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_error;
    }

private:
    IZelSession* m_session;  // not counted: the application owns the session
    std::mutex m_mutex;
    std::condition_variable m_changed;
    ZelSessionStatus m_status = IZelSessionStatus::Disconnected;
    std::string m_error;
};

}  // namespace

TEST(LoginExample, AnApplicationLogsIn) {
    // The broker's server, scripted for this example: one trading session that needs a PIN.
    const std::string url = "test://login/example";
    auto server = kwire::ScriptedServer::create(url);
    server->addTradingSession(TradingSessionDesc("VRAX", "REAL", "Real account", "", true));
    kwire::LoginAnswer answer;
    for (const auto& [command, text] : desk_test::initialMessages()) {
        answer.initMessages.emplace_back(command, text);
    }
    server->setLoginAnswer(answer);

    IZelSession* session = CZelTransport::createSession();
    {
        ApplicationListener listener(session);
        session->subscribeSessionStatus(&listener);
        // Live tables are off by default; they are asked for while Disconnected.
        static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
        session->login("trader-1", "pw-secret", url.c_str(), "Real");

        auto connection = server->waitForConnection(0);
        ASSERT_NE(connection, nullptr);
        ASSERT_TRUE(connection->waitForLogins(1));
        EXPECT_EQ(connection->logins()[0].extra, "EXTRA=3,139,9,5,138;PIN=2468");
        ASSERT_TRUE(listener.waitFor(IZelSessionStatus::Connected)) << listener.error();

        // Connected: the application may now build and send requests.
        IZelRequestFactory* requests = session->getRequestFactory();
        ASSERT_NE(requests, nullptr);
        requests->release();

        // The accounts the server sent with the login are in their table (still in status
        // Initial: only a refresh moves it on).
        IZelTableManager* tables = static_cast<CZelSession*>(session)->getTableManager();
        ASSERT_NE(tables, nullptr);
        auto* accounts = static_cast<IZelAccountsTable*>(tables->getTable(Accounts));
        ASSERT_NE(accounts, nullptr);
        EXPECT_EQ(accounts->getStatus(), Initial);
        IZelAccountTableRow* account = nullptr;
        ASSERT_TRUE(accounts->findRow("A-1", account));
        EXPECT_DOUBLE_EQ(account->getBalance(), 10000);

        // The server books a new balance: the table holds a new row for the account, and the
        // row read before keeps the balance it had. Looking the account up again gives the new.
        kwire::OwnedMessage update(
            kwire::messageFactory()->createMessage("server", IFixDefs::MSGTYPE_MOXMESSAGE));
        const std::string text =
            "0;01022012101600;\nACCT;U;" +
            desk_test::line({{0, "A-1"}, {4, "10250"}, {7, "A-1"}, {34, "Y"}}, 46) + "\n";
        update->setString(IFixDefs::FLDTAG_TEXT, text.c_str());
        ASSERT_TRUE(connection->push(*update));
        ASSERT_TRUE(connection->waitDelivered());
        EXPECT_DOUBLE_EQ(account->getBalance(), 10000);
        account->release();
        ASSERT_TRUE(accounts->findRow("A-1", account));
        EXPECT_DOUBLE_EQ(account->getBalance(), 10250);
        account->release();
        accounts->release();
        tables->release();

        // Unsubscribing first, then releasing the session, ends the connection quietly.
        session->unsubscribeSessionStatus(&listener);
        session->release();
        EXPECT_TRUE(connection->waitForClose());
    }
    kwire::unregisterServer(url);
}
