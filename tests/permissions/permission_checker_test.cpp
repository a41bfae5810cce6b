/*
 * Checks what PermissionChecker answers to users of different kinds, given server properties,
 * built-in defaults, an instrument's own permissions and its market status. The login helper
 * builds a session of tables, properties and a checker over both, and runs init on it unless told
 * not to, because init adds the defaults. Many tests then simply compare answers with enabled,
 * disabled or hidden. Others change the properties or instruments of a session that has already
 * answered and ask again, which shows what the checker remembers and what it reads afresh.
 */
#include <gtest/gtest.h>

#include <string>

#include "PermissionsFixtures.h"
#include "protocol/mox/PropertiesResponseProcessor.h"
#include "session/rules/PermissionChecker.h"

namespace {

using namespace permissions_test;

using Operation = int (IZelPermissionChecker::*)(const char*);

// Holds everything a checker works on, since the checker is constructed from raw pointers to the
// other two. Members are destroyed in reverse order, so the checker's reference goes first; keep
// it declared last.
struct Login {
    RefPtr<TablesManager> manager;
    RefPtr<SystemProperties> properties;
    RefPtr<PermissionChecker> checker;
};

// A login with four instruments: one without permissions of its own, one that disables market
// orders, one whose market is closed, one that enables market orders and disables entry orders.
Login login(UserKind kind, const Pairs& serverProperties, bool initialised = true,
            IZelAccountsTableResponseReader* accounts = nullptr) {
    Login result;
    result.manager = RefPtr<TablesManager>::adopt(new TablesManager());
    addInstrument(*result.manager, {"1", "EUR/USD", ""});
    // The permissions text alternates code and answer: "88,N" refuses code 88, and "88,Y,86,N"
    // below grants 88 but refuses 86.
    addInstrument(*result.manager, {"2", "USD/JPY", "88,N"});
    addInstrument(*result.manager, {"3", "GBP/USD", "", "C"});
    addInstrument(*result.manager, {"5", "NZD/USD", "88,Y,86,N"});
    result.properties = makeProperties(serverProperties);
    result.checker = RefPtr<PermissionChecker>::adopt(
        new PermissionChecker(result.manager.get(), result.properties.get(), kind));
    // Skipping init leaves the property list exactly as the server gave it and the checker without
    // any knowledge of accounts. A null accounts reader is also a valid argument and differs from
    // an empty one, see DayNettingFromTheAccountsOfTheLogin.
    if (initialised) {
        result.checker->init(accounts);
    }
    return result;
}

// Expands to two initialisers, the member pointer and its name as text, so one OP fills both
// operation and operationName in a Case. Those two members must stay next to each other and in
// this order.
#define OP(name) &IZelPermissionChecker::name, #name

// One question to a fresh login. The kind selects the prefix of the properties that count: TP_ for
// 20, the trader, CP_ for 22, the customer, and DP_ for 24, the dealer. A null instrument asks
// about the operation in general.
struct Case {
    UserKind kind;
    Pairs properties;
    Operation operation;
    const char* operationName;
    const char* instrument;
    int expected;
};

// Disabled and hidden are different answers, and the tables below keep them apart: with TP_88 set
// to "N" a trader sees opening a market order as disabled, but closing one as hidden.
constexpr int kEnabled = PermissionEnabled;
constexpr int kDisabled = PermissionDisabled;
constexpr int kHidden = PermissionHidden;

TEST(PermissionChecker, AnswersFromPropertiesAndDefaults) {
    const Pairs none;
    // Code 171 granted together with 172 refused is what makes a trader an LLC user. Both count as
    // granted while absent, so a trader without these properties is not one.
    const Pairs llc{{"TP_171", "Y"}, {"TP_172", "N"}};
    // Adding the net quantity switch turns the net stop and limit order from enabled into
    // disabled, not hidden: the LLC user still has the operation, but it is switched off.
    const Pairs llcNoNet{{"TP_171", "Y"}, {"TP_172", "N"}, {"NET_QTY_ORDR_DISABLED", "Y"}};
    const Pairs ocoOff{{"OCO_DISABLED", "Y"}};
    // An instrument's own permissions weigh more than the session's. For NZD/USD the server says
    // TP_88 "N", the instrument says "88,Y", and the answer is enabled; for USD/JPY the default
    // grants 88, the instrument says "88,N", and the answer is disabled. The customer row with
    // CP_88 "Y" gets enabled for that same USD/JPY, because instrument permissions are not applied
    // to customers.
    const Case cases[] = {
        // Trader with the built-in defaults only.
        {20, none, OP(canCreateMarketOpenOrder), "EUR/USD", kEnabled},
        {20, none, OP(canCreateMarketOpenOrder), nullptr, kEnabled},
        {20, none, OP(canCreateMarketOpenOrder), "", kEnabled},
        {20, none, OP(canChangeMarketOpenOrder), "EUR/USD", kHidden},
        {20, none, OP(canChangeMarketCloseOrder), "EUR/USD", kHidden},
        {20, none, OP(canDeleteMarketOpenOrder), "EUR/USD", kEnabled},
        {20, none, OP(canCreateMarketCloseOrder), "EUR/USD", kEnabled},
        {20, none, OP(canDeleteMarketCloseOrder), "EUR/USD", kEnabled},
        {20, none, OP(canCreateEntryOrder), "EUR/USD", kEnabled},
        {20, none, OP(canChangeEntryOrder), "EUR/USD", kEnabled},
        {20, none, OP(canDeleteEntryOrder), "EUR/USD", kEnabled},
        {20, none, OP(canCreateStopLimitOrder), "EUR/USD", kEnabled},
        {20, none, OP(canChangeStopLimitOrder), "EUR/USD", kEnabled},
        {20, none, OP(canDeleteStopLimitOrder), "EUR/USD", kEnabled},
        {20, none, OP(canRequestQuote), nullptr, kDisabled},  // 98 has no default
        {20, none, OP(canDeleteQuote), nullptr, kDisabled},
        {20, none, OP(canAcceptQuote), "EUR/USD", kDisabled},  // TP_107 defaults to N
        {20, none, OP(canCreateOCO), "EUR/USD", kEnabled},
        {20, none, OP(canCreateOTO), "EUR/USD", kEnabled},
        {20, none, OP(canJoinToNewContingencyGroup), "EUR/USD", kEnabled},
        {20, none, OP(canJoinToExistingContingencyGroup), "EUR/USD", kEnabled},
        {20, none, OP(canRemoveFromContingencyGroup), "EUR/USD", kEnabled},
        {20, none, OP(canChangeOfferSubscription), "EUR/USD", kEnabled},
        {20, none, OP(canCreateNetCloseOrder), "EUR/USD", kEnabled},
        {20, none, OP(canChangeNetCloseOrder), "EUR/USD", kHidden},
        {20, none, OP(canDeleteNetCloseOrder), "EUR/USD", kHidden},
        {20, none, OP(canCreateNetStopLimitOrder), "EUR/USD", kHidden},
        {20, none, OP(canChangeNetStopLimitOrder), "EUR/USD", kHidden},
        {20, none, OP(canDeleteNetStopLimitOrder), "EUR/USD", kHidden},
        // Server properties win over the defaults; codes compare exactly.
        {20, {{"TP_88", "N"}}, OP(canCreateMarketOpenOrder), "EUR/USD", kDisabled},
        {20, {{"TP_88", "N"}}, OP(canCreateMarketCloseOrder), "EUR/USD", kHidden},
        {20, {{"TP_88", "y"}}, OP(canCreateMarketOpenOrder), "EUR/USD", kDisabled},
        {20, {{"TP_98", "Y"}}, OP(canRequestQuote), "EUR/USD", kEnabled},
        {20, {{"TP_107", "Y"}}, OP(canAcceptQuote), nullptr, kEnabled},
        {20, {{"TP_171", "N"}}, OP(canCreateMarketOpenOrder), "EUR/USD", kDisabled},
        {20, {{"TP_171", "N"}}, OP(canCreateStopLimitOrder), "EUR/USD", kHidden},
        {20, {{"TP_94", "N"}}, OP(canCreateStopLimitOrder), "EUR/USD", kHidden},
        {20, {{"TP_94", "N"}}, OP(canChangeStopLimitOrder), "EUR/USD", kHidden},
        {20, {{"TP_94", "N"}}, OP(canCreateMarketCloseOrder), "EUR/USD", kHidden},
        {20, {{"TP_94", "N"}}, OP(canDeleteMarketCloseOrder), "EUR/USD", kHidden},
        {20, {{"TP_89", "N"}}, OP(canChangeOfferSubscription), nullptr, kDisabled},
        {20, {{"NET_QTY_ORDR_DISABLED", "Y"}}, OP(canCreateNetCloseOrder), nullptr, kDisabled},
        {20, {{"NET_QTY_ORDR_DISABLED", "N"}}, OP(canCreateNetCloseOrder), nullptr, kEnabled},
        // An instrument's own permissions and its market status.
        {20, none, OP(canCreateMarketOpenOrder), "USD/JPY", kDisabled},
        {20, none, OP(canCreateMarketOpenOrder), "GBP/USD", kDisabled},
        {20, none, OP(canCreateStopLimitOrder), "GBP/USD", kEnabled},
        {20, {{"TP_88", "N"}}, OP(canCreateMarketOpenOrder), "NZD/USD", kEnabled},
        {20, none, OP(canChangeEntryOrder), "NZD/USD", kDisabled},
        {20, none, OP(canCreateOCO), "NZD/USD", kDisabled},
        // A symbol the session does not know: 0 for every type that is asked.
        {20, none, OP(canCreateMarketOpenOrder), "XXX/YYY", kDisabled},
        {20, none, OP(canChangeMarketOpenOrder), "XXX/YYY", kDisabled},
        {20, none, OP(canDeleteNetCloseOrder), "XXX/YYY", kDisabled},
        // LLC users: no stop and limit orders on an instrument, net stop and limit orders.
        {20, llc, OP(canCreateStopLimitOrder), "EUR/USD", kHidden},
        {20, llc, OP(canCreateStopLimitOrder), nullptr, kEnabled},
        {20, llc, OP(canChangeStopLimitOrder), "EUR/USD", kHidden},
        {20, llc, OP(canDeleteStopLimitOrder), "EUR/USD", kHidden},
        {20, llc, OP(canCreateMarketCloseOrder), "EUR/USD", kHidden},
        {20, llc, OP(canDeleteMarketCloseOrder), "EUR/USD", kHidden},
        {20, llc, OP(canCreateMarketOpenOrder), "EUR/USD", kEnabled},
        {20, llc, OP(canCreateNetStopLimitOrder), "EUR/USD", kEnabled},
        {20, llc, OP(canChangeNetStopLimitOrder), "EUR/USD", kEnabled},
        {20, llc, OP(canDeleteNetStopLimitOrder), "EUR/USD", kEnabled},
        {20, llcNoNet, OP(canCreateNetStopLimitOrder), "EUR/USD", kDisabled},
        // Contingency groups switched off.
        {20, ocoOff, OP(canCreateOCO), "EUR/USD", kHidden},
        {20, ocoOff, OP(canCreateOTO), "EUR/USD", kHidden},
        {20, ocoOff, OP(canJoinToNewContingencyGroup), "EUR/USD", kHidden},
        {20, ocoOff, OP(canJoinToExistingContingencyGroup), "EUR/USD", kHidden},
        {20, ocoOff, OP(canRemoveFromContingencyGroup), "EUR/USD", kHidden},
        {20, {{"OCO_DISABLED", "N"}}, OP(canCreateOCO), "EUR/USD", kEnabled},
        // Customers: CP_ properties, no instrument permissions, one-code operations disabled.
        {22, none, OP(canCreateMarketOpenOrder), "EUR/USD", kDisabled},  // CP_88 defaults to N
        {22, none, OP(canCreateStopLimitOrder), "EUR/USD", kHidden},
        {22, {{"CP_88", "Y"}}, OP(canCreateMarketOpenOrder), "USD/JPY", kEnabled},
        {22, {{"CP_86", "Y"}}, OP(canChangeEntryOrder), "EUR/USD", kDisabled},
        {22, none, OP(canChangeMarketOpenOrder), "EUR/USD", kHidden},
        {22, none, OP(canCreateNetCloseOrder), "EUR/USD", kEnabled},
        {22, {{"TP_88", "Y"}, {"CP_88", "N"}}, OP(canCreateMarketOpenOrder), nullptr, kDisabled},
        // Dealers and unknown kinds are offered nothing.
        {24, {{"DP_88", "Y"}}, OP(canCreateMarketOpenOrder), "EUR/USD", kHidden},
        {24, none, OP(canCreateNetCloseOrder), nullptr, kHidden},
        {24, none, OP(canCreateOCO), "XXX/YYY", kHidden},
        {99, {{"TP_88", "Y"}}, OP(canCreateMarketOpenOrder), "EUR/USD", kHidden},
    };
    for (const Case& c : cases) {
        // Each row needs its own login because the checker remembers codes it has read; with a
        // shared one, TP_88 from one row could answer for the next.
        Login session = login(c.kind, c.properties);
        // The inner parentheses are required, as a call binds tighter than ->*. The pointer
        // belongs to the interface, so the call is made through the virtual method.
        EXPECT_EQ((session.checker.get()->*c.operation)(c.instrument), c.expected)
            << "kind " << c.kind << ", " << c.operationName << "("
            << (c.instrument ? c.instrument : "null") << ")";
    }
}

// Before init (or for a login whose desk was built from requests) no defaults exist.
TEST(PermissionChecker, WithoutInitOnlyServerPropertiesCount) {
    Login bare = login(20, {}, false);
    EXPECT_EQ(bare.checker->canCreateMarketOpenOrder("EUR/USD"), kDisabled);
    EXPECT_EQ(bare.checker->canCreateStopLimitOrder("EUR/USD"), kHidden);
    // Still enabled, because this operation is refused by a switch that is present and does not
    // wait for a code to be granted.
    EXPECT_EQ(bare.checker->canCreateNetCloseOrder("EUR/USD"), kEnabled);
    EXPECT_FALSE(bare.checker->isReportUrlAllowed());
    // Asking must not add anything: after four questions the list is as empty as before.
    EXPECT_EQ(bare.properties->size(), 0);

    Login given = login(20, {{"TP_88", "Y"}}, false);
    // A code the server grants is enough by itself for opening a market order, with no defaults in
    // place.
    EXPECT_EQ(given.checker->canCreateMarketOpenOrder("EUR/USD"), kEnabled);
}

TEST(PermissionChecker, DefaultsNeverOverwriteServerProperties) {
    // TP_88 has a default of "Y", so it tests the collision, while TP_86 and TP_107 are absent
    // from the server's list and have to be filled in.
    Login trader = login(20, {{"TP_88", "N"}});
    EXPECT_STREQ(trader.properties->findProperty("TP_88"), "N");
    EXPECT_STREQ(trader.properties->findProperty("TP_86"), "Y");
    EXPECT_STREQ(trader.properties->findProperty("TP_107"), "N");
    // The server's TP_88 takes the place of its default in this count; a default appended beside
    // it would make 28.
    EXPECT_EQ(trader.properties->size(), 27);

    // Defaults are chosen by kind, so a dealer's list gets DP_ names and has no TP_81 at all.
    Login dealer = login(24, {});
    EXPECT_STREQ(dealer.properties->findProperty("DP_102"), "Y");
    EXPECT_STREQ(dealer.properties->findProperty("DP_81"), "N");
    EXPECT_EQ(dealer.properties->findProperty("TP_81"), nullptr);

    // A kind without permission properties of its own still gets the customers' defaults.
    Login other = login(30, {});
    EXPECT_STREQ(other.properties->findProperty("CP_88"), "N");
    EXPECT_FALSE(other.checker->allowed(88));
}

TEST(PermissionChecker, CodeRules) {
    // Codes 91 and 105 only for dealers; 171 and 172 granted while absent.
    Login trader = login(20, {{"TP_91", "Y"}, {"TP_105", "Y"}});
    EXPECT_FALSE(trader.checker->allowed(91));
    EXPECT_FALSE(trader.checker->allowed(105));
    EXPECT_TRUE(trader.checker->allowed(171));
    EXPECT_TRUE(trader.checker->allowed(172));
    EXPECT_FALSE(trader.checker->isLLC());
    // The last two properties are the same pair that makes a trader an LLC user, yet a dealer with
    // them must not count as one.
    Login dealer = login(24, {{"DP_91", "Y"}, {"DP_171", "Y"}, {"DP_172", "N"}});
    EXPECT_TRUE(dealer.checker->allowed(91));
    EXPECT_FALSE(dealer.checker->isLLC());

    // Report URLs: 108, 109 or 118.
    EXPECT_TRUE(trader.checker->isReportUrlAllowed());  // TP_108 defaults to Y
    EXPECT_FALSE(dealer.checker->isReportUrlAllowed());  // DP_108 defaults to N
    // One granted code is enough: DP_108 keeps its default "N" here and DP_109 alone opens the
    // report URLs. The temporary login lives until the call has returned, so the checker still has
    // its tables and properties.
    EXPECT_TRUE(login(24, {{"DP_109", "Y"}}).checker->isReportUrlAllowed());
    EXPECT_TRUE(login(24, {{"DP_118", "Y"}}).checker->isReportUrlAllowed());
    // With TP_108 refused the answer is no, so neither 109 nor 118 may be granted to a trader by
    // default.
    EXPECT_FALSE(login(20, {{"TP_108", "N"}}).checker->isReportUrlAllowed());
}

// The answers that depend on the market status follow the instrument's current record, also
// after the permission set was built and cached by an earlier answer.
TEST(PermissionChecker, MarketStatusAnswersFollowTheInstrument) {
    Login session = login(20, {});
    PermissionChecker& checker = *session.checker;
    // These two questions have to come before the replacements. They make the checker build its
    // permission sets, and without them the later answers would say nothing about cached ones.
    EXPECT_EQ(checker.canCreateMarketOpenOrder("EUR/USD"), kEnabled);
    EXPECT_EQ(checker.canCreateMarketOpenOrder("GBP/USD"), kDisabled);

    // The same offer id and symbol with a new status replace the record. The two instruments swap
    // states, so a stale answer shows up in either direction.
    addInstrument(*session.manager, {"1", "EUR/USD", "", "C"});  // closed
    addInstrument(*session.manager, {"3", "GBP/USD", "", "O"});  // open again
    EXPECT_EQ(checker.canCreateMarketOpenOrder("EUR/USD"), kDisabled);
    EXPECT_EQ(checker.canCreateMarketOpenOrder("GBP/USD"), kEnabled);
    EXPECT_EQ(checker.canCreateEntryOrder("EUR/USD"), kEnabled);  // not a market code

    // Closing and reopening the same instrument shows that a refusal is no more permanent than a
    // grant.
    addInstrument(*session.manager, {"1", "EUR/USD", "", "O"});
    EXPECT_EQ(checker.canCreateMarketOpenOrder("EUR/USD"), kEnabled);
}

TEST(PermissionChecker, RemembersAnswersButNotAbsentCodes) {
    // Without init the list holds TP_88 alone, so the other names asked for below are really
    // absent.
    Login session = login(20, {{"TP_88", "Y"}}, false);
    // The first three questions decide what there is to remember: a code that is present, a code
    // that is absent, and a switch that is absent and so answers with the fallback passed in.
    EXPECT_TRUE(session.checker->allowed(88));
    EXPECT_FALSE(session.checker->allowed(98));
    EXPECT_FALSE(session.checker->getBoolPropertyVal("OCO_DISABLED", false));

    // Refills the list behind the checker's back, with ';' between fields and a line break between
    // rows. Each value contradicts the earlier answer: 88 goes from "Y" to "N", while 98 and
    // OCO_DISABLED change from absent to "Y".
    session.properties->init(PropertiesResponseProcessor(';', '\n').parse(
        "0\nTP_88;N;\nTP_98;Y;\nOCO_DISABLED;Y;\n"));
    EXPECT_TRUE(session.checker->allowed(88));   // remembered
    EXPECT_TRUE(session.checker->allowed(98));   // an absent code was not remembered
    // Unlike an absent code, an absent switch is remembered with the fallback of its first
    // question. A switch that arrives after that question therefore has no effect on this checker.
    EXPECT_FALSE(session.checker->getBoolPropertyVal("OCO_DISABLED", false));  // remembered
    EXPECT_TRUE(session.checker->getBoolPropertyVal("ABSENT", true));
    // A null name is accepted and gives the fallback here.
    EXPECT_FALSE(session.checker->getBoolPropertyVal(nullptr, false));
}

TEST(PermissionChecker, ErrorTextAndSubscriptionSwitch) {
    Login session = login(20, {});
    std::string error;
    // The text is filled in even though the answer is enabled, so a caller has to go by the
    // returned value and not by whether the text is empty.
    EXPECT_EQ(session.checker->getPermission(PermissionChecker::CreateMarketOpenOrder, "EUR/USD",
                                             &error),
              kEnabled);
    EXPECT_EQ(error, "This command is disabled.");
    // Both the instrument and the error text may be null. The reserved types do not share one
    // answer: 13 and 17 are hidden, 12 is enabled.
    EXPECT_EQ(session.checker->getPermission(PermissionChecker::Reserved13, nullptr, nullptr),
              kHidden);
    EXPECT_EQ(session.checker->getPermission(PermissionChecker::Reserved17, nullptr, nullptr),
              kHidden);
    EXPECT_EQ(session.checker->getPermission(PermissionChecker::Reserved12, nullptr, nullptr),
              kEnabled);
    // A bare number cast to the type, here 40, must give a definite answer too, and that answer is
    // hidden.
    EXPECT_EQ(session.checker->getPermission(static_cast<PermissionChecker::EZelPermissionType>(40),
                                             nullptr, nullptr),
              kHidden);

    // The same symbol is asked before and after the flag is set back, so the flag has to be
    // consulted for each answer and not kept with the symbol's permissions.
    session.checker->setSymbolSubscrEnabledFlag(false);
    EXPECT_EQ(session.checker->canChangeOfferSubscription("EUR/USD"), kDisabled);
    session.checker->setSymbolSubscrEnabledFlag(true);
    EXPECT_EQ(session.checker->canChangeOfferSubscription("EUR/USD"), kEnabled);
}

TEST(PermissionChecker, DayNettingFromTheAccountsOfTheLogin) {
    // Both lists begin with "Y" and only the second account differs, so looking at the first
    // account alone could not tell them apart.
    RefPtr<AccountsReader> netting = RefPtr<AccountsReader>::adopt(new AccountsReader({"Y", "d"}));
    RefPtr<AccountsReader> hedging = RefPtr<AccountsReader>::adopt(new AccountsReader({"Y", "N"}));
    RefPtr<AccountsReader> empty = RefPtr<AccountsReader>::adopt(new AccountsReader({}));

    // This is the LLC pair that elsewhere enables net stop and limit orders. Day netting overrides
    // it: both net operations below turn to disabled.
    Login trader = login(20, {{"TP_171", "Y"}, {"TP_172", "N"}}, true, netting.get());
    EXPECT_TRUE(trader.checker->isDayNetting());
    EXPECT_EQ(trader.checker->canCreateNetCloseOrder("EUR/USD"), kDisabled);
    EXPECT_EQ(trader.checker->canCreateNetStopLimitOrder("EUR/USD"), kDisabled);

    EXPECT_FALSE(login(20, {}, true, hedging.get()).checker->isDayNetting());
    EXPECT_FALSE(login(20, {}, true, nullptr).checker->isDayNetting());
    // An empty reply and no reply at all are different cases: for a dealer, a reader with no rows
    // means day netting, while null leaves it off.
    EXPECT_TRUE(login(24, {}, true, empty.get()).checker->isDayNetting());
    EXPECT_FALSE(login(24, {}, true, nullptr).checker->isDayNetting());
}

TEST(PermissionChecker, TrailingStopKinds) {
    struct TrailingCase {
        Pairs properties;
        PermissionChecker::TrailingStopType type;
        // DynamicForStop, DynamicForLimit, DynamicForEntryStop, DynamicForEntryLimit,
        // FluctuateForStop, FluctuateForLimit, FluctuateForEntryStop, FluctuateForEntryLimit.
        int answers[8];
    };
    // The fluctuate and dynamic properties are looked at first, and TRAILING_STOP_USED counts only
    // when they are absent or empty. Both spellings of the dynamic property are read,
    // TRAILING_DYMANIC before the other: its "N" beats a "Y" in TRAILING_DYNAMIC, but an empty
    // text lets that one decide. A lower-case "y" is accepted here, whereas permission codes need
    // an exact "Y". The plain trailing stop serves stop orders only, so one answer in eight is
    // set, and TRAILING_STOP_DYNAMIC moves it from the fluctuate half to the dynamic half.
    const TrailingCase cases[] = {
        {{}, PermissionChecker::TrailingNone, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{{"TRAILING_FLUCTUATE", "Y"}, {"TRAILING_DYNAMIC", "Y"}},
         PermissionChecker::TrailingDynamicAndFluctuate, {1, 1, 1, 1, 1, 1, 1, 1}},
        {{{"TRAILING_FLUCTUATE", "y"}}, PermissionChecker::TrailingFluctuate,
         {0, 0, 0, 0, 1, 1, 1, 1}},
        {{{"TRAILING_DYMANIC", "Y"}}, PermissionChecker::TrailingDynamic, {1, 1, 1, 1, 0, 0, 0, 0}},
        {{{"TRAILING_DYMANIC", ""}, {"TRAILING_DYNAMIC", "y"}}, PermissionChecker::TrailingDynamic,
         {1, 1, 1, 1, 0, 0, 0, 0}},
        {{{"TRAILING_DYMANIC", "N"}, {"TRAILING_DYNAMIC", "Y"}}, PermissionChecker::TrailingNone,
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {{{"TRAILING_STOP_USED", "Y"}}, PermissionChecker::TrailingStop, {0, 0, 0, 0, 1, 0, 0, 0}},
        {{{"TRAILING_STOP_USED", "Y"}, {"TRAILING_STOP_DYNAMIC", "y"}},
         PermissionChecker::TrailingStopWithDynamic, {1, 0, 0, 0, 0, 0, 0, 0}},
        // A fluctuate or dynamic property that is given, even "N", rules the trailing stop out.
        {{{"TRAILING_FLUCTUATE", "N"}, {"TRAILING_STOP_USED", "Y"}}, PermissionChecker::TrailingNone,
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {{{"TRAILING_DYNAMIC", "N"}, {"TRAILING_STOP_USED", "Y"}}, PermissionChecker::TrailingNone,
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {{{"TRAILING_FLUCTUATE", ""}, {"TRAILING_STOP_USED", "Y"}}, PermissionChecker::TrailingStop,
         {0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const TrailingCase& c : cases) {
        // init has to run for each row, as the trailing kind is worked out there and not when it
        // is asked for.
        Login session = login(20, c.properties);
        PermissionChecker& checker = *session.checker;
        EXPECT_EQ(checker.getTrailingStopType(), c.type);
        // The calls must stay in the order given at TrailingCase::answers, because the loop
        // compares by position alone.
        const int answers[8] = {checker.canUseDynamicTrailingForStop(),
                                checker.canUseDynamicTrailingForLimit(),
                                checker.canUseDynamicTrailingForEntryStop(),
                                checker.canUseDynamicTrailingForEntryLimit(),
                                checker.canUseFluctuateTrailingForStop(),
                                checker.canUseFluctuateTrailingForLimit(),
                                checker.canUseFluctuateTrailingForEntryStop(),
                                checker.canUseFluctuateTrailingForEntryLimit()};
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(answers[i], c.answers[i]) << "type " << c.type << ", answer " << i;
        }
    }
    // Before init the trailing kind is none, whatever the properties say.
    Login bare = login(20, {{"TRAILING_FLUCTUATE", "Y"}}, false);
    EXPECT_EQ(bare.checker->canUseFluctuateTrailingForStop(), 0);
}

TEST(PermissionChecker, WorksWithoutTablesOrProperties) {
    RefPtr<PermissionChecker> checker =
        RefPtr<PermissionChecker>::adopt(new PermissionChecker(nullptr, nullptr, 20));
    // With no property list there is nowhere to put defaults, so init must cope and the checker
    // behaves as if each code were absent: market orders are disabled, with or without an
    // instrument. Closing by net quantity stays enabled, since only a switch that is present can
    // refuse it.
    checker->init(nullptr);
    EXPECT_EQ(checker->canCreateMarketOpenOrder("EUR/USD"), kDisabled);
    EXPECT_EQ(checker->canCreateMarketOpenOrder(nullptr), kDisabled);
    EXPECT_EQ(checker->canCreateNetCloseOrder(nullptr), kEnabled);
}

}  // namespace
