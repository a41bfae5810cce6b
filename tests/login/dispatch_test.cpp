#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Connection.h"
#include "kwire/ConnectionManagerEx.h"
#include "kwire/IUserSession.h"
#include "session/MessageListener.h"
#include "session/responses/PreEventResponseListener.h"
#include "tables/InstrumentsTable.h"
#include "tables/TablesManager.h"

// Requests sent on a connected session and the routing of what the server sends back: replies,
// rejects and pushes reach every response listener in order, a request is answered once and
// only from the user session it was sent on, and the statuses the connection goes through once
// connected.

namespace {

using Dispatch = ConnectionTest;

// Replies to each request at once with text.
auto replyingWith(std::string text) {
    return [text](kwire::ScriptedConnection& c, const std::string& id) {
        c.push(*wire::reply(id, text));
    };
}

// The trade connection is lost and comes back; true once the session has heard both.
bool reconnect(kwire::ScriptedConnection& connection) {
    connection.connectionLost();
    connection.loggedInAgain();
    return connection.waitDelivered();
}

}  // namespace

TEST_F(Dispatch, RepliesReachEveryListenerInOrderWithTheirOutcome) {
    JournalResponseListener& first = listener("first");
    JournalResponseListener& app1 = listener("app1");
    JournalResponseListener& app2 = listener("app2");
    m_communicator->subscribeResponse(&app1);
    m_communicator->subscribeResponse(&app2);
    m_communicator->subscribeMessageResponseAsFirst(&first);
    auto connection = connect();

    struct Case {
        const char* text;
        const char* outcome;  // what each listener hears after its name
    };
    const Case cases[] = {
        {"0;done", "completed route-0 route-0"},
        {"1;Account is locked;", "failed route-1: Account is locked"},
        {"garbage", "failed route-2: Cannot parse the response."},
        {"1;;", "failed route-3: The server refused the request without giving a reason."},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        answerWith(replyingWith(cases[i].text));
        const std::string id = "route-" + std::to_string(i);
        const std::size_t before = m_calls.entries().size();
        m_communicator->sendRequest(wire::command(id).get());
        ASSERT_TRUE(m_calls.waitForEntries(before + 3));
        const Journal entries = m_calls.entries();
        EXPECT_EQ(Journal(entries.begin() + static_cast<long>(before), entries.end()),
                  (Journal{std::string("first ") + cases[i].outcome,
                           std::string("app1 ") + cases[i].outcome,
                           std::string("app2 ") + cases[i].outcome}));
    }
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(app1.refs(), 1);  // its subscription's
    m_communicator->unsubscribeResponse(&app1);
    EXPECT_EQ(app1.refs(), 0);
}

// Both kinds of reject fail their request with the server's text as it wrote it, and with a
// text of the library's own where the server gave none.
TEST_F(Dispatch, RejectsFailWithTheRejectsText) {
    JournalResponseListener& app = listener("app");
    m_communicator->subscribeResponse(&app);
    connect();
    struct Case {
        const char* type;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {IFixDefs::MSGTYPE_VRAXREQUESTREJECT, "BuySell must be B or S.", "BuySell must be B or S."},
        {IFixDefs::MSGTYPE_VRAXREQUESTREJECT, "", "The server refused the request without giving a reason."},
        {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, "The instrument XYZ/ABC is not offered.",
         "The instrument XYZ/ABC is not offered."},
        {IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT, "",
         "The server refused the request without giving a reason."},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        answerWith([c](kwire::ScriptedConnection& connection, const std::string& id) {
            kwire::OwnedMessage reject = wire::message(c.type);
            reject->setString(IFixDefs::FLDTAG_TESTREQID, id.c_str());
            reject->setString(IFixDefs::FLDTAG_MDREQID, id.c_str());
            reject->setString(IFixDefs::FLDTAG_TEXT, c.text);
            connection.push(*reject);
        });
        const std::string id = "reject-" + std::to_string(i);
        m_communicator->sendRequest(wire::command(id).get());
        ASSERT_TRUE(m_calls.waitForEntries(i + 1));
        EXPECT_EQ(m_calls.entries().back(), "app failed " + id + ": " + c.expected);
    }
}

TEST_F(Dispatch, ARequestIsAnsweredOnceAndAnswersNobodyWaitsForAreDropped) {
    JournalResponseListener& app = listener("app");
    m_communicator->subscribeResponse(&app);
    auto connection = connect();
    answerWith([](kwire::ScriptedConnection& c, const std::string& id) {
        c.push(*wire::reply(id, "0;first"));
        c.push(*wire::reply(id, "0;again"));
        c.push(*wire::reject(id, "late"));
        c.push(*wire::reply("nobody-" + id, "0;stray"));
        c.push(*wire::reply("", "0;no id"));
    });
    auto request = wire::command("once-1");
    m_communicator->sendRequest(request.get());
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(m_calls.entries(), (Journal{"app completed once-1 once-1"}));
    // The registry let the request go with its answer.
    EXPECT_EQ(m_communicator->getMessageListener()->getRequests().size(), 0u);
    EXPECT_EQ(request->addRef(), 2);
    request->release();
}

