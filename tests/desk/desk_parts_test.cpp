#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "DeskFixtures.h"
#include "protocol/ProtocolProviderFactory.h"
#include "protocol/mox/MoxProtocolProvider.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "session/base/RefPtr.h"
#include "session/requests/RequestFactoryBase.h"
#include "session/responses/Response.h"
#include "session/rules/LoginRules.h"
#include "session/rules/SystemProperties.h"
#include "session/rules/TradeDesk.h"
#include "tables/InstrumentsTable.h"
#include "tables/TablesManager.h"
#include "velqor2/Timeframes.h"

// The parts a login's trade desk is made of, each on its own: the protocol choice, the MOX
// provider filling a desk, the desk itself and the login rules.

TEST(ProtocolChoice, OnlyRtmpInAnyCaseNamesTheOtherProtocol) {
    const struct {
        const char* transport;
        bool rtmp;
    } cases[] = {{"RTMP", true}, {"rtmp", true}, {"RtMp", true}, {"", false},
                 {"RTMPX", false}, {"MOX", false}, {nullptr, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(ProtocolProviderFactory::isRtmp(c.transport), c.rtmp)
            << (c.transport != nullptr ? c.transport : "(null)");
    }
    // Without a user session (no parameter at all) the choice is MOX.
    std::unique_ptr<IProtocolProvider> provider(ProtocolProviderFactory::create(nullptr));
    ASSERT_NE(provider, nullptr);
    EXPECT_STREQ(provider->getNothingFieldValue(), "!=");
    auto first = RefPtr<RequestFactoryBase>::adopt(provider->getRequestFactory());
    auto second = RefPtr<RequestFactoryBase>::adopt(provider->getRequestFactory());
    EXPECT_EQ(first.get(), second.get());
    // The factories outlive the provider on their own references.
    provider.reset();
    IZelTimeframeCollection* frames = first->getTimeFrameCollection();
    ASSERT_NE(frames, nullptr);
    frames->release();
}

class MoxProviderFill : public ::testing::Test {
protected:
    void fill(std::vector<RequestCommand> commands, std::vector<std::string> texts) {
        std::vector<const char*> messages;
        for (const std::string& text : texts) {
            messages.push_back(text.c_str());
        }
        provider.initTradeDeskFromMessages(desk.get(), &commands, &messages);
    }

    MoxProtocolProvider provider{nullptr};
    RefPtr<TradeDesk> desk = RefPtr<TradeDesk>::adopt(new TradeDesk(20));
};

TEST_F(MoxProviderFill, PropertiesSetTheMarkerForEveryReaderAndTheManagersTexts) {
    // Command 7 is not an initial command: skipped, and the next command reads the next text.
    fill({CommandSystemProperties, CommandMessages, CommandInstruments, CommandMarginRequirements},
         {desk_test::properties("#"), "ignored", desk_test::instruments(), desk_test::margins()});
    EXPECT_STREQ(provider.getNothingFieldValue(), "#");
    auto readers = RefPtr<ResponseReaderFactory>::adopt(provider.getResponseReaderFactory());
    EXPECT_EQ(static_cast<MoxResponseReaderFactory*>(readers.get())->getNothingFieldValue(), "#");
    auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
    EXPECT_EQ(manager->getAccountCurrency(), "USD");
    EXPECT_EQ(manager->getBaseUnitSize(), "1000");
    auto table = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    EXPECT_EQ(table->size(), 2u);
    auto properties = RefPtr<SystemProperties>::adopt(desk->getSystemProperties());
    EXPECT_STREQ(properties->findProperty("BASE_TIME_ZONE"), "America/New_York");

    // A refill whose properties carry an empty marker keeps the one learned before.
    fill({CommandSystemProperties}, {desk_test::properties("")});
    EXPECT_STREQ(provider.getNothingFieldValue(), "#");
}

TEST_F(MoxProviderFill, AMessageListShorterThanTheCommandsEndsTheFill) {
    EXPECT_THROW(fill({CommandSystemProperties, CommandInstruments}, {desk_test::properties()}),
                 std::out_of_range);
    // An unknown command needs no text.
    EXPECT_NO_THROW(fill({CommandSystemProperties, CommandMessages}, {desk_test::properties()}));
}

TEST(MoxProvider, InitialCommandsAreAppended) {
    MoxProtocolProvider provider(nullptr);
    std::vector<RequestCommand> commands{CommandTrades};
    provider.getInitCommands(nullptr, &commands);
    EXPECT_EQ(commands, (std::vector<RequestCommand>{CommandTrades, CommandSystemProperties,
                                                     CommandInstruments,
                                                     CommandMarginRequirements}));
    // Without a user session no request can be built: none is appended.
    std::vector<IZelRequest*> requests;
    provider.getInitCommands(&requests, &commands);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(commands.size(), 7u);
}

TEST(TradeDesk, AnUnfilledDeskGoesCleanlyAndItsManagerOutlivesIt) {
    auto desk = RefPtr<TradeDesk>::adopt(new TradeDesk(22));
    auto properties = RefPtr<SystemProperties>::adopt(desk->getSystemProperties());
    EXPECT_EQ(properties->size(), 0);
    EXPECT_EQ(properties->findProperty("BASE_CRNCY"), nullptr);
    auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
    desk.reset();
    manager->setTableManagerMode(TablesOnly);
    IZelTable* offers = manager->getTable(Offers);
    ASSERT_NE(offers, nullptr);
    offers->release();
}

TEST(LoginRules, StoredRepliesAreHandedOutWithAReferenceEach) {
    auto rules = RefPtr<LoginRules>::adopt(new LoginRules());
    auto* accounts = new Response(AccountsRefresh, "");
    accounts->addRef();  // the test's own, beside the one handed to the rules
    rules->add(Accounts, accounts);
    rules->add(static_cast<ZelTable>(42), new Response(OffersRefresh, ""));  // not a table: dropped
    EXPECT_TRUE(rules->isTableLoadedByDefault(Accounts));
    EXPECT_FALSE(rules->isTableLoadedByDefault(Offers));
    EXPECT_FALSE(rules->isTableLoadedByDefault(static_cast<ZelTable>(42)));
    EXPECT_EQ(rules->getTableRefeshResponse(static_cast<ZelTable>(-1)), nullptr);
    EXPECT_EQ(rules->getSystemPropertiesResponse(), nullptr);

    IZelResponse* first = rules->getTableRefeshResponse(Accounts);
    IZelResponse* second = rules->getTableRefeshResponse(Accounts);
    EXPECT_EQ(first, accounts);
    EXPECT_EQ(accounts->addRef(), 5);  // test, rules, two getters, this one
    accounts->release();
    first->release();
    second->release();
    // Replacing the entry gives the old reply's reference back.
    rules->add(Accounts, new Response(AccountsRefresh, ""));
    EXPECT_EQ(accounts->addRef(), 2);
    accounts->release();
    accounts->release();
    EXPECT_EQ(LoginRulesFactory::getRefreshCommand(Summary), -1);
    EXPECT_EQ(LoginRulesFactory::getRefreshCommand(ClosedTrades), 67);
}
