#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "../login/Connection.h"
#include "../login/LoginJournal.h"
#include "DeskFixtures.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "kwire/server/ScriptedServer.h"
#include "session/base/RefPtr.h"
#include "session/responses/Response.h"
#include "velqor2.h"

// Logins that go all the way to Connected: the trade desk is built from the initial messages the
// server sends with the login, or from its answers to the initial requests, and the session then
// hands out what the desk holds.

namespace {

class DeskLogin : public ::testing::Test {
protected:
    void SetUp() override {
        url = std::string("test://desk/") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        server = kwire::ScriptedServer::create(url);
        server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
        session = CZelTransport::createSession();
        session->subscribeSessionStatus(&listener);
    }

    void TearDown() override {
        session->unsubscribeSessionStatus(&listener);
        session->release();
        kwire::unregisterServer(url);
    }

    void answerWith(std::vector<std::pair<std::string, std::string>> initMessages,
                    const char* transport = "MOX") {
        kwire::LoginAnswer answer;
        answer.sessionParameters = {{"TransportProvider", transport}};
        answer.initMessages = std::move(initMessages);
        server->setLoginAnswer(answer);
    }

    std::string url;
    std::shared_ptr<kwire::ScriptedServer> server;
    IZelSession* session = nullptr;
    JournalStatusListener listener;
};

std::vector<std::pair<std::string, std::string>> allInitialMessages() {
    std::vector<std::pair<std::string, std::string>> messages;
    for (const auto& [command, text] : desk_test::initialMessages()) {
        messages.emplace_back(command, text);
    }
    return messages;
}

}  // namespace

TEST_F(DeskLogin, InitialMessagesWithTheLoginBuildTheDeskAndConnect) {
    answerWith(allInitialMessages());
    static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
    session->login("trader", "secret", url.c_str(), "Demo");
    ASSERT_TRUE(listener.waitForLast("status 3"));
    EXPECT_EQ(listener.journal(), (Journal{"status 1", "status 3"}));

    // The tables hold the accounts and offers sent with the login.
    IZelTableManager* manager = static_cast<CZelSession*>(session)->getTableManager();
    ASSERT_NE(manager, nullptr);
    auto* offers = static_cast<IZelOffersTable*>(manager->getTable(Offers));
    ASSERT_NE(offers, nullptr);
    EXPECT_EQ(offers->size(), 2);
    IZelOfferTableRow* offer = nullptr;
    ASSERT_TRUE(offers->findRow("1", offer));
    EXPECT_STREQ(offer->getInstrument(), "EUR/USD");
    EXPECT_DOUBLE_EQ(offer->getBid(), 1.2345);
    offer->release();
    offers->release();
    auto* accounts = static_cast<IZelAccountsTable*>(manager->getTable(Accounts));
    ASSERT_NE(accounts, nullptr);
    EXPECT_EQ(accounts->size(), 1);
    accounts->release();
    manager->release();

    // Login rules: the replies the login carried and the desk's answers.
    IZelLoginRules* rules = session->getLoginRules();
    ASSERT_NE(rules, nullptr);
    EXPECT_TRUE(rules->isTableLoadedByDefault(Offers));
    EXPECT_TRUE(rules->isTableLoadedByDefault(Accounts));
    EXPECT_FALSE(rules->isTableLoadedByDefault(Orders));
    IZelResponse* accountsReply = rules->getTableRefeshResponse(Accounts);
    ASSERT_NE(accountsReply, nullptr);
    EXPECT_EQ(accountsReply->getType(), AccountsRefresh);
    EXPECT_STREQ(accountsReply->getRequestID(), "");
    accountsReply->release();
    IZelPermissionChecker* checker = rules->getPermissionChecker();
    ASSERT_NE(checker, nullptr);
    checker->release();
    IZelTradingSettingsProvider* settings = rules->getTradingSettingsProvider();
    ASSERT_NE(settings, nullptr);
    settings->release();

    // Requests can be built and sent; the server's zone came with the properties.
    IZelRequestFactory* requests = session->getRequestFactory();
    ASSERT_NE(requests, nullptr);
    requests->release();
    IZelResponseReaderFactory* readers = session->getResponseReaderFactory();
    ASSERT_NE(readers, nullptr);
    IZelResponse* propertiesReply = rules->getSystemPropertiesResponse();
    ASSERT_NE(propertiesReply, nullptr);
    IZelSystemPropertiesReader* properties = readers->createSystemPropertiesReader(propertiesReply);
    ASSERT_NE(properties, nullptr);
    EXPECT_STREQ(properties->findProperty("BASE_CRNCY"), "USD");
    properties->release();
    propertiesReply->release();
    readers->release();
    IZelTimeConverter* converter = session->getTimeConverter();
    // 2 January 2012 15:00 UTC is 10:00 in New York (winter time).
    const double utc = 40910.0 + 15.0 / 24.0;
    EXPECT_NEAR(converter->convert(utc, IZelTimeConverter::UTC, IZelTimeConverter::Server),
                40910.0 + 10.0 / 24.0, 1e-9);
    converter->release();
    rules->release();

    session->logout();
    ASSERT_TRUE(listener.waitForLast("status 0"));
    EXPECT_EQ(listener.journal(), (Journal{"status 1", "status 3", "status 5", "status 0"}));
    EXPECT_EQ(session->getLoginRules(), nullptr);
    EXPECT_EQ(static_cast<CZelSession*>(session)->getTableManager(), nullptr);
}

