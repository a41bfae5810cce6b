#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SimClient.h"
#include "protocol/MessageBuilder.h"
#include "protocol/mox/AccountPropertiessParser.h"
#include "protocol/mox/InstrumentsParser.h"
#include "protocol/mox/MoxRequestFactory.h"
#include "protocol/mox/TableParsers.h"
#include "protocol/mox/TimeUtils.h"
#include "session/base/RefPtr.h"
#include "session/requests/BaseRequest.h"
#include "session/requests/ValueMap.h"
#include "session/responses/ParserSinks.h"
#include "simserver/PriceGenerator.h"

// The simulated server as a client meets it: the login through a kwire user session, the initial
// messages and the refresh replies read by the library's own MOX parsers, the pushed updates,
// order commands, and what it makes of requests it cannot serve.

namespace {

using sim_test::Client;
using sim_test::Lines;
using sim_test::Received;
using velqor::sim::SimulatedServer;
using velqor::sim::SimulatorSettings;
using velqor2::mox::TableRowList;

// Routes the lines of a pushed update to the table parsers by tag, as the client's update
// processing does (field c of a line is column c - 2), and records each line's tag and type.
class UpdateRouter final : public ITokenizerCallback {
public:
    explicit UpdateRouter(OfferRowFactory& factory)
        : offers(&offerRows, &factory, nullptr, NoTables),
          accounts(&accountRows, nullptr, NoTables),
          orders(&orderRows, nullptr, NoTables),
          trades(&tradeRows, nullptr, NoTables),
          closedTrades(&closedRows, nullptr, NoTables) {
        m_parsers = {{"OFFER", &offers}, {"ACCT", &accounts}, {"ORDER", &orders},
                     {"TRADE", &trades}, {"CLSDTRADE", &closedTrades}};
    }
    void parse(const std::string& text) { CResultSetTokenizer(text.c_str()).tokenize(this); }

    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override {}
    bool onLineBegin(int) override {
        m_current = nullptr;
        m_tag.clear();
        m_type.clear();
        return true;
    }
    bool onNextField(int line, int field, const char* text) override {
        if (line == 0) {
            if (field == 1) {
                serverTime = TimeUtils::parseVRAXMoxMessageTimeStamp(text).getSerial();
            }
            return true;
        }
        if (field == 0) {
            m_tag = text;
            const auto found = m_parsers.find(m_tag);
            m_current = found != m_parsers.end() ? found->second : nullptr;
            if (m_current) {
                m_current->onLineBegin(line);
            }
        } else if (field == 1) {
            m_type = text;
        } else if (m_current) {
            return m_current->onNextField(line, field - 2, text);
        }
        return true;
    }
    bool onLineEnd(int line) override {
        if (line > 0) {
            kinds.push_back(m_tag + " " + m_type);
            if (m_current) {
                m_current->onLineEnd(line);
            }
        }
        return true;
    }
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    TableRowList<OfferRow> offerRows;
    TableRowList<AccountRow> accountRows;
    TableRowList<OrderRow> orderRows;
    TableRowList<TradeRow> tradeRows;
    TableRowList<ClosedTradeRow> closedRows;
    OffersParser offers;
    AccountsParser accounts;
    OrdersParser orders;
    TradesParser trades;
    ClosedTradesParser closedTrades;
    std::vector<std::string> kinds;  // "TAG T" per line
    double serverTime = 0;

private:
    std::map<std::string, ITokenizerCallback*> m_parsers;
    ITokenizerCallback* m_current = nullptr;
    std::string m_tag;
    std::string m_type;
};

class SimServer : public ::testing::Test {
protected:
    void SetUp() override {
        settings.url = sim_test::testUrl("sim://tests/");
        settings.priceInterval = std::chrono::milliseconds(0);  // prices move when a test says
        server = SimulatedServer::create(settings);
    }
    void TearDown() override {
        server->unregister();
        server.reset();
    }

    // A client logged in to the demo trading session with the login's extra commands.
    std::unique_ptr<Client> loggedIn(const std::string& extra = sim_test::kLoginExtra) {
        auto client = std::make_unique<Client>(settings.url, settings.user, settings.password);
        EXPECT_EQ(client->login("D1", extra), 1);
        return client;
    }

    // The instruments the server describes, in a table as the client keeps them.
    RefPtr<InstrumentsTable> instrumentsOf(const std::string& text) {
        auto table = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
        InstrumentsParser parser(table.get(), nullptr, NoTables);
        CResultSetTokenizer(text.c_str()).tokenize(&parser);
        return table;
    }

    // Sends the request the client's factory built (reference handed over) and gives the answer.
    std::optional<Received> send(Client& client, IZelRequest* request) {
        auto held = RefPtr<IZelRequest>::adopt(request);
        auto* base = dynamic_cast<BaseRequest*>(held.get());
        if (base == nullptr) {
            ADD_FAILURE() << "no request built";
            return std::nullopt;
        }
        return client.request(IMessageBuilder::create(base, client.session.get()));
    }

