/*
 * Checks the trading limits, distances, market status, trailing steps and margins that
 * TradingSettingsProvider derives from instruments, accounts and server properties. A test builds
 * a session with login, which fills the tables, creates the provider and normally calls init, and
 * then asks the provider by instrument name and account. Margin rows are added after login, so the
 * provider has to find them at the time of the call. Expected values sit in case tables, with a
 * fresh session for every case because the properties differ.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "PermissionsFixtures.h"
#include "session/rules/TradingSettingsProvider.h"
#include "tables/AccountsPropertiesTable.h"

namespace {

using namespace permissions_test;

// Members are destroyed in reverse order, so the provider goes before the properties and the
// tables manager it was built from. Keep the manager first and the settings last.
struct Login {
    RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(new TablesManager());
    RefPtr<SystemProperties> properties;
    RefPtr<TradingSettingsProvider> settings;
};

// Kind 20 is a trader and 24 a dealer. Passing false for initialised leaves init uncalled, which
// shows the values the provider has before it reads the properties.
Login login(std::initializer_list<InstrumentSpec> instruments, const Pairs& properties = {},
            UserKind kind = 20, bool initialised = true) {
    Login result;
    for (const InstrumentSpec& spec : instruments) {
        addInstrument(*result.manager, spec);
    }
    result.properties = makeProperties(properties);
    result.settings = RefPtr<TradingSettingsProvider>::adopt(
        new TradingSettingsProvider(result.manager.get(), result.properties.get(), kind));
    if (initialised) {
        result.settings->init();
    }
    return result;
}

// Adds one margin row, found later by the account's leverage profile together with the
// instrument's offer id. Both must match, or the provider reports zero margins.
void addMargins(TablesManager& manager, const char* profile, const char* offer, double m1,
                double m2, double m3) {
    auto record = std::make_unique<AccountProperties>();
    record->LevarageProfileID = profile;
    record->OfferID = offer;
    record->Margin1 = m1;
    record->Margin2 = m2;
    record->Margin3 = m3;
    // The table reference is adopted by a temporary and so released at the end of the statement,
    // while the record passes to the table.
    RefPtr<AccountsPropertiesTable>::adopt(manager.getAccountsProperties())->add(std::move(record));
}

// Makes EUR/USD with offer id "1", the id that addMargins must be given for its row to apply. Type
// 1 is a contract instrument, whose sizes depend on the account; type 2 is not.
InstrumentSpec instrument(int type, int baseUnitSize, int minQuantity = 0, int maxQuantity = 0) {
    InstrumentSpec spec{"1", "EUR/USD", ""};
    spec.instrumentType = type;
    spec.baseUnitSize = baseUnitSize;
    spec.minQuantity = minQuantity;
    spec.maxQuantity = maxQuantity;
    return spec;
}

TEST(TradingSettingsProvider, QuantitiesAndBaseUnitSize) {
    struct Case {
        InstrumentSpec instrument;
        // No value means that a null account is passed, which differs from an account that sets no
        // sizes of its own.
        std::optional<AccountSpec> account;
        Pairs properties;
        int baseUnitSize;
        int minQuantity;
        int maxQuantity;
    };
    const AccountSpec plain{};
    // This account has its own base unit size of 10000 and no maximum; the next one has no size
    // but a maximum of 300000. Zero stands for not set.
    const AccountSpec big{"A-1", "Y", 10000, 0};
    const AccountSpec limited{"A-1", "Y", 0, 300000};
    // The minimum is rounded to the nearest multiple of the unit size, halves upwards, and is at
    // least one unit: with size 100, 250 gives 300 and 249 gives 200; with size 10000, 500 gives
    // 10000. For contract instruments the account's size comes first, so 10000 wins over a
    // BASE_UNIT_SIZE of 50000. Without one, the property of 10000 replaces the instrument's 1000,
    // but a property of 10 does not. The maximum is not rounded: 5000 stays 5000 even with a unit
    // of 10000.
    const Case cases[] = {
        // Not a contract instrument: its own size, 1 when it has none; no account needed.
        {instrument(2, 0), std::nullopt, {}, 1, 1, 0},
        {instrument(2, 100, 250, 9000), std::nullopt, {}, 100, 300, 9000},
        {instrument(2, 100, 249, 9000), plain, {}, 100, 200, 9000},
        // Contract instruments need an account.
        {instrument(1, 1000, 0, 5000), std::nullopt, {}, 0, 0, 0},
        {instrument(1, 1000, 0, 5000), plain, {}, 1000, 1000, 5000},
        {instrument(1, 1000, 0, 5000), plain, {{"BASE_UNIT_SIZE", "10000"}}, 10000, 10000, 5000},
        {instrument(1, 1000, 0, 5000), plain, {{"BASE_UNIT_SIZE", "10"}}, 1000, 1000, 5000},
        {instrument(1, 1000, 15000), big, {}, 10000, 20000, 0},
        {instrument(1, 1000, 14999), big, {}, 10000, 10000, 0},
        {instrument(1, 1000, 500), big, {}, 10000, 10000, 0},
        {instrument(1, 1000, 25000), big, {{"BASE_UNIT_SIZE", "50000"}}, 10000, 30000, 0},
        {instrument(1, 0, 0, 7000), limited, {}, 1, 1, 300000},
    };
    for (const Case& c : cases) {
        Login session = login({c.instrument}, c.properties);
        RefPtr<AccountRow> account;
        // Otherwise the pointer stays null and get() passes a null account to the provider.
        if (c.account) {
            account = makeAccount(*c.account);
        }
        SCOPED_TRACE("type " + std::to_string(c.instrument.instrumentType) + ", size " +
                     std::to_string(c.instrument.baseUnitSize) + ", min " +
                     std::to_string(c.instrument.minQuantity) +
                     (c.account ? ", account size " + std::to_string(c.account->baseUnitSize)
                                : ", no account"));
        EXPECT_EQ(session.settings->getBaseUnitSize("EUR/USD", account.get()), c.baseUnitSize);
        EXPECT_EQ(session.settings->getMinQuantity("EUR/USD", account.get()), c.minQuantity);
        EXPECT_EQ(session.settings->getMaxQuantity("EUR/USD", account.get()), c.maxQuantity);
    }
}

TEST(TradingSettingsProvider, UnknownInstrument) {
    Login session = login({instrument(1, 1000)});
    RefPtr<AccountRow> account = makeAccount({});
    // An unknown or null name is no error: numbers come back as 0 and the market as closed, so a
    // caller can't tell an unknown instrument from one without a limit by the maximum alone.
    EXPECT_EQ(session.settings->getBaseUnitSize("XXX", account.get()), 0);
    EXPECT_EQ(session.settings->getMinQuantity("XXX", account.get()), 0);
    EXPECT_EQ(session.settings->getMaxQuantity(nullptr, account.get()), 0);
    EXPECT_EQ(session.settings->getCondDistStopForTrade("XXX"), 0);
    EXPECT_EQ(session.settings->getMarketStatus("XXX"), MarketClosed);
    EXPECT_EQ(session.settings->getMarketStatus(nullptr), MarketClosed);
    EXPECT_EQ(session.settings->getMMR("XXX", account.get()), 0.0);
    // The values start at 1 so that the sum below shows that a failed getMargins sets them to zero
    // instead of leaving them as they were.
    double a = 1, b = 1, c = 1;
    EXPECT_FALSE(session.settings->getMargins("XXX", account.get(), a, b, c));
    EXPECT_EQ(a + b + c, 0.0);

    // A provider without tables or properties must survive init and its getters, and still gives
    // the default trailing step.
    RefPtr<TradingSettingsProvider> detached = RefPtr<TradingSettingsProvider>::adopt(
        new TradingSettingsProvider(nullptr, nullptr, 20));
    detached->init();
    EXPECT_EQ(detached->getBaseUnitSize("EUR/USD", account.get()), 0);
    EXPECT_EQ(detached->getMinTrailingStepForStop(), 30);
}

TEST(TradingSettingsProvider, ConditionalDistancesAndMarketStatus) {
    // The fraction is cut towards zero, so 12.9 counts as 12 and -3.7 as -3, where rounding down
    // would give -4. To that a trade's stop adds 0, its limit 1, an entry stop 2 and an entry
    // limit 3: 12, 13, 14, 15 for this instrument, and -3 + 3 = 0 for the entry limit of USD/JPY.
    InstrumentSpec positive{"1", "EUR/USD", ""};
    positive.condDist = 12.9;
    // The fourth value is the market status. "C" is closed, and so is the empty status of the next
    // instrument; a missing status must not be taken for open.
    InstrumentSpec negative{"2", "USD/JPY", "", "C"};
    negative.condDist = -3.7;
    InstrumentSpec unset{"3", "GBP/USD", "", ""};
    Login session = login({positive, negative, unset});
    TradingSettingsProvider& settings = *session.settings;

    EXPECT_EQ(settings.getCondDistStopForTrade("EUR/USD"), 12);
    EXPECT_EQ(settings.getCondDistLimitForTrade("EUR/USD"), 13);
    EXPECT_EQ(settings.getCondDistStopForEntryOrder("EUR/USD"), 14);
    EXPECT_EQ(settings.getCondDistEntryStop("EUR/USD"), 14);
    EXPECT_EQ(settings.getCondDistLimitForEntryOrder("EUR/USD"), 15);
    EXPECT_EQ(settings.getCondDistEntryLimit("EUR/USD"), 15);
    EXPECT_EQ(settings.getCondDistStopForTrade("USD/JPY"), -3);
    EXPECT_EQ(settings.getCondDistLimitForTrade("USD/JPY"), -2);
    EXPECT_EQ(settings.getCondDistEntryLimit("USD/JPY"), 0);
    // The general form with these flags gives the same distance as the stop of a trade.
    EXPECT_EQ(settings.getCondDist("EUR/USD", true, false), 12);

    EXPECT_EQ(settings.getMarketStatus("EUR/USD"), MarketOpen);
    EXPECT_EQ(settings.getMarketStatus("USD/JPY"), MarketClosed);
    EXPECT_EQ(settings.getMarketStatus("GBP/USD"), MarketClosed);
}

TEST(TradingSettingsProvider, TrailingSteps) {
    struct Case {
        Pairs properties;
        int minimum;
        int maximum;
    };
    // A value must be a whole number that fits an int: "15x" and 99999999999 fall back to the
    // default of 30. An empty text is not treated as missing but gives 0, and a negative number
    // such as -7 is taken as it is.
    const Case cases[] = {
        {{}, 30, 500},
        {{{"TRAILING_FLUCTUATE_PTS_MIN", "15"}, {"TRAILING_FLUCTUATE_PTS_MAX", "800"}}, 15, 800},
        {{{"TRAILING_FLUCTUATE_PTS_MIN", "15x"}, {"TRAILING_FLUCTUATE_PTS_MAX", "x"}}, 30, 500},
        {{{"TRAILING_FLUCTUATE_PTS_MIN", ""}}, 0, 500},
        {{{"TRAILING_FLUCTUATE_PTS_MIN", "99999999999"}, {"TRAILING_FLUCTUATE_PTS_MAX", "-7"}},
         30, -7},
    };
    for (const Case& c : cases) {
        Login session = login({}, c.properties);
        TradingSettingsProvider& settings = *session.settings;
        // The four order kinds share one minimum and one maximum property, so all getters of a
        // group must agree.
        const int minimums[] = {settings.getMinTrailingStepForStop(),
                                settings.getMinTrailingStepForLimit(),
                                settings.getMinTrailingStepForEntryStop(),
                                settings.getMinTrailingStepForEntryLimit()};
        const int maximums[] = {settings.getMaxTrailingStepForStop(),
                                settings.getMaxTrailingStepForLimit(),
                                settings.getMaxTrailingStepForEntryStop(),
                                settings.getMaxTrailingStepForEntryLimit()};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(minimums[i], c.minimum) << c.minimum;
            EXPECT_EQ(maximums[i], c.maximum) << c.maximum;
        }
    }
    // Before init the defaults hold whatever the properties say.
    Login bare = login({}, {{"TRAILING_FLUCTUATE_PTS_MIN", "15"}}, 20, false);
    EXPECT_EQ(bare.settings->getMinTrailingStepForStop(), 30);
}

TEST(TradingSettingsProvider, Margins) {
    struct Case {
        Pairs properties;
        UserKind kind;
        AccountSpec account;
        double mmr;
        bool three;
        double first, second, third;
    };
    const AccountSpec plain{};
    const AccountSpec big{"A-1", "Y", 10000, 0, "LP"};
    const AccountSpec otherProfile{"A-1", "Y", 0, 0, "LP2"};
    // Amounts are a margin per unit times the base unit size, with margins 10, 20 and 30. At size
    // 1000 the MMR is 10 * 1000 = 10000, or 20 * 1000 = 20000 when SHOW_MR is "mmr" or "All" or
    // three levels are on. With three levels, getMargins gives the second, third and first margin
    // in that order: 20000, 30000, 10000. Otherwise it returns false and, for a trader, fills the
    // three values with the first margin. The account of size 10000 gets ten times as much.
    const Case cases[] = {
        {{}, 20, plain, 10000, false, 10000, 10000, 10000},
        {{{"SHOW_MR", "mmr"}}, 20, plain, 20000, false, 10000, 10000, 10000},
        {{{"SHOW_MR", "All"}}, 20, plain, 20000, false, 10000, 10000, 10000},
        {{{"SHOW_MR", "none"}}, 20, plain, 10000, false, 10000, 10000, 10000},
        {{{"THREE_LEVEL_MARGIN", "Y"}}, 20, plain, 20000, true, 20000, 30000, 10000},
        {{{"THREE_LEVEL_MARGIN", "y"}}, 20, plain, 10000, false, 10000, 10000, 10000},
        {{{"THREE_LEVEL_MARGIN", "Y"}}, 20, big, 200000, true, 200000, 300000, 100000},
        // Dealers have no margins; an account of another leverage profile has none here.
        {{{"THREE_LEVEL_MARGIN", "Y"}}, 24, plain, 20000, false, 0, 0, 0},
        {{}, 20, otherProfile, 0, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Login session = login({instrument(1, 1000)}, c.properties, c.kind);
        // The row is for profile "LP", which the plain account also has by default; the account
        // with "LP2" finds no row and gets zeros.
        addMargins(*session.manager, "LP", "1", 10, 20, 30);
        RefPtr<AccountRow> account = makeAccount(c.account);
        SCOPED_TRACE("kind " + std::to_string(c.kind) + ", profile " + c.account.levarageProfileID +
                     ", " + (c.properties.empty() ? "-" : c.properties[0].first));
        EXPECT_DOUBLE_EQ(session.settings->getMMR("EUR/USD", account.get()), c.mmr);
        // The values start at -1, which no case expects, so an output that getMargins leaves unset
        // fails the comparison.
        double first = -1, second = -1, third = -1;
        EXPECT_EQ(session.settings->getMargins("EUR/USD", account.get(), first, second, third),
                  c.three);
        EXPECT_DOUBLE_EQ(first, c.first);
        EXPECT_DOUBLE_EQ(second, c.second);
        EXPECT_DOUBLE_EQ(third, c.third);
    }

    // No account: nothing known. A non-contract instrument without a size of its own keeps 0.
    Login session = login({instrument(1, 1000), {"2", "XAU", "", "O", 2, 0}});
    addMargins(*session.manager, "LP", "1", 10, 20, 30);
    // XAU gets a margin row too, so its zero MMR below comes from its size and not from a missing
    // row.
    addMargins(*session.manager, "LP", "2", 10, 20, 30);
    double first = -1, second = -1, third = -1;
    EXPECT_EQ(session.settings->getMMR("EUR/USD", nullptr), 0.0);
    EXPECT_FALSE(session.settings->getMargins("EUR/USD", nullptr, first, second, third));
    EXPECT_EQ(first + second + third, 0.0);
    RefPtr<AccountRow> account = makeAccount({});
    // The margin is multiplied by the instrument's own size of 0, although getBaseUnitSize reports
    // 1 for such an instrument.
    EXPECT_EQ(session.settings->getMMR("XAU", account.get()), 0.0);
}

}  // namespace