TEST_F(DeskLogin, MissingInitialMessagesAreAskedForAndTheLastAnswerConnects) {
    answerWith({{"3", desk_test::properties()}});
    std::vector<std::string> asked;
    std::mutex askedLock;
    server->setMessageHandler([&](kwire::ScriptedConnection& connection, const IMessage& request) {
        const char* command = request.getString(IFixDefs::FLDTAG_VRAXCOMMANDID);
        const char* id = request.getString(IFixDefs::FLDTAG_TESTREQID);
        if (command == nullptr || id == nullptr) {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(askedLock);
            asked.emplace_back(command);
        }
        const auto texts = desk_test::initialMessages();
        const auto found = texts.find(command);
        connection.push(*wire::reply(id, found != texts.end() ? found->second : "0;\n"));
    });
    static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
    session->login("trader", "secret", url.c_str(), "Demo");
    ASSERT_TRUE(listener.waitForLast("status 3"));
    EXPECT_EQ(listener.journal(), (Journal{"status 1", "status 3"}));
    {
        std::lock_guard<std::mutex> lock(askedLock);
        EXPECT_EQ(asked, (std::vector<std::string>{"3", "139", "138"}));
    }
    // Built from requests: no login rules, but the table-manager mode asked for is applied.
    EXPECT_EQ(session->getLoginRules(), nullptr);
    IZelTableManager* manager = static_cast<CZelSession*>(session)->getTableManager();
    ASSERT_NE(manager, nullptr);
    IZelTable* offers = manager->getTable(Offers);
    EXPECT_NE(offers, nullptr);
    if (offers != nullptr) {
        offers->release();
    }
    manager->release();
}

TEST_F(DeskLogin, ARejectedInitialRequestFailsTheLoginWithTheServersText) {
    answerWith({});
    server->setMessageHandler([](kwire::ScriptedConnection& connection, const IMessage& request) {
        const char* id = request.getString(IFixDefs::FLDTAG_TESTREQID);
        if (id != nullptr) {
            connection.push(*wire::reject(id, "no properties today"));
        }
    });
    session->login("trader", "secret", url.c_str(), "Demo");
    ASSERT_TRUE(listener.waitForLast("status 0"));
    const Journal journal = listener.journal();
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_EQ(journal[0], "status 1");
    EXPECT_NE(journal[1].find("no properties today"), std::string::npos) << journal[1];
    EXPECT_EQ(journal[2], "status 0");
    // The session can log in again.
    answerWith(allInitialMessages());
    session->login("trader", "secret", url.c_str(), "Demo");
    EXPECT_TRUE(listener.waitForLast("status 3"));
}