    RefPtr<ValueMap> map(const std::vector<std::pair<ZelRequestParamsEnum, std::string>>& texts,
                         int amount = 0) {
        auto values = RefPtr<ValueMap>::adopt(new ValueMap());
        for (const auto& [key, text] : texts) {
            values->setString(key, text.c_str());
        }
        if (amount != 0) {
            values->setInt(Amount, amount);
        }
        return values;
    }

    SimulatorSettings settings;
    std::shared_ptr<SimulatedServer> server;
};

// --- login ------------------------------------------------------------------------------------

TEST_F(SimServer, TheStationOffersTwoTradingSessionsAndItsVersion) {
    Client client(settings.url, "demo", "demo");
    ASSERT_EQ(client.session->loadStationDescriptor(), 1);
    EXPECT_STREQ(client.session->getStationProperty("version"), "1.0.0");
    std::vector<std::string> offered;
    for (TradingSessionDesc** d = client.session->getTradingSessionDescs(); d && *d; ++d) {
        offered.push_back(std::string((*d)->getSubID()) + ((*d)->pinRequired() ? " pin" : ""));
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"D1", "P1 pin"}));
}

TEST_F(SimServer, LoginChecksTheCredentialsAndThePin) {
    struct Case {
        const char* user;
        const char* password;
        const char* subID;
        std::string extra;
        int result;
    };
    const std::string extra = sim_test::kLoginExtra;
    const std::vector<Case> cases = {
        {"demo", "demo", "D1", extra, 1},
        {"demo", "wrong", "D1", extra, 0},
        {"demo", "", "D1", extra, 0},
        {"someone", "demo", "D1", extra, 0},
        {"demo", "demox", "D1", extra, 0},
        {"demo", "demo", "P1", extra + ";PIN=1234", 1},
        {"demo", "demo", "P1", "PIN=1234", 1},
        {"demo", "demo", "P1", extra + ";PIN=4321", 0},
        {"demo", "demo", "P1", extra + ";PIN=", 0},
        {"demo", "demo", "P1", extra, 0},
        {"demo", "demo", "X9", extra, 0},  // not offered: nothing selected
    };
    for (const Case& c : cases) {
        Client client(settings.url, c.user, c.password);
        EXPECT_EQ(client.login(c.subID, c.extra), c.result)
            << c.user << "/" << c.password << " " << c.subID << " " << c.extra;
    }
}

TEST_F(SimServer, TheCredentialsAreSettings) {
    settings.url += "/own";
    settings.user = "alice";
    settings.password = "pw-secret-77";
    settings.pin = "9911";
    auto own = SimulatedServer::create(settings);
    EXPECT_EQ(Client(settings.url, "alice", "pw-secret-77").login("D1", ""), 1);
    EXPECT_EQ(Client(settings.url, "demo", "demo").login("D1", ""), 0);
    EXPECT_EQ(Client(settings.url, "alice", "pw-secret-77").login("P1", "PIN=9911"), 1);
    EXPECT_EQ(Client(settings.url, "alice", "pw-secret-77").login("P1", "PIN=1234"), 0);
    own->unregister();
}

// --- initial messages -------------------------------------------------------------------------

TEST_F(SimServer, LoginDeliversTheSessionParametersAndTheRequestedInitialMessages) {
    auto client = loggedIn();
    IUserSession& session = *client->session;
    EXPECT_STREQ(session.getSessionParameter("TransportProvider"), "MOX");
    EXPECT_EQ(session.getTraderID(), settings.traderID);
    EXPECT_EQ(session.getUserKind(), 20);
    for (const char* command : {"3", "139", "138", "9", "5"}) {
        ASSERT_NE(session.getInitMessage(command), nullptr) << command;
        EXPECT_EQ(session.getInitMessage(command)[0], '0') << command;
    }
    EXPECT_EQ(session.getInitMessage("46"), nullptr);

    auto plain = loggedIn("");
    EXPECT_EQ(plain->session->getInitMessage("3"), nullptr);
    auto some = loggedIn("EXTRA=139,x,3");
    EXPECT_NE(some->session->getInitMessage("139"), nullptr);
    EXPECT_NE(some->session->getInitMessage("3"), nullptr);
    EXPECT_EQ(some->session->getInitMessage("9"), nullptr);
}

TEST_F(SimServer, SystemPropertiesCarryTheMarkerCurrencyUnitTimeZoneAndPermissions) {
    auto client = loggedIn();
    const auto properties = Lines(client->session->getInitMessage("3")).properties();
    EXPECT_EQ(properties.at("NON_CHANGED_VALUE"), "!=");
    EXPECT_EQ(properties.at("BASE_CRNCY"), "USD");
    EXPECT_EQ(properties.at("BASE_UNIT_SIZE"), "1000");
    EXPECT_EQ(properties.at("SERVER_TIME_UTC"), "UTC");
    EXPECT_EQ(properties.count("BASE_TIME_ZONE"), 1u);
    EXPECT_EQ(properties.at("TP_88"), "Y");  // market orders
    EXPECT_EQ(properties.at("TP_86"), "Y");  // entry orders
    EXPECT_EQ(properties.at("TP_98"), "N");  // quotes
    EXPECT_EQ(properties.at("OCO_DISABLED"), "Y");           // order groups are not served
    EXPECT_EQ(properties.at("NET_QTY_ORDR_DISABLED"), "Y");  // nor net-quantity orders
    EXPECT_EQ(properties.count("TRAILING_DYNAMIC"), 0u);     // nor trailing
    EXPECT_EQ(properties.count("TRAILING_FLUCTUATE"), 0u);
}