TEST_F(Dispatch, ABatchWaitsForEachOfItsLegsNotForItself) {
    JournalResponseListener& app = listener("app");
    m_communicator->subscribeResponse(&app);
    auto connection = connect();
    auto batch = wire::command("batch", 131);
    for (const char* leg : {"leg-1", "leg-2", "leg-3"}) {
        batch->addChild(wire::command(leg, 34).detach());
    }
    m_communicator->sendRequest(batch.get());
    ASSERT_TRUE(connection->waitForReceived(1));
    EXPECT_EQ(m_communicator->getMessageListener()->getRequests().size(), 3u);
    for (const char* id : {"batch", "leg-2", "leg-1", "leg-3"}) {
        connection->push(*wire::reply(id, "0;ok"));
    }
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(m_calls.entries(), (Journal{"app completed leg-2 leg-2", "app completed leg-1 leg-1",
                                        "app completed leg-3 leg-3"}));
}

TEST_F(Dispatch, WithoutListenersAReplyStillLetsItsRequestGo) {
    auto connection = connect();
    answerWith(replyingWith("0;ok"));
    auto request = wire::command("alone-1");
    m_communicator->sendRequest(request.get());
    ASSERT_TRUE(connection->waitForReceived(1));
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(request->addRef(), 2);  // the test's reference and this one
    request->release();
}

TEST_F(Dispatch, AListenerLeavingInItsCallbackHearsThatReplyOnly) {
    JournalResponseListener& leaving = listener("leaving");
    JournalResponseListener& staying = listener("staying");
    leaving.onCall = [&](const char*) { m_communicator->unsubscribeResponse(&leaving); };
    m_communicator->subscribeResponse(&leaving);
    m_communicator->subscribeResponse(&staying);
    auto connection = connect();
    answerWith(replyingWith("0;ok"));
    m_communicator->sendRequest(wire::command("r-1").get());
    m_communicator->sendRequest(wire::command("r-2").get());
    ASSERT_TRUE(m_calls.waitForEntries(3));
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(m_calls.entries(), (Journal{"leaving completed r-1 r-1", "staying completed r-1 r-1",
                                        "staying completed r-2 r-2"}));
    EXPECT_EQ(leaving.refs(), 0);
}

TEST_F(Dispatch, AnAnswerArrivingOnAnotherUserSessionIsNotTaken) {
    JournalResponseListener& app = listener("app");
    m_communicator->subscribeResponse(&app);
    auto trade = connect();
    m_communicator->sendRequest(wire::command("mine-1").get());
    ASSERT_TRUE(trade->waitForReceived(1));

    // Another connection whose messages reach the same message listener (as the price feed's
    // do) answers the trade session's request.
    kwire::OwnedUserSession other = m_server->openClientSession(0);
    ASSERT_NE(other, nullptr);
    other->subscribeMessageListener(m_communicator->getMessageListener());
    auto otherConnection = m_server->connections().back();
    otherConnection->push(*wire::reply("mine-1", "0;forged"));
    otherConnection->push(*wire::reject("mine-1", "forged"));
    ASSERT_TRUE(otherConnection->waitDelivered());
    EXPECT_TRUE(m_calls.entries().empty());

    trade->push(*wire::reply("mine-1", "0;genuine"));
    ASSERT_TRUE(m_calls.waitForEntries(1));
    EXPECT_EQ(m_calls.entries(), (Journal{"app completed mine-1 mine-1"}));
    other->unsubscribeMessageListener(m_communicator->getMessageListener());
    other.reset();
}

namespace {

// What the instrument applier was handed, by the push that carried it.
std::mutex g_appliedLock;
std::vector<std::string> g_applied;

void recordInstrumentLines(InstrumentsTable* instruments, const char* lines, const char* marker) {
    std::lock_guard<std::mutex> lock(g_appliedLock);
    g_applied.push_back(std::string(instruments != nullptr ? "table " : "none ") + marker + " " +
                        lines);
}

std::vector<std::string> applied() {
    std::lock_guard<std::mutex> lock(g_appliedLock);
    return g_applied;
}

}  // namespace