namespace {

// The system configuration and the instrument list of an RTMP server.
const char* const kRtmpConfig =
    "<SysConfigMsg v=\"1\"><Prop name=\"RTMP_SYMBOL_SUBSCR_ENABLED\" value=\"Y\"/>"
    "<Prop name=\"BASE_CRNCY\" value=\"USD\"/><Prop name=\"TP_89\" value=\"Y\"/></SysConfigMsg>";
const char* const kRtmpInstruments =
    "<SubscrList><Pair VRAXSymId=\"1\" Symbol=\"EUR/USD\" ContractCurrency=\"USD\" "
    "Precision=\"5\" PointSize=\"0.0001\" SellAdj=\"0\" BuyAdj=\"0\"/></SubscrList>";

kwire::OwnedMessage xmlMessage(const char* type, const char* text, const std::string& id = "") {
    kwire::OwnedMessage message(kwire::messageFactory()->createMessage("server", type));
    if (!id.empty()) {
        message->setString(IFixDefs::FLDTAG_TESTREQID, id.c_str());
    }
    message->setString(IFixDefs::FLDTAG_TEXT, text);
    return message;
}

// The session's offers reader over an offers refresh of one Pair of offer 1: 1 when the
// instruments of the login reached the reader factory.
int offerRowsOfARefresh(IZelSession* session) {
    const auto readers = RefPtr<IZelResponseReaderFactory>::adopt(session->getResponseReaderFactory());
    if (!readers) {
        return -1;
    }
    auto refresh = RefPtr<Response>::adopt(new Response(OffersRefresh, "R1"));
    refresh->setResponse("<L><Pair VRAXSymId=\"1\" BidPx=\"1.1\"/><Pair VRAXSymId=\"9\"/></L>");
    const auto reader =
        RefPtr<IZelOffersTableResponseReader>::adopt(readers->createOffersTableReader(refresh.get()));
    // Only offers readers exist for RTMP.
    EXPECT_EQ(readers->createAccountsTableReader(refresh.get()), nullptr);
    return reader ? reader->size() : -1;
}

}  // namespace

TEST_F(DeskLogin, AnRTMPLoginWithItsInitialMessagesConnects) {
    for (const char* transport : {"RTMP", "rtmp", "Rtmp"}) {
        kwire::LoginAnswer answer;
        answer.userKind = 20;  // a trader, whose permissions are the "TP_" properties
        answer.sessionParameters = {{"TransportProvider", transport}};
        answer.initMessages = {{"3", kRtmpConfig}, {"139", kRtmpInstruments}};
        server->setLoginAnswer(answer);
        session->login("trader", "secret", url.c_str(), "Demo");
        ASSERT_TRUE(listener.waitForLast("status 3")) << transport;

        // The RTMP factories are handed out.
        const auto requests = RefPtr<IZelRequestFactory>::adopt(session->getRequestFactory());
        ASSERT_NE(requests, nullptr);
        EXPECT_NE(RefPtr<IZelRequest>::adopt(requests->createRefreshTableRequest(Offers)), nullptr);
        EXPECT_EQ(requests->createRefreshTableRequest(Accounts), nullptr);
        EXPECT_EQ(offerRowsOfARefresh(session), 1) << transport;
        // The permission defaults and the symbol subscription reached the checker.
        const auto rules = RefPtr<IZelLoginRules>::adopt(session->getLoginRules());
        ASSERT_NE(rules, nullptr);
        const auto checker = RefPtr<IZelPermissionChecker>::adopt(rules->getPermissionChecker());
        EXPECT_EQ(checker->canChangeOfferSubscription(nullptr), PermissionEnabled);

        session->logout();
        ASSERT_TRUE(listener.waitForLast("status 0")) << transport;
    }
    // Anything else is MOX.
    answerWith(allInitialMessages(), "RTMPX");
    session->login("trader", "secret", url.c_str(), "Demo");
    EXPECT_TRUE(listener.waitForLast("status 3"));
}