TEST_F(SimServer, InstrumentsAndMarginsFillTheClientsTables) {
    auto client = loggedIn();
    RefPtr<InstrumentsTable> instruments = instrumentsOf(client->session->getInitMessage("139"));
    ASSERT_EQ(instruments->size(), 5u);
    struct Expected {
        const char* symbol;
        int digits;
        double pointSize;
    };
    for (const Expected& e : {Expected{"EUR/USD", 5, 0.0001}, Expected{"USD/JPY", 3, 0.01},
                              Expected{"GBP/USD", 5, 0.0001}}) {
        auto instrument = instruments->findByInstrument(e.symbol);
        ASSERT_NE(instrument, nullptr) << e.symbol;
        EXPECT_EQ(instrument->Digits, e.digits) << e.symbol;
        EXPECT_DOUBLE_EQ(instrument->PointSize, e.pointSize) << e.symbol;
        EXPECT_EQ(instrument->ContractCurrency, std::string(e.symbol).substr(0, 3));
        EXPECT_EQ(instrument->BaseUnitSize, 1000);
        EXPECT_EQ(instrument->TradingStatus, "O");
        EXPECT_FALSE(instrument->PriceStream.empty());
        EXPECT_EQ(instrument->InvalidFields, 0u);
    }

    auto margins = RefPtr<AccountsPropertiesTable>::adopt(new AccountsPropertiesTable());
    AccountPropertiessParser parser(margins.get(), nullptr, NoTables);
    CResultSetTokenizer(client->session->getInitMessage("138")).tokenize(&parser);
    auto accounts = TableRowList<AccountRow>();
    AccountsParser accountsParser(&accounts, nullptr, NoTables);
    CResultSetTokenizer(client->session->getInitMessage("5")).tokenize(&accountsParser);
    ASSERT_GE(accounts.size(), 1u);
    const std::string profile = accounts.at(0)->record()->LevarageProfileID.str();
    for (const char* offer : {"1", "2", "3", "4", "5"}) {
        auto margin = margins->find(profile.c_str(), offer);
        ASSERT_NE(margin, nullptr) << offer;
        EXPECT_GT(margin->Margin1, 0) << offer;
    }
}

TEST_F(SimServer, OffersAndAccountsParseIntoRows) {
    auto client = loggedIn();
    RefPtr<InstrumentsTable> instruments = instrumentsOf(client->session->getInitMessage("139"));
    OfferRowFactory factory(instruments.get());
    TableRowList<OfferRow> offers;
    OffersParser offersParser(&offers, &factory, nullptr, NoTables);
    CResultSetTokenizer(client->session->getInitMessage("9")).tokenize(&offersParser);
    ASSERT_EQ(offers.size(), 5u);  // every offer has its instrument
    for (size_t i = 0; i < offers.size(); ++i) {
        const Offer& offer = *offers.at(i)->record();
        EXPECT_GT(offer.Bid, 0) << offer.OfferID;
        EXPECT_LT(offer.Bid, offer.Ask) << offer.OfferID;
        EXPECT_LE(offer.Low, offer.High) << offer.OfferID;
        EXPECT_GT(offer.Time, 0) << offer.OfferID;
        EXPECT_FALSE(offer.QuoteID.empty());
        EXPECT_EQ(offer.BidTradable, "T");
    }
    EXPECT_EQ(offers.at(0)->record()->Instrument, "EUR/USD");
    EXPECT_EQ(offers.at(0)->record()->Digits, 5);

    TableRowList<AccountRow> accounts;
    AccountsParser accountsParser(&accounts, nullptr, NoTables);
    CResultSetTokenizer(client->session->getInitMessage("5")).tokenize(&accountsParser);
    ASSERT_EQ(accounts.size(), 2u);
    const Account& first = *accounts.at(0)->record();
    EXPECT_EQ(first.AccountID, "1001");
    EXPECT_DOUBLE_EQ(first.Balance, 50000.0);
    EXPECT_DOUBLE_EQ(first.UsedMargin, 0.0);
    EXPECT_EQ(first.BaseUnitSize, 1000);
    EXPECT_TRUE(first.MaintenanceFlag);
}

// --- refresh requests -------------------------------------------------------------------------