TEST_F(Dispatch, PushesReachTheListenersAfterTheirInstrumentLinesAreApplied) {
    {
        std::lock_guard<std::mutex> lock(g_appliedLock);
        g_applied.clear();
    }
    PreEventResponseListener::setInstrumentApplier(&recordInstrumentLines);
    auto tables = RefPtr<TablesManager>::adopt(new TablesManager());
    m_communicator->setTablesManager(tables.get());
    m_communicator->setNothingFieldValue("~");
    JournalResponseListener& app = listener("app");
    // The application's listener looks at what the applier has seen when it is called.
    app.onCall = [&](const char*) { m_calls.add("applied " + std::to_string(applied().size())); };
    m_communicator->subscribeResponse(&app);
    auto connection = connect();

    const std::string withInstruments = "0;01022012101500\nOFFER;U;1\nINSTRMT;U;1;EUR/USD";
    const std::string mentioningOnly = "0;01022012101500\nMAIL;I;7;see INSTRMT;U;9";
    connection->push(*wire::push(withInstruments));
    connection->push(*wire::push(mentioningOnly));
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(m_calls.entries(), (Journal{"app pushed " + withInstruments, "applied 1",
                                        "app pushed " + mentioningOnly, "applied 1"}));
    EXPECT_EQ(applied(), (std::vector<std::string>{"table ~ INSTRMT;U;1;EUR/USD"}));

    // Without a table manager nothing is applied.
    m_communicator->setTablesManager(nullptr);
    connection->push(*wire::push(withInstruments));
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(applied().size(), 1u);
    PreEventResponseListener::setInstrumentApplier(nullptr);
}