TEST_F(DeskLogin, AnRTMPLoginAsksForItsStateAndConnectsOnThePushedSystemConfiguration) {
    answerWith({}, "RTMP");
    std::vector<std::string> asked;
    std::size_t handled = 0;  // requests whose handling (and answer) is complete
    std::mutex askedLock;
    std::condition_variable askedChanged;
    server->setMessageHandler([&](kwire::ScriptedConnection& connection, const IMessage& request) {
        // Runs on the login thread, after the connection has counted the request as received.
        struct Handled {
            std::size_t& count;
            std::mutex& lock;
            std::condition_variable& changed;
            ~Handled() {
                {
                    std::lock_guard<std::mutex> guard(lock);
                    ++count;
                }
                changed.notify_all();
            }
        } done{handled, askedLock, askedChanged};
        const char* text = request.getString(IFixDefs::FLDTAG_TEXT);
        if (text == nullptr) {
            return;
        }
        const std::string element(text);
        {
            std::lock_guard<std::mutex> lock(askedLock);
            asked.push_back(element.substr(0, element.find(' ')));
        }
        if (element.rfind("<SessionInitMsg ", 0) == 0) {
            // Only mentions the configuration: not taken for it.
            connection.push(*xmlMessage(IFixDefs::MSGTYPE_VRAXXMLMESSAGE,
                                        "<News text=\"SysConfigMsg follows\"><SysConfigMsg/></News>"));
        } else if (element.rfind("<SubscrList ", 0) == 0) {
            const std::size_t at = element.find("RequestId=\"") + 11;
            const std::string id = element.substr(at, element.find('"', at) - at);
            connection.push(*xmlMessage(IFixDefs::MSGTYPE_VRAXRTMPRESPONSE, kRtmpInstruments, id));
        }
    });
    session->login("trader", "secret", url.c_str(), "Demo");
    auto connection = server->waitForConnection(0);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(connection->waitForReceived(2));
    {
        // Received is counted before the handler runs: wait until both were handled and answered.
        std::unique_lock<std::mutex> lock(askedLock);
        ASSERT_TRUE(askedChanged.wait_for(lock, kwire::kDefaultWait, [&] { return handled >= 2; }));
    }
    connection->waitDelivered();
    {
        std::lock_guard<std::mutex> lock(askedLock);
        EXPECT_EQ(asked, (std::vector<std::string>{"<SessionInitMsg", "<SubscrList"}));
    }
    EXPECT_EQ(listener.journal(), (Journal{"status 1"}));

    connection->push(*xmlMessage(IFixDefs::MSGTYPE_VRAXXMLMESSAGE, kRtmpConfig));
    ASSERT_TRUE(listener.waitForLast("status 3"));
    EXPECT_EQ(listener.journal(), (Journal{"status 1", "status 3"}));
    EXPECT_EQ(offerRowsOfARefresh(session), 1);
}