TEST_F(SimServer, EveryTableRefreshOfTheClientsFactoryIsAnswered) {
    auto client = loggedIn();
    auto factory = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(client->session.get()));
    RefPtr<InstrumentsTable> instruments = instrumentsOf(client->session->getInitMessage("139"));
    OfferRowFactory offerRows(instruments.get());

    const std::map<ZelTable, size_t> expectedRows = {{Offers, 5}, {Accounts, 2},     {Orders, 0},
                                                     {Trades, 0}, {ClosedTrades, 0}, {Messages, 1}};
    for (const auto& [table, rows] : expectedRows) {
        const std::optional<Received> answer = send(*client, factory->createRefreshTableRequest(table));
        ASSERT_TRUE(answer) << table;
        ASSERT_EQ(answer->type, IFixDefs::MSGTYPE_VRAXRESPONSE) << table;
        ASSERT_EQ(answer->text.substr(0, 2), "0;") << table;
        size_t parsed = 0;
        switch (table) {
            case Offers: {
                TableRowList<OfferRow> list;
                OffersParser p(&list, &offerRows, nullptr, NoTables);
                CResultSetTokenizer(answer->text.c_str()).tokenize(&p);
                parsed = list.size();
                break;
            }
            case Accounts: {
                TableRowList<AccountRow> list;
                AccountsParser p(&list, nullptr, NoTables);
                CResultSetTokenizer(answer->text.c_str()).tokenize(&p);
                parsed = list.size();
                break;
            }
            case Messages: {
                TableRowList<MessageRow> list;
                MessagesParserWithDecoding p(&list, nullptr, NoTables);
                CResultSetTokenizer(answer->text.c_str()).tokenize(&p);
                parsed = list.size();
                if (parsed == 1) {
                    EXPECT_EQ(list.at(0)->record()->Subject, "Welcome");
                    EXPECT_FALSE(list.at(0)->record()->Text.empty());
                    EXPECT_GT(list.at(0)->record()->Time, 0);
                }
                break;
            }
            default: parsed = Lines(answer->text).lines.size() - 1; break;
        }
        EXPECT_EQ(parsed, rows) << table;
    }
    for (ZelTable table : {Orders, Trades, ClosedTrades}) {
        const std::optional<Received> answer =
            send(*client, factory->createRefreshTableRequestByAccount(table, "1002"));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->text, "0;\n") << table;
    }
}

// --- pushed updates ---------------------------------------------------------------------------

TEST_F(SimServer, PriceStepsPushWellFormedOfferUpdates) {
    auto client = loggedIn();
    auto other = loggedIn("");
    EXPECT_EQ(server->clientCount(), 2u);
    RefPtr<InstrumentsTable> instruments = instrumentsOf(client->session->getInitMessage("139"));
    OfferRowFactory factory(instruments.get());

    server->publishPrices();
    server->publishPrices();
    ASSERT_TRUE(client->inbox.waitForUpdates(2));
    ASSERT_TRUE(other->inbox.waitForUpdates(2));
    const std::vector<std::string> updates = client->inbox.updates();
    EXPECT_EQ(updates, other->inbox.updates());
    for (const std::string& update : updates) {
        UpdateRouter router(factory);
        router.parse(update);
        EXPECT_GT(router.serverTime, 0) << update;
        EXPECT_EQ(router.kinds, std::vector<std::string>(5, "OFFER U"));
        ASSERT_EQ(router.offerRows.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            const Offer& offer = *router.offerRows.at(i)->record();
            EXPECT_LT(offer.Bid, offer.Ask);
            EXPECT_LE(offer.Low, offer.Bid);
            EXPECT_GE(offer.High, offer.Bid);
        }
    }
    EXPECT_EQ(server->publishedSteps(), 2u);
}

TEST_F(SimServer, EqualSeedsWalkEqualPrices) {
    velqor::sim::PriceGenerator a(velqor::sim::defaultPairs(), 7);
    velqor::sim::PriceGenerator b(velqor::sim::defaultPairs(), 7);
    velqor::sim::PriceGenerator c(velqor::sim::defaultPairs(), 8);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        a.step();
        b.step();
        c.step();
        for (size_t p = 0; p < a.quotes().size(); ++p) {
            ASSERT_EQ(a.quotes()[p].bidTicks, b.quotes()[p].bidTicks);
            EXPECT_EQ(a.quotes()[p].askTicks - a.quotes()[p].bidTicks, a.pairs()[p].spreadTicks);
            EXPECT_GT(a.quotes()[p].bidTicks, 0);
            differs = differs || a.quotes()[p].bidTicks != c.quotes()[p].bidTicks;
        }
    }
    EXPECT_TRUE(differs);
}

// --- orders -----------------------------------------------------------------------------------

