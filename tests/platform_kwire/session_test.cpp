/*
 * Drives client sessions against a scripted server in the same process, from connecting and login
 * to messages, statuses, channel filters, request ids and closing. Client and server meet through
 * a url: a test scripts the server, opens a session, and takes the server's end of it from
 * waitForConnection, numbered from 0 in order of connecting. What the server pushes reaches
 * listeners on a delivery thread, so tests wait with waitDelivered, flush or waitForEvents before
 * they look at what was recorded. The fixture takes counts before each test and expects the same
 * counts afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "RecordingListener.h"
#include "kwire/Diagnostics.h"
#include "kwire/kwire.h"
#include "kwire/server/ScriptedServer.h"

using kwire::LoginAnswer;
using kwire::LoginRequest;
using kwire::OwnedMessage;
using kwire::OwnedUserSession;
using kwire::ScriptedConnection;
using kwire::ScriptedServer;

namespace {

// One scripted server per test under its own url; every test must leave no session, delivery
// thread, request id or message object behind.
class UserSessions : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name makes the url unique, so a server registered by one test cannot answer
        // the sessions of another.
        m_url = std::string("test://") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server = ScriptedServer::create(m_url);
        m_sessions = kwire::liveUserSessions();
        m_ids = kwire::requestIdCounts().live;
        m_objects = kwire::liveObjectCounts();
    }
    void TearDown() override {
        // The server goes first, so that nothing it keeps alive is counted as left behind by the
        // test.
        kwire::unregisterServer(m_url);
        server.reset();
        EXPECT_EQ(kwire::liveUserSessions(), m_sessions);
        // Delivery threads may still be finishing at this point and can hold messages, so the ids
        // and objects are counted only after they have ended.
        EXPECT_TRUE(kwire::waitForDeliveryThreadsToEnd(kwire::kDefaultWait));
        EXPECT_EQ(kwire::requestIdCounts().live, m_ids);
        const kwire::ObjectCounts objects = kwire::liveObjectCounts();
        EXPECT_EQ(objects.messages, m_objects.messages);
        EXPECT_EQ(objects.groups, m_objects.groups);
        EXPECT_EQ(objects.groupLists, m_objects.groupLists);
    }

    const char* url() const { return m_url.c_str(); }

    // The session is not connected yet. loadStationDescriptor does that, which leaves a test room
    // to set a filter or a trading session first.
    OwnedUserSession createSession(const char* password = "pw") const {
        return OwnedUserSession(
            ConnectionManagerEx::createUserSession(url(), "Demo", "alice", password, "Trennix"));
    }

    // A session connected, with the first offered trading session selected, and logged in.
    OwnedUserSession loggedInSession() const {
        OwnedUserSession session = createSession();
        // These checks are EXPECT and not ASSERT because a fatal assertion returns without a
        // value, which does not compile in a function that returns a session.
        EXPECT_EQ(session->loadStationDescriptor(), 1);
        TradingSessionDesc** descs = session->getTradingSessionDescs();
        // The array ends with a null entry, so a server that offers no trading session gives null
        // here and the login goes ahead without a selection.
        if (descs[0]) {
            session->setTradingSessionDesc(descs[0]);
        }
        EXPECT_EQ(session->login("EXTRA=3"), 1);
        return session;
    }

    // Static, so that message handlers written as lambdas without a capture can call it.
    static OwnedMessage makeMessage(const char* type) {
        return OwnedMessage(kwire::messageFactory()->createMessage("server", type));
    }

    std::shared_ptr<ScriptedServer> server;

private:
    std::string m_url;
    int m_sessions = 0;
    int64_t m_ids = 0;
    kwire::ObjectCounts m_objects;
};

}  // namespace

// The calls report a missing connection in different ways: loading and sending return 0, while
// login throws with a text for the user.
TEST_F(UserSessions, WithoutAServerTheStationCannotBeLoaded) {
    OwnedUserSession session(ConnectionManagerEx::createUserSession(
        "test://nobody-listens", "Demo", "alice", "pw", "Trennix"));
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->loadStationDescriptor(), 0);
    // The array itself is never null here, even when nothing was loaded; it holds just the closing
    // null entry. Callers can walk it without a check.
    ASSERT_NE(session->getTradingSessionDescs(), nullptr);
    EXPECT_EQ(session->getTradingSessionDescs()[0], nullptr);
    EXPECT_EQ(session->getStationProperty("version"), nullptr);
    EXPECT_STREQ(session->getSessionID(), "");
    try {
        session->login("EXTRA=3");
        ADD_FAILURE() << "login without a connection must throw";
    } catch (const GenericException& e) {
        EXPECT_STREQ(e.getText(), "Not connected to the server.");
    }
    kwire::OwnedMessage m = makeMessage(IFixDefs::MSGTYPE_VRAXREQUEST);
    EXPECT_EQ(session->sendMessage(m.get()), 0);
}

TEST_F(UserSessions, AConnectFilterRefusesAsAnUnreachableHostWould) {
    // Returning false refuses the client. The attempt leaves no connection on the server, so the
    // count below stays at 0.
    server->setConnectFilter([](const kwire::ConnectRequest& r) { return r.user != "alice"; });
    EXPECT_EQ(createSession()->loadStationDescriptor(), 0);
    EXPECT_EQ(server->connectionCount(), 0u);
}

TEST_F(UserSessions, AWholeScriptedLogin) {
    // The client sees this value as the station property "version".
    server->setMinimumApiVersion("1.0.0");
    server->setStationProperty("other", "x");
    server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    server->addTradingSession(TradingSessionDesc("VRAX", "R1", "Real", "real", true));
    LoginAnswer answer;
    answer.sessionID = "sid-1";
    answer.traderID = 4711;
    answer.userKind = 24;
    answer.sessionParameters = {{"TransportProvider", "RTMP"}};
    // The keys are the same numbers that the login below names after EXTRA, and the client reads
    // each message back by its key.
    answer.initMessages = {{"3", "0;props"}, {"139", "0;instruments"}};
    server->setLoginAnswer(answer);

    OwnedUserSession session = createSession("secret");
    ASSERT_EQ(session->loadStationDescriptor(), 1);
    EXPECT_STREQ(session->getStationProperty("version"), "1.0.0");
    EXPECT_STREQ(session->getStationProperty("other"), "x");
    TradingSessionDesc** descs = session->getTradingSessionDescs();
    ASSERT_NE(descs[0], nullptr);
    ASSERT_NE(descs[1], nullptr);
    EXPECT_EQ(descs[2], nullptr);
    EXPECT_FALSE(descs[0]->pinRequired());
    EXPECT_TRUE(descs[1]->pinRequired());
    // Loading offers trading sessions but selects none; that is left to the caller.
    EXPECT_EQ(session->getTradingSessionDesc(), nullptr);

    session->setTradingSessionDesc(descs[1]);
    ASSERT_EQ(session->login("EXTRA=3,139;PIN=1234"), 1);

    EXPECT_STREQ(session->getTradingSessionDesc()->getSubID(), "R1");
    EXPECT_STREQ(session->getSessionID(), "sid-1");
    EXPECT_EQ(session->getTraderID(), 4711);
    EXPECT_EQ(session->getUserKind(), 24);
    EXPECT_STREQ(session->getSessionParameter("TransportProvider"), "RTMP");
    EXPECT_EQ(session->getSessionParameter("Other"), nullptr);
    EXPECT_STREQ(session->getInitMessage("3"), "0;props");
    EXPECT_STREQ(session->getInitMessage("139"), "0;instruments");
    EXPECT_EQ(session->getInitMessage("5"), nullptr);

    std::shared_ptr<ScriptedConnection> connection = server->waitForConnection(0);
    ASSERT_NE(connection, nullptr);
    // The reference points into the connection, which the shared pointer above keeps alive for the
    // rest of the test.
    const kwire::ConnectRequest& request = connection->connectRequest();
    EXPECT_EQ(request.url, url());
    EXPECT_EQ(request.connection, "Demo");
    EXPECT_EQ(request.user, "alice");
    EXPECT_EQ(request.password, "secret");
    EXPECT_EQ(request.applicationName, "Trennix");
    // Counts the texts passed to createUserSession: five in this form, seven in the form used for
    // price feeds.
    EXPECT_EQ(request.textCount, 5);
    std::vector<LoginRequest> logins = connection->logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].kind, LoginRequest::Trade);
    // The server receives the login text unchanged, PIN included. Masking applies to logs and
    // dumps, not to what is sent.
    EXPECT_EQ(logins[0].extra, "EXTRA=3,139;PIN=1234");
    // Fatal, because the optional is dereferenced on the next line.
    ASSERT_TRUE(logins[0].selected.has_value());
    EXPECT_STREQ(logins[0].selected->getSubID(), "R1");
}

// A plain refusal makes login return 0. An error answer and a throwing handler look the same to
// the client: a GenericException that carries the server's text.
TEST_F(UserSessions, LoginFailuresReachTheClientAsTheServerAnswers) {
    struct Case {
        const char* name;
        std::function<void(ScriptedServer&)> script;
        int result;              // when no exception
        const char* exception;   // the text, or null
    } cases[] = {
        {"refused", [](ScriptedServer& s) {
             LoginAnswer a;
             a.outcome = LoginAnswer::Failure;
             s.setLoginAnswer(a);
         }, 0, nullptr},
        {"error answer", [](ScriptedServer& s) {
             LoginAnswer a;
             a.outcome = LoginAnswer::Exception;
             a.errorText = "Invalid user name or password.";
             s.setLoginAnswer(a);
         }, 0, "Invalid user name or password."},
        {"handler throws", [](ScriptedServer& s) {
             // The error answer of the row before is still stored on the server, yet this text has
             // to arrive, so a handler takes precedence over a stored answer.
             s.setLoginHandler([](ScriptedConnection&, const LoginRequest&) -> LoginAnswer {
                 throw GenericException("Session limit reached.");
             });
         }, 0, "Session limit reached."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.script(*server);
        // Each row gets a session of its own, so a failed login cannot influence the next one.
        OwnedUserSession session = createSession();
        ASSERT_EQ(session->loadStationDescriptor(), 1);
        try {
            EXPECT_EQ(session->login("EXTRA=3"), c.result);
            // Reached only when login returned. A row that expects an exception fails here, since
            // its text is not null.
            EXPECT_EQ(c.exception, nullptr);
        } catch (const GenericException& e) {
            ASSERT_NE(c.exception, nullptr);
            EXPECT_STREQ(e.getText(), c.exception);
        }
        // After a failed login the session id is an empty string, not null.
        EXPECT_STREQ(session->getSessionID(), "");
        OwnedMessage m = makeMessage(IFixDefs::MSGTYPE_VRAXREQUEST);
        EXPECT_EQ(session->sendMessage(m.get()), 0);  // not logged in
        // A handler left in place would override the stored answer of any row added after this
        // one.
        server->setLoginHandler(nullptr);
    }
}

TEST_F(UserSessions, PriceFeedSessionsUseTheSevenTextFormAndTheirOwnLogin) {
    // Connects first and so becomes connection 0; the price session below becomes connection 1.
    OwnedUserSession trade = loggedInSession();
    OwnedUserSession price(ConnectionManagerEx::createUserSession(url(), "Terminal", "PriceServer",
                                                                  "", "", "ZEL2", ""));
    TradingSessionDesc desc("VRAX", "Terminal", "Terminal", "Terminal", false);
    // The selection is made before anything is loaded and still has to reach the server with the
    // login.
    price->setTradingSessionDesc(&desc);
    price->setChannelFilter(IFixDefs::CHANNEL_TRADING_DATA);  // before connecting
    ASSERT_EQ(price->loadStationDescriptor(), 1);
    ASSERT_EQ(price->loginPriceFeed(trade->getSessionID(), "D1", "1", 0), 1);
    EXPECT_STREQ(price->getSessionID(), trade->getSessionID());  // the default keeps it
    // Sent over the trade session, so the server counts it on connection 0 and not on the price
    // connection.
    trade->notifyPriceSessionFailed();

    std::shared_ptr<ScriptedConnection> priceConnection = server->waitForConnection(1);
    ASSERT_NE(priceConnection, nullptr);
    EXPECT_EQ(priceConnection->connectRequest().textCount, 7);
    EXPECT_EQ(priceConnection->connectRequest().user, "PriceServer");
    EXPECT_EQ(priceConnection->connectRequest().applicationName, "ZEL2");
    std::vector<LoginRequest> logins = priceConnection->logins();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0].kind, LoginRequest::PriceFeed);
    // No login answer was scripted, so this is the id the server made up for the trade session,
    // handed on by the price session.
    EXPECT_EQ(logins[0].sessionID, "session-1");
    EXPECT_EQ(logins[0].subID, "D1");
    EXPECT_EQ(logins[0].traderID, "1");
    EXPECT_STREQ(logins[0].selected->getID(), "VRAX");
    // A filter set before there was a connection is kept and passed on once there is one.
    EXPECT_EQ(priceConnection->channelFilters(), std::vector<int>{IFixDefs::CHANNEL_TRADING_DATA});
    EXPECT_EQ(server->waitForConnection(0)->priceSessionFailedCount(), 1);
}

TEST_F(UserSessions, MessagesAndStatusesArriveInOrderOnTheSessionsOwnThread) {
    // Runs on the server for a message sent by the client and returns the request's id in the
    // reply, which is how a client matches the two.
    server->setMessageHandler([](ScriptedConnection& c, const IMessage& request) {
        OwnedMessage reply = makeMessage(IFixDefs::MSGTYPE_VRAXRESPONSE);
        reply->setString(IFixDefs::FLDTAG_TESTREQID, request.getString(IFixDefs::FLDTAG_TESTREQID));
        c.push(*reply);
    });
    RecordingListener listener;  // outlives the session, which holds it
    OwnedUserSession session = loggedInSession();
    session->subscribeMessageListener(&listener);
    session->subscribeStatusListener(&listener);
    std::shared_ptr<ScriptedConnection> connection = server->waitForConnection(0);

    OwnedMessage request = makeMessage(IFixDefs::MSGTYPE_VRAXREQUEST);
    request->setString(IFixDefs::FLDTAG_TESTREQID, "R-1");
    ASSERT_EQ(session->sendMessage(request.get()), 1);
    request.reset();  // the caller frees right after sending
    // The response is expected ahead of this status, so the reply must already be queued when
    // sendMessage returns.
    connection->connectionLost();
    connection->push(*makeMessage(IFixDefs::MSGTYPE_MOXMESSAGE));
    connection->loggedInAgain();
    ASSERT_TRUE(connection->waitDelivered());

    // Messages and statuses share one queue. With separate queues the loss could overtake the
    // response, or the MoxMessage could arrive outside the span between 2/2 and 1/1.
    EXPECT_EQ(listener.whats(),
              (std::vector<std::string>{"VraxResponse", "status 2/2", "MoxMessage", "status 1/1"}));
    const std::vector<RecordingListener::Event> events = listener.events();
    // One thread for all events means that a listener is not entered by two events of the same
    // session at once.
    for (const RecordingListener::Event& e : events) {
        EXPECT_EQ(e.thread, events[0].thread);
        EXPECT_EQ(e.session, session.get());
    }
    EXPECT_NE(events[0].thread, std::this_thread::get_id());
    ASSERT_EQ(connection->receivedCount(), 1u);
    // The client freed its request right after sending, so the text read here comes from the
    // server's own copy.
    EXPECT_STREQ(connection->received(0)->getString(IFixDefs::FLDTAG_TESTREQID), "R-1");
    EXPECT_EQ(connection->received(1), nullptr);
}

TEST_F(UserSessions, AConnectionLossScript) {
    RecordingListener listener;
    OwnedUserSession session = loggedInSession();
    session->subscribeStatusListener(&listener);
    std::shared_ptr<ScriptedConnection> connection = server->waitForConnection(0);
    // Each call below queues one status, in this order: 2/2, 2/3, 1/1, 3/0, 4/0, 5/0 and 6/0. None
    // of them closes the link, so statuses still arrive after the expiry and the shutdown.
    connection->connectionLost();
    connection->closedWhileReconnecting();
    // Replaced before the status that reports the new login, so a client that reads it on that
    // status finds the new text.
    connection->link()->setInitMessage("3", "0;after reconnection");
    connection->loggedInAgain();
    connection->expired();
    connection->shutdown();
    connection->forcedRelogin();
    connection->reloginFailed();
    ASSERT_TRUE(kwire::flush(session.get(), kwire::kDefaultWait));
    EXPECT_EQ(listener.whats(), (std::vector<std::string>{"status 2/2", "status 2/3", "status 1/1",
                                                          "status 3/0", "status 4/0", "status 5/0",
                                                          "status 6/0"}));
    EXPECT_STREQ(session->getInitMessage("3"), "0;after reconnection");
}

TEST_F(UserSessions, FilteredChannelsAreNotDelivered) {
    RecordingListener listener;
    OwnedUserSession session = loggedInSession();
    session->subscribeMessageListener(&listener);
    // The filter names a channel to leave out, not one to let through.
    session->setChannelFilter(IFixDefs::CHANNEL_MARKET_DATA);
    std::shared_ptr<ScriptedConnection> connection = server->waitForConnection(0);
    connection->push(*makeMessage(IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH));
    connection->push(*makeMessage(IFixDefs::MSGTYPE_MOXMESSAGE));
    // The second argument overrides the channel that belongs to the message type, so this one is
    // dropped while the same type passed a line earlier.
    connection->push(*makeMessage(IFixDefs::MSGTYPE_MOXMESSAGE), IFixDefs::CHANNEL_MARKET_DATA);
    connection->push(*makeMessage(IFixDefs::MSGTYPE_VRAXRESPONSE), 0);  // no channel: never filtered
    // Dropped messages must not hold up the wait, or it would time out here.
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(listener.whats(), (std::vector<std::string>{"MoxMessage", "VraxResponse"}));
    EXPECT_EQ(connection->channelFilters(), std::vector<int>{IFixDefs::CHANNEL_MARKET_DATA});
    EXPECT_EQ(connection->link()->channelFilter(), IFixDefs::CHANNEL_MARKET_DATA);
}

TEST_F(UserSessions, RequestIdsAreUniqueAndCountedWhileLive) {
    OwnedUserSession session = createSession();
    // The counters run on for the whole process, so the test compares differences from this point.
    const kwire::RequestIdCounts before = kwire::requestIdCounts();
    char* a = session->newRequestID();
    char* b = session->newRequestID();
    ASSERT_NE(a, nullptr);
    EXPECT_STRNE(a, b);
    EXPECT_EQ(kwire::requestIdCounts().live, before.live + 2);
    session->freeRequestID(a);
    ConnectionManagerEx::freePointer(b);
    // An array on the stack was never handed out as an id. Freeing it must be noticed and counted,
    // not passed to the allocator.
    char notAnId[] = "R1";
    ConnectionManagerEx::freePointer(notAnId);
    // Null is ignored and not counted: the unknown frees below rise by one, for the array alone.
    session->freeRequestID(nullptr);
    const kwire::RequestIdCounts after = kwire::requestIdCounts();
    EXPECT_EQ(after.live, before.live);
    EXPECT_EQ(after.freedByFreeRequestID, before.freedByFreeRequestID + 1);
    EXPECT_EQ(after.freedByFreePointer, before.freedByFreePointer + 1);
    EXPECT_EQ(after.unknownFrees, before.unknownFrees + 1);
}

TEST_F(UserSessions, ListenersAreHeldByOneReferenceWhileSubscribed) {
    OwnedUserSession session = createSession();
    RecordingListener listener;
    session->unsubscribeMessageListener(&listener);  // never subscribed: harmless
    session->subscribeMessageListener(&listener);
    session->subscribeMessageListener(&listener);  // already there
    session->subscribeStatusListener(&listener);
    // One reference for messages and one for statuses. The repeated subscription adds none, so a
    // single unsubscribe is enough to drop it.
    EXPECT_EQ(listener.refs(), 2);
    session->unsubscribeMessageListener(&listener);
    EXPECT_EQ(listener.refs(), 1);
    // The listener was declared after the session and would be destroyed before it, so the session
    // has to let go of it here.
    session.reset();  // freeObject releases what is still subscribed
    EXPECT_EQ(listener.refs(), 0);
}

TEST_F(UserSessions, BeginCloseTellsTheServerAndStopsTraffic) {
    OwnedUserSession session = loggedInSession();
    std::shared_ptr<ScriptedConnection> connection = server->waitForConnection(0);
    session->beginClose(1);
    EXPECT_TRUE(connection->waitForClose());
    EXPECT_TRUE(connection->closedWithLogout());
    // The server's end reports false once the client has closed, and nothing is queued. Tests can
    // tell a refused push from one that is merely late.
    EXPECT_FALSE(connection->push(*makeMessage(IFixDefs::MSGTYPE_MOXMESSAGE)));
    EXPECT_FALSE(connection->expired());
    EXPECT_TRUE(connection->link()->isClosed());
    OwnedMessage m = makeMessage(IFixDefs::MSGTYPE_VRAXREQUEST);
    EXPECT_EQ(session->sendMessage(m.get()), 0);
    // As before any connection, login throws where the other calls return 0.
    EXPECT_THROW(session->login("EXTRA=3"), GenericException);
    EXPECT_EQ(session->loadStationDescriptor(), 0);
    session->close();
    session->beginClose(1);  // once closed, nothing more is told
    // The message refused above never reached the server.
    EXPECT_EQ(connection->receivedCount(), 0u);
}

// The main library's pattern: a status callback closes and frees its own session on the delivery
// thread. Neither may wait for that thread, and no later listener of the pass is called.
TEST_F(UserSessions, ASessionMayBeClosedAndFreedFromItsOwnCallback) {
    // The callback frees the session, so it is taken out of its holder, which would otherwise free
    // it a second time.
    IUserSession* session = loggedInSession().release();
    RecordingListener closer;
    RecordingListener later;
    closer.onEach([&closer](IUserSession* s) {
        // The order matters: the logout goes out while the session is still open, the listener
        // leaves next, and freeing comes last because s must not be touched afterwards.
        s->beginClose(1);
        s->unsubscribeStatusListener(&closer);
        s->close();
        ConnectionManagerEx::freeObject(s);
    });
    // Subscribed first and therefore called first, so the session is already gone when the turn of
    // the second listener would come.
    session->subscribeStatusListener(&closer);
    session->subscribeStatusListener(&later);
    // Fetched before the event, because the test may not use the session pointer once the callback
    // has run.
    std::shared_ptr<ScriptedConnection> connection = server->waitForConnection(0);
    connection->expired();
    // A second status is queued behind the one that frees the session. It must be dropped, so the
    // closer sees one event and not two.
    connection->expired();
    // Waits on the listener, since flush would need the session that is being freed.
    ASSERT_TRUE(closer.waitForEvents(1));
    EXPECT_TRUE(connection->waitDelivered());
    // Both listeners live on this stack, so the thread must be finished before they are checked
    // and destroyed.
    EXPECT_TRUE(kwire::waitForDeliveryThreadsToEnd(kwire::kDefaultWait));
    EXPECT_EQ(closer.events().size(), 1u);
    EXPECT_TRUE(later.events().empty());
    EXPECT_EQ(closer.refs(), 0);
    EXPECT_EQ(later.refs(), 0);
    EXPECT_TRUE(connection->isClosed());
}

TEST_F(UserSessions, FlushWaitsForDeliveryAndRefusesOnTheDeliveryThread) {
    RecordingListener listener;
    OwnedUserSession session = loggedInSession();
    // Starts as true, so the check below also fails if the callback never ran.
    bool flushedInside = true;
    listener.onEach([&flushedInside](IUserSession* s) {
        // On the delivery thread this would wait for the very callback it is called from, so it
        // has to answer false.
        flushedInside = kwire::flush(s, std::chrono::milliseconds(1));
    });
    session->subscribeMessageListener(&listener);
    std::shared_ptr<ScriptedConnection> connection = server->waitForConnection(0);
    for (int i = 0; i < 50; ++i) {
        connection->push(*makeMessage(IFixDefs::MSGTYPE_MOXMESSAGE));
    }
    ASSERT_TRUE(kwire::flush(session.get(), kwire::kDefaultWait));
    EXPECT_EQ(listener.events().size(), 50u);
    EXPECT_FALSE(flushedInside);
    // Pushed and delivered counts agree when the queue is empty, here 50 and 50.
    EXPECT_EQ(connection->link()->pushedCount(), 50u);
    EXPECT_EQ(connection->link()->deliveredCount(), 50u);
    EXPECT_FALSE(kwire::flush(nullptr, kwire::kDefaultWait));
}

TEST_F(UserSessions, TheServerOpensALoggedInClientSessionForTests) {
    server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    // The first argument is the index of the trading session to select. The -1 used below logs in
    // without selecting one.
    OwnedUserSession selected = server->openClientSession(0, "EXTRA=3");
    ASSERT_NE(selected, nullptr);
    EXPECT_STREQ(selected->getTradingSessionDesc()->getSubID(), "D1");
    EXPECT_STREQ(selected->getSessionID(), "session-1");
    OwnedUserSession none = server->openClientSession(-1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->getTradingSessionDesc(), nullptr);
    EXPECT_EQ(server->waitForConnection(0)->logins()[0].extra, "EXTRA=3");
    // A server without a url cannot be reached by a client session, so there is nothing to open.
    EXPECT_EQ(ScriptedServer::create()->openClientSession(), nullptr);  // no url
}