TEST_F(DeskLogin, PushedUpdatesReachTheLiveTablesOnceConnected) {
    answerWith(allInitialMessages());
    static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
    session->login("trader", "secret", url.c_str(), "Demo");
    ASSERT_TRUE(listener.waitForLast("status 3"));
    auto connection = server->waitForConnection(0);
    ASSERT_NE(connection, nullptr);

    // A pushed offer line replaces the row; its instrument still comes from the instruments.
    const std::string update = "H;01022012101600;\nOFFER;U;" +
                               desk_test::line({{0, "1"}, {4, "01022012101600"}, {5, "1.3001"},
                                                {6, "1.3003"}},
                                               18) +
                               "\n" + "ACCT;U;" +
                               desk_test::line({{0, "A-1"}, {4, "9876.5"}, {5, "12.5"}, {7, "A-1"},
                                                {34, "Y"}},
                                               46) +
                               "\n";
    connection->push(*wire::push(update));
    connection->waitDelivered();

    IZelTableManager* manager = static_cast<CZelSession*>(session)->getTableManager();
    ASSERT_NE(manager, nullptr);
    auto* offers = static_cast<IZelOffersTable*>(manager->getTable(Offers));
    ASSERT_NE(offers, nullptr);
    IZelOfferTableRow* offer = nullptr;
    ASSERT_TRUE(offers->findRow("1", offer));
    EXPECT_DOUBLE_EQ(offer->getBid(), 1.3001);
    EXPECT_DOUBLE_EQ(offer->getAsk(), 1.3003);
    EXPECT_STREQ(offer->getInstrument(), "EUR/USD");
    offer->release();
    offers->release();
    auto* accounts = static_cast<IZelAccountsTable*>(manager->getTable(Accounts));
    IZelAccountTableRow* account = nullptr;
    ASSERT_TRUE(accounts->findRow("A-1", account));
    EXPECT_DOUBLE_EQ(account->getBalance(), 9876.5);
    EXPECT_DOUBLE_EQ(account->getUsedMargin(), 12.5);
    account->release();
    accounts->release();
    manager->release();
    // 2 January 2012 10:16:00, the update's time stamp.
    EXPECT_NEAR(session->getServerTime(), 40910.0 + (10.0 * 60 + 16) / 1440.0, 1e-6);
}

// The permission answers that depend on the market status follow it for the whole login: a
// pushed instrument update closes EUR/USD, and the instruments reloaded at a reconnection open
// it again.
TEST_F(DeskLogin, PermissionsFollowTheMarketStatusThroughPushesAndReconnections) {
    kwire::LoginAnswer answer;
    answer.sessionParameters = {{"TransportProvider", "MOX"}};
    answer.initMessages = allInitialMessages();
    answer.userKind = 20;  // a trader, whose answers follow the instruments
    server->setLoginAnswer(answer);
    session->login("trader", "secret", url.c_str(), "Demo");
    ASSERT_TRUE(listener.waitForLast("status 3"));
    auto connection = server->waitForConnection(0);
    ASSERT_NE(connection, nullptr);
    IZelLoginRules* rules = session->getLoginRules();
    ASSERT_NE(rules, nullptr);
    const auto checker = RefPtr<IZelPermissionChecker>::adopt(rules->getPermissionChecker());
    const auto settings = RefPtr<IZelTradingSettingsProvider>::adopt(rules->getTradingSettingsProvider());
    rules->release();
    EXPECT_EQ(checker->canCreateMarketOpenOrder("EUR/USD"), PermissionEnabled);
    EXPECT_EQ(settings->getMarketStatus("EUR/USD"), MarketOpen);

    // An instrument update with every other field unchanged ("#", the server's marker).
    std::map<int, std::string> closed;
    for (int column = 0; column < 41; ++column) {
        closed[column] = "#";
    }
    closed[0] = "1";
    closed[23] = "S1";
    closed[33] = "C";
    connection->push(*wire::push("H;01022012101600;\nINSTRMT;U;" + desk_test::line(closed, 41) + "\n"));
    ASSERT_TRUE(connection->waitDelivered());
    EXPECT_EQ(settings->getMarketStatus("EUR/USD"), MarketClosed);
    EXPECT_EQ(checker->canCreateMarketOpenOrder("EUR/USD"), PermissionDisabled);
    EXPECT_EQ(checker->canCreateMarketOpenOrder("USD/JPY"), PermissionEnabled);

    // The reconnection reloads the instruments the server has now: EUR/USD open, USD/JPY closed.
    std::string reloaded = desk_test::instruments();
    const std::size_t yen = reloaded.find("USD/JPY");
    ASSERT_NE(yen, std::string::npos);
    const std::size_t status = reloaded.find(";O;", yen);
    ASSERT_NE(status, std::string::npos);
    reloaded[status + 1] = 'C';
    connection->link()->setInitMessage("139", reloaded);
    connection->connectionLost();
    connection->loggedInAgain();
    ASSERT_TRUE(connection->waitDelivered());
    ASSERT_TRUE(listener.waitForLast("status 3"));
    EXPECT_EQ(settings->getMarketStatus("EUR/USD"), MarketOpen);
    EXPECT_EQ(checker->canCreateMarketOpenOrder("EUR/USD"), PermissionEnabled);
    EXPECT_EQ(settings->getMarketStatus("USD/JPY"), MarketClosed);
    EXPECT_EQ(checker->canCreateMarketOpenOrder("USD/JPY"), PermissionDisabled);
    session->logout();
    ASSERT_TRUE(listener.waitForLast("status 0"));
}