TEST_F(SimServer, AnOrderRoundTrip) {
    auto client = loggedIn();
    auto factory = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(client->session.get()));
    RefPtr<InstrumentsTable> instruments = instrumentsOf(client->session->getInitMessage("139"));
    OfferRowFactory offerRows(instruments.get());
    auto lastUpdate = [&](size_t count) {
        EXPECT_TRUE(client->inbox.waitForUpdates(count));
        return client->inbox.updates().back();
    };
    const std::string ask =
        Lines(client->session->getInitMessage("9")).at(1, 6);  // EUR/USD, raw ask

    // A market order opens a trade at the current ask.
    auto market = map({{Command, "CreateOrder"}, {OrderType, "OM"}, {OfferID, "1"},
                       {AccountID, "1001"}, {BuySell, "B"}, {CustomID, "my-order"}},
                      10000);
    std::optional<Received> answer = send(*client, factory->createOrderRequest(market.get()));
    ASSERT_TRUE(answer) << factory->getLastError();
    const Lines reply(answer->text);
    ASSERT_EQ(reply.at(0, 0), "0");
    const std::string orderID = reply.at(1, 0);
    EXPECT_FALSE(orderID.empty());
    EXPECT_EQ(reply.at(1, 1), "N");
    {
        UpdateRouter router(offerRows);
        router.parse(lastUpdate(1));
        EXPECT_EQ(router.kinds,
                  (std::vector<std::string>{"ORDER I", "ORDER D", "TRADE I", "ACCT U"}));
        ASSERT_EQ(router.tradeRows.size(), 1u);
        const Trade& trade = *router.tradeRows.at(0)->record();
        EXPECT_EQ(trade.OpenOrderID, orderID);
        EXPECT_EQ(trade.OpenOrderRequestTXT, "my-order");
        EXPECT_EQ(trade.AccountID, "1001");
        EXPECT_EQ(trade.BuySell, "B");
        EXPECT_EQ(trade.Amount, 10000);
        EXPECT_DOUBLE_EQ(trade.OpenRate, std::stod(ask));
        ASSERT_EQ(router.accountRows.size(), 1u);
        EXPECT_GT(router.accountRows.at(0)->record()->UsedMargin, 0);
    }
    const std::vector<std::string> trades = server->broker().tradeIDs();
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(Lines(send(*client, factory->createRefreshTableRequest(Trades))->text).lines.size(), 2u);

    // An entry order waits as an order row, and deleting it removes it.
    auto entry = map({{Command, "CreateOrder"}, {OrderType, "LE"}, {OfferID, "2"},
                      {AccountID, "1002"}, {BuySell, "S"}, {Rate, "199.5"}},
                     2000);
    answer = send(*client, factory->createOrderRequest(entry.get()));
    ASSERT_TRUE(answer) << factory->getLastError();
    const std::string entryID = Lines(answer->text).at(1, 0);
    {
        UpdateRouter router(offerRows);
        router.parse(lastUpdate(2));
        EXPECT_EQ(router.kinds, std::vector<std::string>{"ORDER I"});
        ASSERT_EQ(router.orderRows.size(), 1u);
        const Order& order = *router.orderRows.at(0)->record();
        EXPECT_EQ(order.OrderID, entryID);
        EXPECT_EQ(order.Type, "LE");
        EXPECT_EQ(order.Status, "W");
        EXPECT_DOUBLE_EQ(order.Rate, 199.5);
        EXPECT_EQ(order.Amount, 2000);
    }
    {
        TableRowList<OrderRow> list;
        OrdersParser p(&list, nullptr, NoTables);
        const std::string text = send(*client, factory->createRefreshTableRequestByAccount(Orders, "1002"))->text;
        CResultSetTokenizer(text.c_str()).tokenize(&p);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list.at(0)->record()->OrderID, entryID);
    }
    auto remove = map({{Command, "DeleteOrder"}, {OrderID, entryID}, {AccountID, "1002"}});
    answer = send(*client, factory->createOrderRequest(remove.get()));
    ASSERT_TRUE(answer) << factory->getLastError();
    EXPECT_EQ(answer->text.substr(0, 2), "0;");
    {
        UpdateRouter router(offerRows);
        router.parse(lastUpdate(3));
        EXPECT_EQ(router.kinds, std::vector<std::string>{"ORDER D"});
    }
    EXPECT_TRUE(server->broker().orderIDs().empty());

    // Closing the trade moves it to the closed trades and books its profit.
    server->publishPrices();
    lastUpdate(4);
    auto closeOrder = map({{Command, "CreateOrder"}, {OrderType, "CM"}, {OfferID, "1"},
                           {AccountID, "1001"}, {TradeID, trades[0]}, {BuySell, "S"}},
                          10000);
    answer = send(*client, factory->createOrderRequest(closeOrder.get()));
    ASSERT_TRUE(answer) << factory->getLastError();
    EXPECT_EQ(Lines(answer->text).at(0, 0), "0");
    {
        UpdateRouter router(offerRows);
        router.parse(lastUpdate(5));
        EXPECT_EQ(router.kinds, (std::vector<std::string>{"ORDER I", "ORDER D", "TRADE D",
                                                          "CLSDTRADE I", "ACCT U"}));
        ASSERT_EQ(router.closedRows.size(), 1u);
        const ClosedTrade& closed = *router.closedRows.at(0)->record();
        EXPECT_EQ(closed.TradeID, trades[0]);
        EXPECT_EQ(closed.Amount, 10000);
        EXPECT_GT(closed.CloseTime, 0);
        EXPECT_NEAR(closed.GrossPL, (closed.CloseRate - closed.OpenRate) * 10000, 0.006);
        ASSERT_EQ(router.accountRows.size(), 1u);
        EXPECT_NEAR(router.accountRows.at(0)->record()->Balance, 50000 + closed.GrossPL, 0.006);
        EXPECT_DOUBLE_EQ(router.accountRows.at(0)->record()->UsedMargin, 0);
    }
    EXPECT_TRUE(server->broker().tradeIDs().empty());
    EXPECT_EQ(Lines(send(*client, factory->createRefreshTableRequest(ClosedTrades))->text).lines.size(), 2u);
}

