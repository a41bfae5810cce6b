/*
 * Tests how the protocol provider is picked and how it fills a trade desk. ProviderSession logs a
 * user in to a scripted server, and the tests ask ProtocolProviderFactory for the provider that
 * fits that session. The tests that fill a desk need no session: they pass a list of commands and
 * a parallel list of messages, where the message at a position answers the command at the same
 * position, and then read the result back from the desk. Factories, readers and tables come back
 * as raw pointers that RefPtr::adopt takes over, so each reference is given up once.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/Owned.h"
#include "kwire/TradingSessionDesc.h"
#include "kwire/server/ScriptedServer.h"
#include "protocol/ProtocolProviderFactory.h"
#include "protocol/mox/MoxProtocolProvider.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "protocol/rtmp/RTMPProtocolProvider.h"
#include "protocol/rtmp/RTMPRequestFactory.h"
#include "protocol/rtmp/RTMPResponseReaderFactory.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/RTMPInitRequest.h"
#include "session/rules/PermissionChecker.h"
#include "session/rules/SystemProperties.h"
#include "session/rules/TradeDesk.h"
#include "tables/InstrumentsTable.h"
#include "tables/TablesManager.h"
#include "tests/rtmp/RTMPTestSupport.h"

// The RTMP protocol provider: its choice by the session's transport, its initial commands and
// requests, and the trade desk it fills from the system configuration and the instrument list.

namespace {

using rtmp_test::sysConfig;

// A logged-in user session of a scripted server whose "TransportProvider" is transport.
class ProviderSession {
public:
    // The order matters: the server is created and given its trading session and login answer
    // before openClientSession logs in, so the session starts with the transport already among its
    // parameters.
    explicit ProviderSession(const char* transport) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The URL joins the running test's name and the transport, so the sessions opened one
        // after another in a loop each get a server of their own. A null transport ends in "none"
        // and an empty one in nothing, which keeps those two apart as well.
        m_url = std::string("test://rtmp/") + info->name() + "/" + (transport ? transport : "none");
        m_server = kwire::ScriptedServer::create(m_url);
        m_server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
        kwire::LoginAnswer answer;
        answer.sessionID = "sid-rtmp-5K";
        // With null the login answer carries no "TransportProvider" at all. An empty string still
        // sends the parameter, with an empty value, so the two are different cases.
        if (transport != nullptr) {
            answer.sessionParameters = {{"TransportProvider", transport}};
        }
        m_server->setLoginAnswer(answer);
        m_session = m_server->openClientSession(0);
    }
    // The client session is let go first, while its server is still registered under the URL.
    ~ProviderSession() {
        m_session.reset();
        kwire::unregisterServer(m_url);
    }
    IUserSession* get() const { return m_session.get(); }

private:
    std::string m_url;
    std::shared_ptr<kwire::ScriptedServer> m_server;
    kwire::OwnedUserSession m_session;
};

// The name is matched whole and without regard to case. Each part the provider hands out is
// checked by its dynamic type, since the factory methods return only base types.
TEST(RTMPProviderChoice, RTMPInAnyCaseGetsTheRTMPProviderAnythingElseMOX) {
    for (const char* transport : {"RTMP", "rtmp", "Rtmp"}) {
        ProviderSession session(transport);
        ASSERT_NE(session.get(), nullptr);
        std::unique_ptr<IProtocolProvider> provider(ProtocolProviderFactory::create(session.get()));
        EXPECT_NE(dynamic_cast<RTMPProtocolProvider*>(provider.get()), nullptr) << transport;
        const auto requests = RefPtr<RequestFactoryBase>::adopt(provider->getRequestFactory());
        EXPECT_NE(dynamic_cast<RTMPRequestFactory*>(requests.get()), nullptr) << transport;
        const auto readers = RefPtr<ResponseReaderFactory>::adopt(provider->getResponseReaderFactory());
        EXPECT_NE(dynamic_cast<RTMPResponseReaderFactory*>(readers.get()), nullptr) << transport;
        EXPECT_STREQ(provider->getNothingFieldValue(), "!=");

        // The price reader factory is chosen from the transport name alone, without a session, and
        // has to agree with the provider's own choice.
        const auto price =
            RefPtr<ResponseReaderFactory>::adopt(ProtocolProviderFactory::createPriceResponseReader(transport));
        EXPECT_NE(dynamic_cast<RTMPResponseReaderFactory*>(price.get()), nullptr) << transport;
    }
    // "RTMPX" shows that a name which merely starts with RTMP does not count. An empty and an
    // absent transport fall back to MOX too.
    for (const char* transport : {"RTMPX", "MOX", "", static_cast<const char*>(nullptr)}) {
        ProviderSession session(transport);
        std::unique_ptr<IProtocolProvider> provider(ProtocolProviderFactory::create(session.get()));
        EXPECT_NE(dynamic_cast<MoxProtocolProvider*>(provider.get()), nullptr)
            << (transport ? transport : "none");
    }
    const auto price =
        RefPtr<ResponseReaderFactory>::adopt(ProtocolProviderFactory::createPriceResponseReader("RTMPX"));
    EXPECT_NE(dynamic_cast<MoxResponseReaderFactory*>(price.get()), nullptr);
}

TEST(RTMPProvider, InitCommandsAreSystemPropertiesAndInstrumentsRequestedByInitAndSubscrList) {
    // Taken before the block opens, so that the count after it can show that the session, the
    // provider and the requests gave back every request id they took.
    const int64_t liveIds = kwire::requestIdCounts().live;
    {
        ProviderSession session("RTMP");
        RTMPProtocolProvider provider(session.get());
        // Both lists are appended to, never cleared.
        std::vector<RequestCommand> commands{CommandAccounts};
        // The requests arrive as raw pointers that this test must release itself.
        std::vector<IZelRequest*> requests;
        provider.getInitCommands(&requests, &commands);
        EXPECT_EQ(commands, (std::vector<RequestCommand>{CommandAccounts, CommandSystemProperties,
                                                         CommandInstruments}));
        ASSERT_EQ(requests.size(), 2u);
        // The system properties are asked for by the init message, whose request id is empty. The
        // instrument list is a command request with an id of its own.
        auto* init = dynamic_cast<RTMPInitRequest*>(requests[0]);
        ASSERT_NE(init, nullptr);
        EXPECT_STREQ(init->getName(), "SessionInitMsg");
        EXPECT_STREQ(init->getRequestID(), "");
        auto* list = dynamic_cast<RTMPCommandRequest*>(requests[1]);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->getCommandID(), CommandInstruments);
        EXPECT_STREQ(list->getName(), "SubscrList");
        EXPECT_STRNE(list->getRequestID(), "");
        // Without these releases the requests would outlive the block, and an id still held by one
        // would spoil the comparison of live ids at the end.
        for (IZelRequest* request : requests) {
            request->release();
        }

        // Without a request list only the commands are given.
        std::vector<RequestCommand> only;
        provider.getInitCommands(nullptr, &only);
        EXPECT_EQ(only, (std::vector<RequestCommand>{CommandSystemProperties, CommandInstruments}));
    }
    EXPECT_EQ(kwire::requestIdCounts().live, liveIds);
}

// The properties of a desk filled from one system configuration, for a user of kind.
struct FilledDesk {
    RefPtr<TradeDesk> desk;
    RefPtr<SystemProperties> properties;
};

// Runs one system configuration through a provider that has no session. The messages list holds a
// pointer into config, which stays valid because config outlives the call.
FilledDesk fill(const std::string& config, UserKind kind = UserKindTrader) {
    FilledDesk filled;
    filled.desk = RefPtr<TradeDesk>::adopt(new TradeDesk(kind));
    RTMPProtocolProvider provider(nullptr);
    std::vector<RequestCommand> commands{CommandSystemProperties};
    std::vector<const char*> messages{config.c_str()};
    provider.initTradeDeskFromMessages(filled.desk.get(), &commands, &messages);
    // Read after the fill, so the properties include both what the server sent and the defaults
    // added to it.
    filled.properties = RefPtr<SystemProperties>::adopt(filled.desk->getSystemProperties());
    return filled;
}

// Gives "<absent>" for a missing property, so a test can tell it from one that is present with an
// empty value.
std::string property(const FilledDesk& filled, const char* name) {
    const char* value = filled.properties->findProperty(name);
    return value ? value : "<absent>";
}

TEST(RTMPProvider, PermissionDefaultsCompleteAConfigurationWithoutPermissions) {
    // One property that is no permission is sent, so every permission found afterwards is a
    // default. The final count is then 1 for BASE_CRNCY plus 29 plus 36, or 66, and a default
    // added twice would raise it.
    const FilledDesk filled = fill(sysConfig({{"BASE_CRNCY", "USD"}}));
    EXPECT_EQ(property(filled, "BASE_CRNCY"), "USD");
    const struct {
        const char* name;
        const char* value;
    } expected[] = {
        {"DP_81", "Y"}, {"DP_89", "N"}, {"TP_81", "N"}, {"CP_81", "N"}, {"DP_102", "Y"},
        {"DP_108", "N"}, {"TP_96", "N"}, {"CP_138", "N"}, {"DP_92", "Y"}, {"DP_159", "N"},
    };
    for (const auto& e : expected) {
        EXPECT_EQ(property(filled, e.name), e.value) << e.name;
    }
    // These codes get a default under "DP_" only. Under the other two prefixes they must stay
    // absent, not appear as "N".
    for (int code : {99, 103, 150, 151, 156, 157, 90, 159, 102, 93, 92}) {
        for (const char* prefix : {"TP_", "CP_"}) {
            const std::string name = prefix + std::to_string(code);
            EXPECT_EQ(property(filled, name.c_str()), "<absent>") << name;
        }
    }
    // One property per distinct code and prefix: 29 "DP_", and "TP_" and "CP_" for the 18
    // distinct codes of the first twenty entries.
    EXPECT_EQ(filled.properties->size(), 1 + 29 + 2 * 18);
}

TEST(RTMPProvider, ServerPropertiesAreNeverReplacedAndDuplicatesStay) {
    // TP_81 and DP_89 both default to "N", so sending "Y" shows that the server's value wins. X is
    // sent twice to show that repeated names are not merged.
    const FilledDesk filled =
        fill(sysConfig({{"TP_81", "Y"}, {"DP_89", "Y"}, {"X", "1"}, {"X", "2"}}));
    EXPECT_EQ(property(filled, "TP_81"), "Y");
    EXPECT_EQ(property(filled, "DP_89"), "Y");
    int tp81 = 0;
    int x = 0;
    // A lookup by name yields a single value and would hide a second entry, so the whole list is
    // walked and the names are counted. Each comparison adds 0 or 1.
    for (int i = 0; i < filled.properties->size(); ++i) {
        const char* value = nullptr;
        const std::string name = filled.properties->getProperty(i, value);
        tp81 += name == "TP_81";
        x += name == "X";
    }
    EXPECT_EQ(tp81, 1);
    EXPECT_EQ(x, 2);
}

TEST(RTMPProvider, BareAmpersandsArriveAsWrittenAndEntitiesAsTheirText) {
    // The results are those of escaping every ampersand before the parse: R&D becomes R&amp;D and
    // decodes back to R&D, while x&amp;y becomes x&amp;amp;y and decodes to x&amp;y.
    const FilledDesk filled = fill(sysConfig({{"A", "R&D"}, {"B", "x&amp;y"}}));
    EXPECT_EQ(property(filled, "A"), "R&D");
    EXPECT_EQ(property(filled, "B"), "x&amp;y");
}

TEST(RTMPProvider, MalformedConfigurationKeepsWhatCameBeforeAndStillGetsTheDefaults) {
    const struct {
        const char* what;
        std::string text;
        const char* first;  // the value of "A", or "<absent>"
    } cases[] = {
        {"cut short", "<SysConfigMsg><Prop name=\"A\" value=\"1\"/><Prop name=\"B\" val", "1"},
        {"bad nesting", "<SysConfigMsg><Prop name=\"A\" value=\"1\"/></Other>", "1"},
        {"not XML", "0\nA;1;\n", "<absent>"},
        {"empty", "", "<absent>"},
        {"a document type", "<!DOCTYPE x [<!ENTITY e \"boom\">]><SysConfigMsg><Prop name=\"A\" "
                            "value=\"&e;\"/></SysConfigMsg>",
         "<absent>"},
        {"a Prop without value", "<SysConfigMsg><Prop name=\"A\"/><Prop value=\"2\"/></SysConfigMsg>",
         "<absent>"},
    };
    // Three things hold in every case: A has a value only if its Prop was read before the failure,
    // B never appears, and the defaults are added even when nothing could be read.
    for (const auto& c : cases) {
        const FilledDesk filled = fill(c.text);
        EXPECT_EQ(property(filled, "A"), c.first) << c.what;
        EXPECT_EQ(property(filled, "B"), "<absent>") << c.what;
        EXPECT_EQ(property(filled, "DP_81"), "Y") << c.what;
    }
}

TEST(RTMPProvider, OfferSubscriptionFollowsTheSymbolSubscriptionProperty) {
    // Only a single Y, in either case, enables the subscription. "YES", an empty value and an
    // absent property all leave it disabled.
    const struct {
        const char* value;  // null: absent
        int expected;
    } cases[] = {{"Y", PermissionEnabled},  {"y", PermissionEnabled}, {"YES", PermissionDisabled},
                 {"N", PermissionDisabled}, {"", PermissionDisabled}, {nullptr, PermissionDisabled}};
    for (const auto& c : cases) {
        // TP_89 is "Y" in every case, so the outcomes can differ only through the symbol
        // subscription property.
        std::vector<std::pair<std::string, std::string>> props{{"TP_89", "Y"}};
        if (c.value != nullptr) {
            props.emplace_back("RTMP_SYMBOL_SUBSCR_ENABLED", c.value);
        }
        const FilledDesk filled = fill(sysConfig(props));
        const auto checker = RefPtr<PermissionChecker>::adopt(filled.desk->getPermissionChecker());
        checker->init(nullptr);
        EXPECT_EQ(checker->canChangeOfferSubscription(nullptr), c.expected)
            << (c.value ? c.value : "absent");
    }
}

TEST(RTMPProvider, TheInstrumentListFillsTheInstrumentsTable) {
    auto desk = RefPtr<TradeDesk>::adopt(new TradeDesk(UserKindTrader));
    RTMPProtocolProvider provider(nullptr);
    const std::string config = sysConfig({});
    // Commands other than 3 and 139 are skipped, whatever their message.
    std::vector<RequestCommand> commands{CommandInstruments, CommandAccounts, CommandSystemProperties};
    // The garbage stands at the position of CommandAccounts and must never be parsed. The
    // instruments come before the configuration here, so the fill does not depend on the
    // configuration being first.
    std::vector<const char*> messages{rtmp_test::instrumentsXml(), "garbage", config.c_str()};
    provider.initTradeDeskFromMessages(desk.get(), &commands, &messages);
    const auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
    const auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    EXPECT_EQ(instruments->size(), 2u);
    const auto eurusd = instruments->find("1");
    ASSERT_NE(eurusd, nullptr);
    EXPECT_EQ(eurusd->Symbol, "EUR/USD");
    EXPECT_EQ(eurusd->Digits, 5);
    EXPECT_DOUBLE_EQ(eurusd->BuyAdj, 0.0002);
}

TEST(RTMPProvider, AMessageListShorterThanTheCommandsEndsWithOutOfRange) {
    auto desk = RefPtr<TradeDesk>::adopt(new TradeDesk(UserKindTrader));
    RTMPProtocolProvider provider(nullptr);
    // Two commands share one message. The first is handled normally, and the exception comes when
    // the second looks for its message, so the desk keeps A=1 from the first.
    std::vector<RequestCommand> commands{CommandSystemProperties, CommandInstruments};
    const std::string config = sysConfig({{"A", "1"}});
    std::vector<const char*> messages{config.c_str()};
    EXPECT_THROW(provider.initTradeDeskFromMessages(desk.get(), &commands, &messages),
                 std::out_of_range);
    // What came before the missing message was read.
    EXPECT_STREQ(RefPtr<SystemProperties>::adopt(desk->getSystemProperties())->findProperty("A"), "1");
}

// The prefix and the code are joined into the name, as in "TP_" and 81 giving "TP_81". That one
// exists and keeps its "Y", while "CP_81" is missing and is appended with "N".
TEST(RTMPProvider, DisablePropertyAddsOnlyAnAbsentProperty) {
    PropertiesResponseReader reader;
    reader.add("TP_81", "Y");
    RTMPProtocolProvider::disableProperty(&reader, "TP_", 81);
    RTMPProtocolProvider::disableProperty(&reader, "CP_", 81);
    EXPECT_EQ(rtmp_test::pairsOf(reader), (std::vector<std::string>{"TP_81=Y", "CP_81=N"}));
}

}  // namespace