// The connection is lost while the login thread is still building the login (here: sending the
// initial requests): the loss waits for the build, then tears it down; no Connected is reported
// and the session can log in again at once.
TEST_F(DeskLogin, ALossWhileTheLoginIsStillBuildingWaitsForItAndEndsDisconnected) {
    answerWith({});
    std::mutex gateLock;
    std::condition_variable gateChanged;
    bool entered = false;
    bool open = false;
    server->setMessageHandler([&](kwire::ScriptedConnection&, const IMessage&) {
        std::unique_lock<std::mutex> lock(gateLock);
        if (!entered) {
            entered = true;
            gateChanged.notify_all();
            gateChanged.wait(lock, [&] { return open; });
        }
    });
    session->login("trader", "secret", url.c_str(), "Demo");
    auto connection = server->waitForConnection(0);
    ASSERT_NE(connection, nullptr);
    {
        std::unique_lock<std::mutex> lock(gateLock);
        ASSERT_TRUE(gateChanged.wait_for(lock, std::chrono::seconds(10), [&] { return entered; }));
    }
    // Reported on the session's delivery thread while the login thread waits in the server.
    connection->expired();
    ASSERT_TRUE(listener.waitForLast("status 6"));
    // The loss waits for the login's build: no Disconnected while the build is held up.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(listener.journal().back(), "status 6");
    {
        std::lock_guard<std::mutex> lock(gateLock);
        open = true;
    }
    gateChanged.notify_all();
    ASSERT_TRUE(listener.waitForLast("status 0"));
    EXPECT_EQ(listener.journal(), (Journal{"status 1", "status 6", "status 0"}));
    EXPECT_EQ(session->getRequestFactory(), nullptr);

    server->setMessageHandler(nullptr);
    answerWith(allInitialMessages());
    session->login("trader", "secret", url.c_str(), "Demo");
    EXPECT_TRUE(listener.waitForLast("status 3"));
}

namespace {

// Records the answers to requests: "completed <id>" or "failed <id>: <text>".
class AnswerListener : public IZelResponseListener {
public:
    int addRef() override { return 2; }
    int release() override { return 1; }
    void onRequestCompleted(const char* requestID, IZelResponse* /*response*/) override {
        add(std::string("completed ") + requestID);
    }
    void onRequestFailed(const char* requestID, const char* error) override {
        add(std::string("failed ") + requestID + ": " + error);
    }
    void onTablesUpdates(IZelResponse* /*data*/) override {}

    // The first answer; empty when none came within the deadline.
    std::string waitForAnswer() {
        std::unique_lock<std::mutex> lock(m_lock);
        m_changed.wait_for(lock, kwire::kDefaultWait, [&] { return !m_answers.empty(); });
        return m_answers.empty() ? std::string() : m_answers.front();
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_answers.clear();
    }

private:
    void add(std::string answer) {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_answers.push_back(std::move(answer));
        }
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_answers;
};

// The value of attribute name in an RTMP request's element text.
std::string attributeOf(const char* text, const std::string& name) {
    const std::string element = text != nullptr ? text : "";
    const std::size_t at = element.find(name + "=\"");
    if (at == std::string::npos) {
        return std::string();
    }
    const std::size_t begin = at + name.size() + 2;
    return element.substr(begin, element.find('"', begin) - begin);
}

}  // namespace