TEST_F(SimServer, AnEntryOrderFillsWhenThePriceReachesIt) {
    SimulatorSettings quiet = settings;
    velqor::sim::Broker broker(quiet);
    const Lines offers(broker.offers());
    const double ask = std::stod(offers.at(1, 6));
    // A buy limit above the ask fills at the next step.
    auto result = broker.execute(34,
                                 {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "1001"},
                                  {"BuySell", "B"}, {"Quantity", "1000"},
                                  {"Rate", std::to_string(ask + 0.01)}, {"Side", "-1"}},
                                 "R-1");
    ASSERT_EQ(result.kind, velqor::sim::CommandResult::Reply);
    ASSERT_EQ(broker.orderIDs().size(), 1u);
    const std::string update = broker.step();
    EXPECT_TRUE(broker.orderIDs().empty());
    ASSERT_EQ(broker.tradeIDs().size(), 1u);
    EXPECT_NE(update.find("ORDER;D;"), std::string::npos);
    EXPECT_NE(update.find("TRADE;I;"), std::string::npos);
}

TEST_F(SimServer, APartialCloseKeepsTheRestOpenAndAFullCloseTakesTheTradesStops) {
    velqor::sim::Broker broker(settings);
    using Params = velqor::sim::CommandParams;
    const Params open = {{"Stage", "O"}, {"OfferID", "2"}, {"AcctID", "1001"},
                         {"BuySell", "S"}, {"Quantity", "3000"}};
    ASSERT_EQ(Lines(broker.execute(34, open, "R-1").text).at(0, 0), "0");
    ASSERT_EQ(broker.tradeIDs().size(), 1u);
    const std::string trade = broker.tradeIDs()[0];
    auto closing = [&](const char* quantity) {
        return Params{{"Stage", "C"}, {"OfferID", "2"}, {"AcctID", "1001"}, {"TradeID", trade},
                      {"BuySell", "B"}, {"Quantity", quantity}};
    };
    EXPECT_EQ(broker.execute(34, closing("4000"), "R-2").text.substr(0, 2), "1;");

    auto partial = broker.execute(34, closing("1000"), "R-3");
    EXPECT_NE(partial.update.find("TRADE;U;" + trade + ";"), std::string::npos);
    EXPECT_EQ(broker.tradeIDs(), std::vector<std::string>{trade});
    const Lines closedPart(broker.closedTrades());
    ASSERT_EQ(closedPart.lines.size(), 2u);
    EXPECT_NE(closedPart.at(1, 0), trade);    // the closed part has an id of its own
    EXPECT_EQ(closedPart.at(1, 35), trade);   // and names the trade that remains
    EXPECT_EQ(closedPart.at(1, 17), "1000");
    EXPECT_EQ(Lines(broker.trades()).at(1, 13), "2000");

    // A stop on the trade (buying back above the market) is an order row of the trade.
    Params stop = closing("2000");
    stop.push_back({"Rate", "999.5"});
    stop.push_back({"Side", "1"});
    const std::string stopID = Lines(broker.execute(34, stop, "R-4").text).at(1, 0);
    const Lines orders(broker.orders());
    ASSERT_EQ(orders.lines.size(), 2u);
    EXPECT_EQ(orders.at(1, 32), "S");
    EXPECT_EQ(orders.at(1, 9), trade);

    auto full = broker.execute(34, closing("2000"), "R-5");
    EXPECT_NE(full.update.find("TRADE;D;" + trade + ";"), std::string::npos);
    EXPECT_NE(full.update.find("ORDER;D;" + stopID + ";"), std::string::npos);
    EXPECT_TRUE(broker.tradeIDs().empty());
    EXPECT_TRUE(broker.orderIDs().empty());
    EXPECT_EQ(Lines(broker.closedTrades()).lines.size(), 3u);
}

// --- what cannot be served --------------------------------------------------------------------