TEST(PreEventInstrumentLines, OnlyALineTaggedInstrmtCounts) {
    const struct {
        const char* text;
        int at;  // offset of the lines found, -1 for none
    } cases[] = {
        {"INSTRMT;U;1", 0},
        {"0;x\nINSTRMT;I;2\nINSTRMT;U;3", 4},
        {"0;x\nMAIL;I;INSTRMT;", -1},
        {"0;x\nINSTRMTX;U;1", -1},
        {"0;x\nINSTRMT", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const char* found = PreEventResponseListener::findInstrumentLines(c.text);
        EXPECT_EQ(found == nullptr ? -1 : static_cast<int>(found - c.text), c.at);
    }
    EXPECT_EQ(PreEventResponseListener::findInstrumentLines(nullptr), nullptr);
}

// --- statuses once connected

TEST_F(Dispatch, ReconnectionAndLossOnceConnected) {
    JournalResponseListener& app = listener("app");
    m_communicator->subscribeResponse(&app);
    auto connection = connect();
    ASSERT_TRUE(reconnect(*connection));
    EXPECT_EQ(m_status.journal(), (Journal{"status 1", "status 3", "status 4", "status 3"}));

    // Replies still arrive after the reconnection.
    answerWith(replyingWith("0;ok"));
    m_communicator->sendRequest(wire::command("after-1").get());
    ASSERT_TRUE(m_calls.waitForEntries(1));

    connection->shutdown();
    ASSERT_TRUE(m_status.waitForLast("status 0"));
    EXPECT_EQ(m_status.journal(), (Journal{"status 1", "status 3", "status 4", "status 3",
                                           "status 6", "closed", "status 0"}));
    EXPECT_EQ(m_communicator->getTradeSession(), nullptr);
    // Nothing is sent once the session is gone.
    m_communicator->sendRequest(wire::command("after-2").get());
    EXPECT_EQ(connection->receivedCount(), 1u);
}

TEST_F(Dispatch, LogoutFromConnected) {
    auto connection = connect();
    m_communicator->logout(nullptr);
    EXPECT_EQ(m_status.journal(),
              (Journal{"status 1", "status 3", "status 5", "closed", "status 0"}));
    EXPECT_TRUE(connection->waitForClose());
    EXPECT_TRUE(connection->closedWithLogout());
    EXPECT_EQ(m_communicator->getTradingSessionDescriptors(), nullptr);
    EXPECT_EQ(m_communicator->getConnection(), "");
}

// The application logs out from inside a reply's callback, on the trade session's own delivery
// thread: the session is closed and freed from inside its own callback.
TEST_F(Dispatch, LogoutFromInsideAReplyCallback) {
    JournalResponseListener& app = listener("app");
    app.onCall = [&](const char*) { m_communicator->logout(nullptr); };
    m_communicator->subscribeResponse(&app);
    auto connection = connect();
    answerWith(replyingWith("0;ok"));
    m_communicator->sendRequest(wire::command("bye-1").get());
    ASSERT_TRUE(m_status.waitForLast("status 0"));
    EXPECT_EQ(m_status.journal(),
              (Journal{"status 1", "status 3", "status 5", "closed", "status 0"}));
    EXPECT_TRUE(connection->waitForClose());
}

// A trade reconnection before the login has completed goes back to Connecting; the first
// Connected that follows still moves the replies to the message listener.
TEST_F(Dispatch, ReplyRoutingSurvivesAReconnectionBeforeTheFirstConnected) {
    m_completeAtOnce = false;
    JournalResponseListener& app = listener("app");
    m_communicator->subscribeResponse(&app);
    auto connection = connect();
    ASSERT_TRUE(reconnect(*connection));
    EXPECT_EQ(m_status.journal(), (Journal{"status 1", "status 4", "status 1"}));

    m_communicator->setSessionStatus(IZelSessionStatus::Connected);  // the login completes
    answerWith(replyingWith("0;ok"));
    m_communicator->sendRequest(wire::command("wired-1").get());
    ASSERT_TRUE(m_calls.waitForEntries(1));
    EXPECT_EQ(m_calls.entries(), (Journal{"app completed wired-1 wired-1"}));
}

// While the login completes from the answers to its own requests, the trade session's messages
// reach only the init listener; the answer that completes the login makes the session
// Connected from inside the init listener's own delivery, which lets that listener go.
TEST_F(Dispatch, TheInitListenerServesUntilTheFirstConnected) {
    m_completeAtOnce = false;
    JournalResponseListener& app = listener("app");
    JournalResponseListener& init = listener("init");
    init.onCall = [&](const char* id) {
        if (std::string(id) == "init-2") {
            m_communicator->setSessionStatus(IZelSessionStatus::Connected);
        }
    };
    m_communicator->subscribeResponse(&app);
    auto connection = connect();
    m_communicator->subscribeInitResponse(&init);
    m_communicator->subscribeInitResponse(&app);  // one init listener at a time
    answerWith(replyingWith("0;ok"));
    m_communicator->sendRequest(wire::command("init-1").get());
    connection->push(*wire::push("0;pushed while initialising"));
    m_communicator->sendRequest(wire::command("init-2").get());
    ASSERT_TRUE(m_status.waitForLast("status 3"));
    ASSERT_TRUE(connection->waitDelivered());
    m_communicator->sendRequest(wire::command("later-1").get());
    ASSERT_TRUE(m_calls.waitForEntries(4));
    EXPECT_EQ(m_calls.entries(),
              (Journal{"init completed init-1 init-1", "init pushed 0;pushed while initialising",
                       "init completed init-2 init-2", "app completed later-1 later-1"}));
    EXPECT_EQ(init.refs(), 0);
}

// Requests still waiting for their answer when their connection ends fail, each once, with a
// text saying that their outcome on the server is not known; a reconnection of the same
// connection fails none of them, and an answer after it completes its request.
TEST_F(Dispatch, RequestsInFlightFailWhenTheirConnectionEnds) {
    const std::string unknown =
        ": The connection closed before the answer came; whether the server carried out the "
        "request is not known.";
    JournalResponseListener& app = listener("app");
    m_communicator->subscribeResponse(&app);
    auto connection = connect();
    const auto kept = wire::command("kept-1");
    m_communicator->sendRequest(kept.get());
    ASSERT_TRUE(connection->waitForReceived(1));
    ASSERT_TRUE(reconnect(*connection));
    EXPECT_TRUE(m_calls.entries().empty());
    connection->push(*wire::reply("kept-1", "0;ok"));
    ASSERT_TRUE(m_calls.waitForEntries(1));
    EXPECT_EQ(m_calls.entries(), (Journal{"app completed kept-1 kept-1"}));

    struct Ending {
        const char* what;
        std::function<void(ServerCommunicator&, kwire::ScriptedConnection&)> end;
    };
    const Ending endings[] = {
        {"logout", [](ServerCommunicator& c, kwire::ScriptedConnection&) { c.logout(nullptr); }},
        {"loss", [](ServerCommunicator&, kwire::ScriptedConnection& s) { s.expired(); }},
    };
    for (std::size_t i = 0; i < std::size(endings); ++i) {
        const Ending& ending = endings[i];
        SCOPED_TRACE(ending.what);
        if (i > 0) {
            connection = connect();
        }
        const std::string name = ending.what;
        const auto first = wire::command(name + "-1");
        const auto second = wire::command(name + "-2");
        m_communicator->sendRequest(first.get());
        m_communicator->sendRequest(second.get());
        const std::size_t before = m_calls.entries().size();
        ending.end(*m_communicator, *connection);
        ASSERT_TRUE(m_status.waitForLast("status 0"));
        ASSERT_TRUE(m_calls.waitForEntries(before + 2));
        const Journal entries = m_calls.entries();
        EXPECT_EQ(Journal(entries.begin() + static_cast<long>(before), entries.end()),
                  (Journal{"app failed " + name + "-1" + unknown,
                           "app failed " + name + "-2" + unknown}));
        // Their entries are gone: only the test's references are left.
        EXPECT_EQ(first->addRef(), 2);
        first->release();
        EXPECT_EQ(second->addRef(), 2);
        second->release();
    }
}