// A price history asked of an RTMP server comes back in a form this library does not read (the
// object reply of the "amf3" format, or a text reply, for which RTMP has no reader): the request
// fails with a text saying so, instead of waiting for ever or completing with nothing to read.
TEST_F(DeskLogin, AnRTMPPriceHistoryReplyFailsItsRequestAsAFormatNotRead) {
    kwire::LoginAnswer answer;
    answer.userKind = 20;
    answer.sessionParameters = {{"TransportProvider", "RTMP"}};
    answer.initMessages = {{"3", kRtmpConfig}, {"139", kRtmpInstruments}};
    server->setLoginAnswer(answer);
    std::atomic<bool> asObject{true};
    server->setMessageHandler([&](kwire::ScriptedConnection& connection, const IMessage& request) {
        const char* text = request.getString(IFixDefs::FLDTAG_TEXT);
        if (text == nullptr || std::strncmp(text, "<GetPriceHistory ", 17) != 0) {
            return;
        }
        const std::string id = attributeOf(text, "RequestId");
        connection.push(*xmlMessage(asObject ? IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE
                                             : IFixDefs::MSGTYPE_VRAXRTMPRESPONSE,
                                    "<Bars/>", id));
    });
    AnswerListener answers;
    session->subscribeResponse(&answers);
    session->login("trader", "secret", url.c_str(), "Demo");
    ASSERT_TRUE(listener.waitForLast("status 3"));

    const auto requests = RefPtr<IZelRequestFactory>::adopt(session->getRequestFactory());
    ASSERT_NE(requests, nullptr);
    const auto frames = RefPtr<IZelTimeframeCollection>::adopt(requests->getTimeFrameCollection());
    const auto frame = RefPtr<IZelTimeframe>::adopt(frames->get("H1"));
    ASSERT_NE(frame, nullptr);
    for (const bool object : {true, false}) {
        asObject = object;
        answers.clear();
        const auto history = RefPtr<IZelRequest>::adopt(
            requests->createMarketDataSnapshotRequestInstrument("EUR/USD", frame.get(), 10));
        ASSERT_NE(history, nullptr);
        session->sendRequest(history.get());
        EXPECT_EQ(answers.waitForAnswer(),
                  std::string("failed ") + history->getRequestID() +
                      ": The server answered in a format that this library does not read.")
            << (object ? "object reply" : "text reply");
    }
    // The logout waits for the deliveries still holding the listener.
    session->logout();
    ASSERT_TRUE(listener.waitForLast("status 0"));
    session->unsubscribeResponse(&answers);
}

namespace {

// The count of references to object now.
int referencesOf(IAddRef* object) {
    object->addRef();
    return object->release();
}

}  // namespace

// A refresh whose answer never comes, because the connection is lost first: its table is told
// that the refresh failed, and the listener that waited for the answer lets the table go, instead
// of staying among the session's listeners (one more for each loss) with the detached table.
TEST_F(DeskLogin, ARefreshCutShortByALostConnectionLetsItsTableGo) {
    answerWith(allInitialMessages());
    static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
    for (int round = 0; round < 2; ++round) {
        session->login("trader", "secret", url.c_str(), "Demo");
        ASSERT_TRUE(listener.waitForLast("status 3"));
        const auto manager =
            RefPtr<IZelTableManager>::adopt(static_cast<CZelSession*>(session)->getTableManager());
        ASSERT_NE(manager, nullptr);
        const auto offers = RefPtr<IZelTable>::adopt(manager->getTable(Offers));
        // Not refreshed: shows what the end of the login itself does to a table's references.
        const auto accounts = RefPtr<IZelTable>::adopt(manager->getTable(Accounts));
        ASSERT_NE(offers, nullptr);
        ASSERT_NE(accounts, nullptr);
        const int held = referencesOf(offers.get());
        const int heldAccounts = referencesOf(accounts.get());
        offers->refresh();  // the server does not answer it
        EXPECT_EQ(offers->getStatus(), Refreshing);
        EXPECT_EQ(referencesOf(offers.get()), held + 1);  // the waiting listener's

        const auto connection = server->waitForConnection(static_cast<std::size_t>(round));
        ASSERT_NE(connection, nullptr);
        connection->expired();
        ASSERT_TRUE(listener.waitForLast("status 0"));
        EXPECT_EQ(offers->getStatus(), Failed) << "round " << round;
        EXPECT_EQ(referencesOf(offers.get()) - held, referencesOf(accounts.get()) - heldAccounts)
            << "round " << round;
    }
}