TEST_F(SimServer, MalformedAndUnknownRequestsAreAnsweredWithoutHarm) {
    auto client = loggedIn();
    struct Case {
        const char* name;
        std::string command;
        std::vector<std::pair<std::string, std::string>> params;
        const char* expectedType;
        const char* textStart;  // of the reply text (responses) or "" for rejects
    };
    const std::vector<Case> cases = {
        {"unknown command", "999", {}, IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"command no number", "abc", {}, IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"empty command", "", {}, IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"order without params", "34", {}, IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"order bad quantity", "34",
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "1001"}, {"BuySell", "B"}, {"Quantity", "-5"}},
         IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"order huge quantity", "34",
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "1001"}, {"BuySell", "B"}, {"Quantity", "1e300"}},
         IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"entry without rate", "34",
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "1001"}, {"BuySell", "B"}, {"Quantity", "1000"},
          {"Side", "1"}},
         IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"entry with an absurd rate", "34",
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "1001"}, {"BuySell", "B"}, {"Quantity", "1000"},
          {"Side", "1"}, {"Rate", "1e300"}},
         IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"unknown offer", "34",
         {{"Stage", "O"}, {"OfferID", "77"}, {"AcctID", "1001"}, {"BuySell", "B"}, {"Quantity", "1000"}},
         IFixDefs::MSGTYPE_VRAXRESPONSE, "1;"},
        {"unknown account", "34",
         {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "9"}, {"BuySell", "B"}, {"Quantity", "1000"}},
         IFixDefs::MSGTYPE_VRAXRESPONSE, "1;"},
        {"close of no trade", "34",
         {{"Stage", "C"}, {"OfferID", "1"}, {"AcctID", "1001"}, {"BuySell", "S"}, {"Quantity", "1000"},
          {"TradeID", "123"}},
         IFixDefs::MSGTYPE_VRAXRESPONSE, "1;"},
        {"delete of no order", "19", {{"OrderID", "5"}}, IFixDefs::MSGTYPE_VRAXRESPONSE, "1;"},
        {"delete without id", "19", {}, IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"trades of no account", "44", {}, IFixDefs::MSGTYPE_VRAXREQUESTREJECT, ""},
        {"trades of unknown account", "44", {{"AcctID", "x"}}, IFixDefs::MSGTYPE_VRAXRESPONSE, "1;"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string id = "RQ-" + std::to_string(++n);
        const std::optional<Received> answer = client->request(sim_test::moxRequest(id, c.command, c.params));
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->type, c.expectedType) << c.name;
        EXPECT_FALSE(answer->text.empty()) << c.name;
        EXPECT_EQ(answer->text.substr(0, std::string(c.textStart).size()), c.textStart) << c.name;
    }

    // Other message types: a reject, and a market-data reject for a request that asks for nothing.
    kwire::OwnedMessage other(kwire::messageFactory()->createMessage("client", IFixDefs::MSGTYPE_TRADINGSESSIONSTATUSREQUEST));
    other->setString(IFixDefs::FLDTAG_TESTREQID, "RQ-other");
    std::optional<Received> answer = client->request(other.release());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, IFixDefs::MSGTYPE_VRAXREQUESTREJECT);
    kwire::OwnedMessage history(kwire::messageFactory()->createMessage("client", IFixDefs::MSGTYPE_MARKETDATAREQUEST));
    history->setString(IFixDefs::FLDTAG_MDREQID, "MD-1");
    answer = client->request(history.release());
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->type, IFixDefs::MSGTYPE_MARKETDATAREQUESTREJECT);

    // Nothing changed, and the server still answers.
    EXPECT_TRUE(server->broker().orderIDs().empty());
    EXPECT_TRUE(server->broker().tradeIDs().empty());
    answer = client->request(sim_test::moxRequest("RQ-last", "5"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(Lines(answer->text).lines.size(), 3u);
}

// What the book does not serve is refused with a reject that names it, as the client's own
// request factory writes it; amounts keep the limits the instruments advertise.
TEST_F(SimServer, OrdersItDoesNotServeAreRefusedWithTheirReason) {
    auto client = loggedIn();
    auto factory = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(client->session.get()));
    using Texts = std::vector<std::pair<ZelRequestParamsEnum, std::string>>;
    auto order = [](const char* type, Texts extra) {
        Texts texts = {{Command, "CreateOrder"}, {OrderType, type}, {OfferID, "1"},
                       {AccountID, "1001"}, {BuySell, "B"}};
        texts.insert(texts.end(), extra.begin(), extra.end());
        return texts;
    };
    const char* const reject = IFixDefs::MSGTYPE_VRAXREQUESTREJECT;
    const char* const response = IFixDefs::MSGTYPE_VRAXRESPONSE;
    struct Case {
        const char* name;
        Texts texts;
        int amount;
        const char* type;
        const char* text;  // the start of the reject text, or what the failure reply holds
    };
    const std::vector<Case> cases = {
        {"stop with the open", order("OM", {{RateStop, "1.0"}}), 1000, reject,
         "A stop or limit with the order that opens or closes a position is not served"},
        {"limit with the open", order("OM", {{RateLimit, "2.0"}}), 1000, reject,
         "A stop or limit with the order"},
        {"pegged stop with the open", order("OM", {{PegTypeStop, "M"}, {PegOffsetStop, "10"}}),
         1000, reject, "Pegged orders are not served"},
        {"trailing stop entry", order("SE", {{Rate, "2.0"}, {TrailStep, "10"}}), 1000, reject,
         "Trailing orders are not served"},
        {"entry joining a group", order("LE", {{Rate, "0.5"}, {ContingencyGroupType, "1"}}), 1000,
         reject, "Order groups (OCO, OTO and contingency groups) are not served"},
        {"open at a rate", order("O", {{Rate, "1.1"}}), 1000, reject,
         "Orders at a requested rate (O, C) are not served"},
        {"open within a range", order("OR", {{RateMin, "1.0"}, {RateMax, "1.2"}}), 1000, reject,
         "Orders within a rate range (OR, CR) are not served"},
        {"net close",
         {{Command, "CreateOrder"}, {OrderType, "CM"}, {OfferID, "1"}, {AccountID, "1001"},
          {BuySell, "S"}, {NetQuantity, "Y"}},
         0, reject, "Net-quantity orders are not served"},
        {"edit to a peg",
         {{Command, "EditOrder"}, {OrderID, "1"}, {AccountID, "1001"}, {PegType, "M"},
          {PegOffset, "5"}},
         0, reject, "Pegged orders are not served"},
        {"take out of a group",
         {{Command, "RemoveFromContingencyGroup"}, {OrderID, "1"}, {AccountID, "1001"}}, 0,
         reject, "Order groups (OCO, OTO and contingency groups) are not served"},
        {"amount off the base unit", order("OM", {}), 1234, response,
         "The amount 1234 is not allowed: amounts are whole multiples of the base unit size "
         "1000, from 1000 to 50000000."},
        {"amount below the minimum", order("OM", {}), 500, response, "The amount 500 is not allowed"},
        {"entry amount off the base unit", order("LE", {{Rate, "0.5"}}), 1500, response,
         "The amount 1500 is not allowed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto values = map(c.texts, c.amount);
        IZelRequest* request = factory->createOrderRequest(values.get());
        ASSERT_NE(request, nullptr) << factory->getLastError();
        const std::optional<Received> answer = send(*client, request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->type, c.type);
        if (c.type == reject) {
            EXPECT_EQ(answer->text.substr(0, std::strlen(c.text)), c.text) << answer->text;
        } else {
            EXPECT_EQ(answer->text.substr(0, 2), "1;");
            EXPECT_NE(answer->text.find(c.text), std::string::npos) << answer->text;
        }
    }
    EXPECT_TRUE(server->broker().orderIDs().empty());
    EXPECT_TRUE(server->broker().tradeIDs().empty());

    // The smallest amount the instruments allow is served.
    auto smallest = map(order("OM", {}), 1000);
    const std::optional<Received> filled = send(*client, factory->createOrderRequest(smallest.get()));
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->text.substr(0, 2), "0;");
    EXPECT_EQ(server->broker().tradeIDs().size(), 1u);
}

