/*
 * Puts instruments, offers and accounts into live tables and checks the figures worked out as rows
 * are added, replaced or ticked. The pip cost cases insert the instrument rows before the offer
 * under test, because its cost is read straight after that offer goes in. The account tests mostly
 * fire an account's calculate event with an old and a new gross profit and follow the difference
 * through GrossPL into Equity, UsableMargin and DayPL. Listeners are attached just before the step
 * under test, so their logs and counts hold that step's events and not the setup's.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CalcTestSupport.h"

// Pip cost of offers and the account figures.

namespace {

using calc_test::LiveTables;

// Counts the firings of one instrument's changed event.
struct InstrumentEvents {
    void onChanged() { ++count; }
    int count = 0;
};

// One row of the pip cost table. Type 1 takes its units from baseUnitSize, other types from
// instrumentUnit; the units times multiplier and pointSize give the cost in the quote currency,
// which a mid price converts when the account uses another currency. A null cross adds no second
// instrument.
struct PipCostCase {
    const char* name;
    const char* accountCurrency;
    const char* baseUnitSize;
    const char* symbol;
    int type;
    int instrumentUnit;
    int multiplier;
    double pointSize;
    double bid, ask;
    // A converting instrument (symbol, its offer's bid and ask; no offer row when bid is NaN).
    const char* cross;
    double crossBid, crossAsk;
    double expected;  // NaN: nothing written, no instrument event
};

class PipCost : public ::testing::TestWithParam<PipCostCase> {};

TEST_P(PipCost, OfTheAccountCurrency) {
    const PipCostCase& c = GetParam();
    LiveTables t;
    t.manager->setAccountCurrency(c.accountCurrency);
    t.manager->setBaseUnitSize(c.baseUnitSize);
    t.instrument("1", c.symbol, c.type, c.instrumentUnit, "USD");
    if (c.cross != nullptr) {
        t.instrument("2", c.cross);
        if (!std::isnan(c.crossBid)) {
            t.offer("2", c.cross, c.crossBid, c.crossAsk, 0.0001);
        }
    }
    InstrumentEvents events;
    Cpp::ConnectionScope scope;
    // Connected after the converting rows are in and before the offer under test, so count shows
    // what that one insertion fires. The scope is declared after events and is therefore destroyed
    // before it.
    t.instruments->getEventRefChanged("1").connect(scope, &events, &InstrumentEvents::onChanged);
    auto offer = t.offer("1", c.symbol, c.bid, c.ask, c.pointSize, c.multiplier);
    const Offer& record = *offer->record();
    if (std::isnan(c.expected)) {
        // Both fields still hold their initial 0: a cost that cannot be worked out must not leave
        // a half-written pair, raise the flag or wake the instrument's listeners.
        EXPECT_EQ(record.PipCost, 0);
        EXPECT_EQ(record.UnitsPerPipCost, 0);
        EXPECT_FALSE(offer->isPipCostChanged());
        EXPECT_EQ(events.count, 0);
    } else {
        EXPECT_NEAR(record.PipCost, c.expected, 1e-12);
        EXPECT_TRUE(offer->isPipCostChanged());
        // The comparison with 1 acts as a 0 or 1 factor that picks one of the two unit sources.
        // std::stod throws on an empty string, hence the "0" in its place. The sum is a double, so
        // 100000 units times a multiplier of 100000 gives 1e10 below without int overflow.
        const double units = std::stod(c.baseUnitSize[0] ? c.baseUnitSize : "0") * (c.type == 1) +
                             double(c.instrumentUnit) * (c.type != 1);
        // For QuoteIsAccount this is 1000 * 1 / 0.1 = 10000. The tolerance is wider than the one
        // for PipCost because the values are larger.
        EXPECT_NEAR(record.UnitsPerPipCost, units * c.multiplier / c.expected, 1e-6);
        EXPECT_EQ(events.count, 1);
    }
}

// Marks both a converting offer that is absent and a result that is not written. NaN is unequal
// even to itself, so the test must ask std::isnan instead of comparing.
const double kNone = NAN;

// The conversions use mid prices. USD/JPY: 1000 * 0.01 = 10 JPY, divided by its own mid of 100, is
// 0.1 USD. EUR/GBP costs 0.1 GBP: divided by the USD/GBP mid of 0.8 it is 0.125, multiplied by the
// GBP/USD mid of 1.5 it is 0.15. The case name becomes part of the test name, so it must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Offers, PipCost,
    ::testing::Values(
        PipCostCase{"QuoteIsAccount", "USD", "1000", "EUR/USD", 1, 0, 1, 0.0001, 1.1, 1.1002,
                    nullptr, 0, 0, 0.1},
        PipCostCase{"BaseIsAccount", "USD", "1000", "USD/JPY", 1, 0, 1, 0.01, 99.98, 100.02,
                    nullptr, 0, 0, 0.1},
        PipCostCase{"AccountSlashQuoteDivides", "USD", "1000", "EUR/GBP", 1, 0, 1, 0.0001, 0.85,
                    0.85, "USD/GBP", 0.79, 0.81, 0.1 / 0.8},
        PipCostCase{"QuoteSlashAccountMultiplies", "USD", "1000", "EUR/GBP", 1, 0, 1, 0.0001,
                    0.85, 0.85, "GBP/USD", 1.49, 1.51, 0.1 * 1.5},
        PipCostCase{"NoConvertingInstrument", "USD", "1000", "EUR/GBP", 1, 0, 1, 0.0001, 0.85,
                    0.85, nullptr, 0, 0, kNone},
        PipCostCase{"ConvertingOfferMissing", "USD", "1000", "EUR/GBP", 1, 0, 1, 0.0001, 0.85,
                    0.85, "GBP/USD", kNone, 0, kNone},
        PipCostCase{"BaseUnitSizeNotYetKnown", "USD", "", "EUR/USD", 1, 0, 1, 0.0001, 1.1, 1.1,
                    nullptr, 0, 0, kNone},
        PipCostCase{"OwnPriceZeroConvertsNothing", "USD", "1000", "USD/JPY", 1, 0, 1, 0.01, 0, 0,
                    nullptr, 0, 0, kNone},
        PipCostCase{"ConvertingPriceZeroConvertsNothing", "USD", "1000", "EUR/GBP", 1, 0, 1,
                    0.0001, 0.85, 0.85, "GBP/USD", 0, 0, kNone},
        PipCostCase{"OtherTypeUsesInstrumentUnit", "USD", "1000", "XAU/USD", 2, 100, 1, 0.01,
                    1900, 1901, nullptr, 0, 0, 1.0},
        PipCostCase{"UnitTimesMultiplierBeyondInt", "USD", "", "SPX/USD", 2, 100000, 100000, 0.01,
                    1, 1, nullptr, 0, 0, 1e8},
        PipCostCase{"NoSlashQuotesInContractCurrency", "USD", "", "GOLD", 2, 10, 1, 0.1, 1, 1,
                    nullptr, 0, 0, 1.0},
        PipCostCase{"ShortCurrencyMatchesNothing", "US", "1000", "EUR/US", 1, 0, 1, 0.0001, 1, 1,
                    nullptr, 0, 0, kNone}),
    [](const ::testing::TestParamInfo<PipCostCase>& info) { return std::string(info.param.name); });

// The first offer costs 1000 * 0.01 / 100 = 0.1. The tick without prices carries that value and
// its units over with the flag down, and the next one, at a mid of 125, gives 10 / 125 = 0.08 and
// raises the flag.
TEST(PipCost, AReplacedOfferKeepsItsPipCostWhenItCannotBeWorkedOutAgain) {
    LiveTables t;
    t.manager->setAccountCurrency("USD");
    t.manager->setBaseUnitSize("1000");
    t.instrument("1", "USD/JPY");
    t.offer("1", "USD/JPY", 99.98, 100.02, 0.01);
    auto ticked = t.tick("1", 0, 0);  // no usable price in this update
    EXPECT_NEAR(ticked->record()->PipCost, 0.1, 1e-12);
    EXPECT_NEAR(ticked->record()->UnitsPerPipCost, 10000, 1e-6);
    EXPECT_FALSE(ticked->isPipCostChanged());
    auto moved = t.tick("1", 124.98, 125.02);
    EXPECT_NEAR(moved->record()->PipCost, 0.08, 1e-12);
    EXPECT_TRUE(moved->isPipCostChanged());
}

// Without trades Equity is the balance of 1000, UsableMargin is 1000 - 200 = 800 and DayPL is 1000
// - 950 - 30 = 20. The listener is attached before the account here, to show that the calculation
// adds no second entry to the log.
TEST(AccountFields, AnAddedAccountGetsItsFiguresWithoutAChangedEvent) {
    LiveTables t;
    std::vector<std::string> log;
    t.listen(log);
    auto account = t.account("A1", 1000, 200, 950, 30);
    const Account& a = *account->record();
    EXPECT_EQ(a.Equity, 1000);
    EXPECT_EQ(a.UsableMargin, 800);
    EXPECT_EQ(a.DayPL, 20);
    EXPECT_EQ(a.GrossPL, 0);
    EXPECT_EQ(log, std::vector<std::string>{"accounts added A1"});
}

// The account replaces a trade's old share of the sum by the new one: 50 - 20 + 35 = 65. With a
// stored 0 the result is 15, so 0 must not be taken for a missing sum. A stored NaN stays NaN, yet
// the flag and the event still come.
TEST(AccountFields, GrossProfitRunsOverTheTradeEvents) {
    struct Case {
        double stored, oldGross, newGross, expected;
    };
    // A stored sum of 0 (its trades' profits cancel out) is an ordinary value.
    for (const Case& c : {Case{50, 20, 35, 65}, Case{0, 20, 35, 15}, Case{-10, -10, 5, 5},
                          Case{NAN, 1, 2, NAN}}) {
        LiveTables t;
        auto account = t.account("A1", 1000, 200, 950, 30);
        // Written straight into the record, past the calculate event, so the account starts from a
        // sum that no trade had to produce.
        velqor2::storeRelaxed(account->record()->GrossPL, c.stored);
        std::vector<std::string> log;
        t.listen(log);
        account->calculateEvent()->fire(true, c.oldGross, c.newGross, account.get());
        const Account& a = *account->record();
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(a.GrossPL));
        } else {
            EXPECT_EQ(a.GrossPL, c.expected) << c.stored;
            EXPECT_EQ(a.Equity, 1000 + c.expected);
            EXPECT_EQ(a.UsableMargin, 800 + c.expected);
            EXPECT_EQ(a.DayPL, 20 + c.expected);
        }
        EXPECT_TRUE(account->isGrossPLChanged());
        EXPECT_EQ(log, std::vector<std::string>{"accounts changed A1"});
    }
}

// The first fire moves Equity from 1000 to 1010 and raises the flags. The second has equal old and
// new values, so the flags must drop: they describe the latest calculation and do not accumulate.
TEST(AccountFields, AnUnchangedResultStillFiresAndClearsTheFlags) {
    LiveTables t;
    auto account = t.account("A1", 1000);
    account->calculateEvent()->fire(true, 0, 10, account.get());
    EXPECT_TRUE(account->isEquityChanged());
    std::vector<std::string> log;
    t.listen(log);
    account->calculateEvent()->fire(true, 10, 10, account.get());
    EXPECT_FALSE(account->isEquityChanged());
    EXPECT_FALSE(account->isGrossPLChanged());
    EXPECT_EQ(log, std::vector<std::string>{"accounts changed A1"});
}

TEST(AccountFields, AReplacedAccountKeepsItsGrossProfitAndRecomputesFromItsNewColumns) {
    LiveTables t;
    auto account = t.account("A1", 1000, 200);
    account->calculateEvent()->fire(true, 0, 25, account.get());
    std::vector<std::string> log;
    t.listen(log);
    auto replaced = t.replace(t.accounts, "A1", [](Account& a) { a.Balance = 2000; });
    const Account& a = *replaced->record();
    // The 25 is not among the new columns; it is carried over from the replaced row. Equity is
    // then 2000 + 25 and UsableMargin 2025 - 200. GrossPL keeps its value, so its flag stays down
    // while those of Balance and Equity go up.
    EXPECT_EQ(a.GrossPL, 25);
    EXPECT_EQ(a.Equity, 2025);
    EXPECT_EQ(a.UsableMargin, 1825);
    EXPECT_TRUE(replaced->isBalanceChanged());
    EXPECT_TRUE(replaced->isEquityChanged());
    EXPECT_FALSE(replaced->isGrossPLChanged());
    EXPECT_EQ(log, std::vector<std::string>{"accounts changed A1"});
    // The new row is the one the trades now reach; the old one is no longer connected.
    replaced->calculateEvent()->fire(true, 25, 30, replaced.get());
    EXPECT_EQ(a.GrossPL, 30);
    // Fired on the old row, which account still holds. A connection left behind would show as 99
    // in one of the two records.
    account->calculateEvent()->fire(true, 25, 99, account.get());
    EXPECT_EQ(a.GrossPL, 30);
    EXPECT_EQ(account->record()->GrossPL, 25);
}

}  // namespace