// Listeners still subscribed when the application releases its session are released with it.
TEST(DeskLists, ListenersStillSubscribedAreReleasedWithTheSession) {
    JournalStatusListener status;
    CallJournal calls;
    JournalResponseListener responses(calls, "app");
    IZelSession* session = CZelTransport::createSession();
    session->subscribeSessionStatus(&status);
    session->subscribeResponse(&responses);
    EXPECT_EQ(status.refs(), 1);
    EXPECT_EQ(responses.refs(), 1);
    session->release();
    EXPECT_EQ(status.refs(), 0);
    EXPECT_EQ(responses.refs(), 0);
}

// Texts that the server builds from the login's secrets (its password, its PIN, the session id
// it gave) reach the application with each of them replaced by "***": a reject of a request
// once connected, and a reject of an initial request that fails the login.
TEST(DeskSecrets, FailureTextsNeverCarryTheLoginsSecrets) {
    const std::string url = "test://desk-secrets/" + std::string(::testing::UnitTest::GetInstance()
                                                                     ->current_test_info()
                                                                     ->name());
    auto server = kwire::ScriptedServer::create(url);
    server->addTradingSession(TradingSessionDesc("VRAX", "R1", "Real", "real", true));
    kwire::LoginAnswer answer;
    answer.sessionID = "S-77-secret";
    answer.sessionParameters = {{"TransportProvider", "MOX"}};
    answer.initMessages = allInitialMessages();
    server->setLoginAnswer(answer);
    server->setMessageHandler([](kwire::ScriptedConnection& connection, const IMessage& request) {
        const char* id = request.getString(IFixDefs::FLDTAG_TESTREQID);
        if (id != nullptr) {
            connection.push(*wire::reject(id, "session S-77-secret, password pw-secret, PIN 4711"));
        }
    });
    JournalStatusListener status;
    AnswerListener answers;
    IZelSession* session = CZelTransport::createSession();
    status.onStatus = [&](IZelSessionStatus::ZelSessionStatus s) {
        if (s == IZelSessionStatus::TradingSessionRequested) {
            session->setTradingSession("R1", "4711");
        }
    };
    session->subscribeSessionStatus(&status);
    session->subscribeResponse(&answers);
    session->login("trader-1", "pw-secret", url.c_str(), "Demo");
    ASSERT_TRUE(status.waitForLast("status 3"));
    const auto requests = RefPtr<IZelRequestFactory>::adopt(session->getRequestFactory());
    const auto refresh = RefPtr<IZelRequest>::adopt(requests->createRefreshTableRequest(Offers));
    ASSERT_NE(refresh, nullptr);
    session->sendRequest(refresh.get());
    EXPECT_EQ(answers.waitForAnswer(), std::string("failed ") + refresh->getRequestID() +
                                           ": session ***, password ***, PIN ***");
    session->logout();
    ASSERT_TRUE(status.waitForLast("status 0"));

    // The initial requests are asked for, and rejected.
    answer.initMessages = {{"3", desk_test::properties()}};
    server->setLoginAnswer(answer);
    const std::size_t before = status.journal().size();
    session->login("trader-1", "pw-secret", url.c_str(), "Demo");
    ASSERT_TRUE(status.waitForEntries(before + 4));
    const Journal journal = status.journal();
    EXPECT_EQ(Journal(journal.begin() + static_cast<long>(before), journal.end()),
              (Journal{"status 1", "status 2", "failed: session ***, password ***, PIN ***",
                       "status 0"}));
    session->unsubscribeResponse(&answers);
    session->unsubscribeSessionStatus(&status);
    session->release();
    kwire::unregisterServer(url);
}