// A batch (an order group's legs, or orders sent together) is refused member by member, under
// the ids the client waits on.
TEST_F(SimServer, BatchesAreRefusedForEachMember) {
    auto client = loggedIn();
    auto factory = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(client->session.get()));
    auto leg = [&](const char* rate) {
        return map({{Command, "CreateOrder"}, {OrderType, "LE"}, {OfferID, "1"},
                    {AccountID, "1001"}, {BuySell, "B"}, {Rate, rate}},
                   1000);
    };
    struct Case {
        const char* command;
        const char* text;
    };
    for (const Case& c : {Case{"CreateOCO", "Order groups (OCO, OTO and contingency groups) are not served"},
                          Case{"CreateOTO", "Order groups (OCO, OTO and contingency groups) are not served"},
                          Case{"CreateOrder", "Batches of requests are not served"}}) {
        SCOPED_TRACE(c.command);
        auto group = map({{Command, c.command}});
        auto first = leg("0.5");
        auto second = leg("0.6");
        group->appendChild(first.get());
        group->appendChild(second.get());
        auto request = RefPtr<IZelRequest>::adopt(factory->createOrderRequest(group.get()));
        ASSERT_TRUE(request) << factory->getLastError();
        ASSERT_EQ(request->getChildrenCount(), 2);
        auto* base = dynamic_cast<BaseRequest*>(request.get());
        ASSERT_NE(base, nullptr);
        kwire::OwnedMessage message(IMessageBuilder::create(base, client->session.get()));
        ASSERT_TRUE(message);
        EXPECT_STREQ(message->getMessageType(), IFixDefs::MSGTYPE_VRAXREQUESTBATCH);
        client->session->sendMessage(message.get());
        for (int i = 0; i < 2; ++i) {
            auto child = RefPtr<IZelRequest>::adopt(request->getChildRequest(i));
            const std::optional<Received> answer = client->inbox.answerTo(child->getRequestID());
            ASSERT_TRUE(answer) << i;
            EXPECT_EQ(answer->type, IFixDefs::MSGTYPE_VRAXREQUESTREJECT);
            EXPECT_EQ(answer->text.substr(0, std::strlen(c.text)), c.text) << answer->text;
        }
    }
    EXPECT_TRUE(server->broker().orderIDs().empty());
}

TEST_F(SimServer, ClientTextsCannotBreakTheRowsTheyAreWrittenInto) {
    auto client = loggedIn();
    const std::optional<Received> answer = client->request(sim_test::moxRequest(
        "RQ-text", "34",
        {{"Stage", "O"}, {"OfferID", "1"}, {"AcctID", "1001"}, {"BuySell", "B"},
         {"Quantity", "1000"}, {"QTXT", "a;b\nORDER;I;x\r"}}));
    ASSERT_TRUE(answer);
    ASSERT_TRUE(client->inbox.waitForUpdates(1));
    const std::string refresh = client->request(sim_test::moxRequest("RQ-trades", "10"))->text;
    TableRowList<TradeRow> trades;
    TradesParser parser(&trades, nullptr, NoTables);
    CResultSetTokenizer(refresh.c_str()).tokenize(&parser);
    ASSERT_EQ(trades.size(), 1u);
    EXPECT_EQ(trades.at(0)->record()->OpenOrderRequestTXT, "a b ORDER I x ");
    EXPECT_EQ(trades.at(0)->record()->AccountID, "1001");
    EXPECT_EQ(trades.at(0)->record()->Amount, 1000);
}

}  // namespace
