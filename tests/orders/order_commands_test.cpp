/*
 * A table of command maps is run through the factory, and each result is compared with an expected
 * request string or an exact refusal text; separate tests cover what a table row cannot show.
 * Small helpers supply the usual parameters of an order kind and with() adds or overrides entries,
 * so a row shows only what matters to it. The tests share two pieces of state: the factory's last
 * error, which a normal success empties and a normal refusal replaces, and the global counts of
 * request ids, which are compared with a snapshot because they run on from case to case.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/orders/OrderFixture.h"
#include "velqor2/OrderConstants.h"

namespace {

using OrderCommands = OrderFixture;

// An order command and what the factory makes of it: the request ("code|name=value|...", the
// parameters in wire order) or the exact refusal text.
struct Case {
    // Names the row in a failure message, since the rows share one test and would otherwise be
    // hard to tell apart.
    const char* what;
    // Entries in order; a key may occur twice, and then the later entry counts once the map is
    // built.
    TestMap map;
    // The code alone when there are no parameters, as in "138"; otherwise "24|OfferID=1|Status=T"
    // is code 24 with two parameters. Exactly one of this field and the next is set, because the
    // test picks its branch by this one being null.
    const char* request;  // null when refused
    // Must be set when request is null: the refusal branch compares it without a null check of its
    // own.
    const char* error;    // null when built
};

// Overrides as well as extends: with(opening("OM"), {{OrderType, 7}}) holds OrderType twice, and
// the expected refusal names '7', not 'OM'.
TestMap with(TestMap base, const TestMap& more) {
    // base is a copy, so the caller's list stays as it was. Appending at the end, not at the
    // front, is what lets the entries of more win over those of base.
    base.insert(base.end(), more.begin(), more.end());
    return base;
}

// The parameters of an open order of type, and of a close (a trade id, sell side).
TestMap opening(const char* type) {
    // Enough for "OM", but short for others: "O" is refused for want of Rate, and "OR" names
    // RateMin, the first of its two range keys. The amount is text and passes unchanged; the int
    // 1000 gives the same "Quantity=1000", while a double such as 1.5 would be written "1.500000".
    return {{Command, "CreateOrder"}, {OrderType, type},  {OfferID, "1"},
            {AccountID, "A1"},        {BuySell, "B"},     {Amount, "1000"}};
}
// Complete for "CM"; "C" still needs Rate and "CR" its range. These give Stage=C. A row that
// closes the net quantity can't start from here, because NetQuantity "Y" stands in for the trade
// and the amount and turns the stage to O.
TestMap closing(const char* type) {
    // With NetQuantity "N" added to these entries the close stays an ordinary one: "CM" leaves the
    // flag out, while "CR" sends it on as NET_QTY_FLG=N.
    return {{Command, "CreateOrder"}, {OrderType, type}, {OfferID, "1"},     {AccountID, "A1"},
            {TradeID, "T1"},          {BuySell, "S"},    {Amount, "1000"}};
}
// Like closing(), but with the side open, because stop and limit orders derive Side from it: "S"
// gives 1 for a buy and -1 for a sell, and "L" gives -1 for a buy.
TestMap onTrade(const char* type, const char* side) {
    // No rate and no peg are included, so a row must add one of them. Without either, the refusal
    // names Rate, unless TrailStep is set on an "S" order, which has a longer text of its own. On
    // an "L" order TrailStep is dropped without a refusal.
    return {{Command, "CreateOrder"}, {OrderType, type}, {OfferID, "1"},     {AccountID, "A1"},
            {TradeID, "T1"},          {BuySell, side},   {Amount, "1000"}};
}
// Entry orders open a position at a given rate, so there is a Rate and no TradeID, and the stage
// is O. Side mirrors between the types: "LE" gives -1 for "B" and 1 for "S", "SE" the reverse.
TestMap entry(const char* type, const char* side) {
    // The side is compared exactly: "b" is not taken for "B", so an "LE" order gets Side=1 as for
    // a sell, while BuySell=b goes out as given. The case of commands and order types, in
    // contrast, is ignored.
    return {{Command, "CreateOrder"}, {OrderType, type}, {OfferID, "1"},    {AccountID, "A1"},
            {BuySell, side},          {Amount, "1000"},  {Rate, "1.2"}};
}
// The name ends up as a parameter name, so names that would collide with the request's own
// parameters are refused: ReportID, AcctReportID, QID, QTXT and Parties, and the empty name too.
// The rows "reportid" and "qtxt" show that case does not get round this.
TestMap lookup(const char* name) {
    // lookup("OrderID") becomes "117|AcctReportID=X|ReportID=X|OrderID=123": the account fills two
    // parameters and the lookup pair comes last.
    return {{Command, "GetLastOrderUpdate"}, {LookupName, name}, {LookupValue, "123"},
            {AccountName, "X"}};
}

// What opening("OM") becomes. The QID, default QTXT and Parties of the wire message are not in
// this string, which shows only the parameters the order itself brought. Rows that expect exactly
// this text prove that an extra key, a changed case or an int amount makes no difference.
constexpr const char* kOpen = "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000";
// The refusal when RateStop meets either part of a stop peg. Half a peg without a rate gets a
// shorter text that names the missing half, and with TrailStepStop set the text ends in "for using
// TrailStepStop parameters." instead.
constexpr const char* kStopLegError =
    "Either 'RateStop' or both 'PegTypeStop' and 'PegOffsetStop' must be specified.";

// Expected parameters follow the order of the rules, not of the map: ClientRate, CustomID,
// TimeInForce go in and GTC, QTXT, CLIENTRATE come out. Keys that the rules of a type don't know
// are left out without a refusal. When several required keys are missing, the first by rule is
// named: an "OM" map without BuySell and Amount reports BuySell. A new row needs its full expected
// text, since nothing is matched in part.
const Case kCases[] = {
    // The command and the order type.
    {"no command", {{Amount, "1"}}, nullptr, "The required parameter 'Command' must be specified"},
    {"empty command", {{Command, ""}}, nullptr, "The required parameter 'Command' must be specified"},
    {"unknown command", {{Command, "Foo"}}, nullptr, "Command 'Foo' does not exist."},
    {"no order type", {{Command, "CreateOrder"}, {OfferID, "1"}}, nullptr,
     "The required parameter 'OrderType' must be specified"},
    {"unknown order type", opening("XX"), nullptr, "Order type 'XX' does not exist."},
    {"an order type set as a number", with(opening("OM"), {{OrderType, 7}}),
     nullptr, "Order type '7' does not exist."},
    {"command and order type ignore case",
     with(opening("om"), {{Command, "createorder"}}), kOpen, nullptr},

    // Open at market: required, optional, the stop and limit legs.
    {"OM", opening("OM"), kOpen, nullptr},
    {"OM amount as an int", with(opening("OM"), {{Amount, 1000}}), kOpen, nullptr},
    {"OM first missing required key is named",
     {{Command, "CreateOrder"}, {OrderType, "OM"}, {OfferID, "1"}, {AccountID, "A1"}}, nullptr,
     "The required parameter 'BuySell' must be specified"},
    {"OM optional keys in rule order",
     with(opening("OM"), {{ClientRate, 1.5}, {CustomID, "c-1"}, {TimeInForce, "IOC"}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|GTC=IOC|QTXT=c-1|CLIENTRATE=1.500000",
     nullptr},
    {"OM keys outside its rules are not sent", with(opening("OM"), {{TradeID, "T1"}, {Rate, "1"}}),
     kOpen, nullptr},
    {"OM stop and limit rates", with(opening("OM"), {{RateStop, 1.2}, {RateLimit, "1.4"}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|RateS=1.200000|RateL=1.4", nullptr},
    {"OM stop peg M", with(opening("OM"), {{PegTypeStop, "M"}, {PegOffsetStop, 5}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|PEG_TYPES=1|PRICE_OFFSET_PIPS_S=5",
     nullptr},
    {"OM limit peg O", with(opening("OM"), {{PegTypeLimit, "O"}, {PegOffsetLimit, -3}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|PEG_TYPEL=0|PRICE_OFFSET_PIPS_L=-3",
     nullptr},
    {"OM peg type in lower case", with(opening("OM"), {{PegTypeStop, "m"}, {PegOffsetStop, 5}}),
     nullptr, "The 'm' must be either O or M."},
    {"OM stop rate and stop peg", with(opening("OM"), {{RateStop, "1.2"}, {PegTypeStop, "M"}}),
     nullptr, kStopLegError},
    {"OM stop rate and stop peg offset",
     with(opening("OM"), {{RateStop, "1.2"}, {PegOffsetStop, 2}}), nullptr, kStopLegError},
    {"OM half a stop peg", with(opening("OM"), {{PegTypeStop, "M"}}), nullptr,
     "'PegOffsetStop' must be specified."},
    {"OM half a limit peg", with(opening("OM"), {{PegOffsetLimit, 2}}), nullptr,
     "'PegTypeLimit' must be specified."},
    {"OM limit rate and limit peg", with(opening("OM"), {{RateLimit, "1.4"}, {PegTypeLimit, "O"}}),
     nullptr, "Either 'RateLimit' or both 'PegTypeLimit' and 'PegOffsetLimit' must be specified."},
    {"OM trailing stop without a stop", with(opening("OM"), {{TrailStepStop, 10}}), nullptr,
     "Either 'RateStop' or both 'PegTypeStop' and 'PegOffsetStop' must be specified for using "
     "TrailStepStop parameters."},
    {"OM trailing stop with a half peg",
     with(opening("OM"), {{TrailStepStop, 10}, {PegTypeStop, "O"}}), nullptr,
     "Either 'RateStop' or both 'PegTypeStop' and 'PegOffsetStop' must be specified for using "
     "TrailStepStop parameters."},
    {"OM trailing stop with a stop rate",
     with(opening("OM"), {{TrailStepStop, 10}, {RateStop, "1.1"}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|TrailUpdatePipsS=10|RateS=1.1",
     nullptr},
    {"OM trailing stop with a stop peg",
     with(opening("OM"), {{TrailStepStop, 10}, {PegTypeStop, "O"}, {PegOffsetStop, 2}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|TrailUpdatePipsS=10|PEG_TYPES=0|"
     "PRICE_OFFSET_PIPS_S=2",
     nullptr},

    // Open at a rate and within a range.
    {"O without rate", opening("O"), nullptr, "The required parameter 'Rate' must be specified"},
    {"O", with(opening("O"), {{Rate, "1.25"}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|Rate=1.25", nullptr},
    {"OR", with(opening("OR"), {{RateMax, "1.3"}, {RateMin, "1.1"}}),
     "34|Stage=O|Rate2=1.1|RATE3=1.3|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000", nullptr},
    {"OR without the range top", with(opening("OR"), {{RateMin, "1.1"}}), nullptr,
     "The required parameter 'RateMax' must be specified"},
    {"OR without a range", opening("OR"), nullptr,
     "The required parameter 'RateMin' must be specified"},

    // Close at market, at a rate, within a range; the net quantity stands in for trade and amount.
    {"CM", closing("CM"), "34|Stage=C|OfferID=1|AcctID=A1|TradeID=T1|BuySell=S|Quantity=1000",
     nullptr},
    {"CM net quantity for trade and amount",
     {{Command, "CreateOrder"}, {OrderType, "CM"}, {OfferID, "1"}, {AccountID, "A1"},
      {BuySell, "S"}, {NetQuantity, "Y"}},
     "34|Stage=O|OfferID=1|AcctID=A1|NET_QTY_FLG=Y|BuySell=S", nullptr},
    {"CM net quantity other than Y is no net close", with(closing("CM"), {{NetQuantity, "N"}}),
     "34|Stage=C|OfferID=1|AcctID=A1|TradeID=T1|BuySell=S|Quantity=1000", nullptr},
    {"CM without trade",
     {{Command, "CreateOrder"}, {OrderType, "CM"}, {OfferID, "1"}, {AccountID, "A1"},
      {BuySell, "S"}, {Amount, "1000"}},
     nullptr, "The required parameter 'TradeID' must be specified"},
    {"C", with(closing("C"), {{Rate, "1.3"}}),
     "34|Stage=C|OfferID=1|AcctID=A1|TradeID=T1|BuySell=S|Quantity=1000|Rate=1.3", nullptr},
    {"C without rate", closing("C"), nullptr, "The required parameter 'Rate' must be specified"},
    {"CR net close",
     {{Command, "CreateOrder"}, {OrderType, "CR"}, {OfferID, "1"}, {AccountID, "A1"},
      {BuySell, "S"}, {NetQuantity, "Y"}, {RateMin, "1.1"}, {RateMax, "1.3"}},
     "34|Stage=O|Rate2=1.1|RATE3=1.3|OfferID=1|AcctID=A1|BuySell=S|NET_QTY_FLG=Y", nullptr},
    {"CR passes the net quantity on",
     with(closing("CR"), {{RateMin, "1.1"}, {RateMax, "1.3"}, {NetQuantity, "N"}}),
     "34|Stage=C|Rate2=1.1|RATE3=1.3|OfferID=1|AcctID=A1|BuySell=S|Quantity=1000|TradeID=T1|"
     "NET_QTY_FLG=N",
     nullptr},
    {"CR without a range", closing("CR"), nullptr,
     "The required parameter 'RateMin' must be specified"},

    // Entry orders: the side, the net quantity, their own optional keys.
    {"LE buy", entry("LE", "B"),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|Rate=1.2|Side=-1", nullptr},
    {"LE sell", entry("LE", "S"),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=S|Quantity=1000|Rate=1.2|Side=1", nullptr},
    {"LE any other side text sells", entry("LE", "b"),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=b|Quantity=1000|Rate=1.2|Side=1", nullptr},
    {"SE buy", entry("SE", "B"),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|Rate=1.2|Side=1", nullptr},
    {"SE sell", entry("SE", "S"),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=S|Quantity=1000|Rate=1.2|Side=-1", nullptr},
    {"LE net quantity for amount",
     {{Command, "CreateOrder"}, {OrderType, "LE"}, {OfferID, "1"}, {AccountID, "A1"},
      {BuySell, "B"}, {NetQuantity, "Y"}, {Rate, "1.2"}},
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|NET_QTY_FLG=Y|Rate=1.2|Side=-1", nullptr},
    {"SE trailing and contingency",
     with(entry("SE", "B"), {{ContingencyID, "G1"}, {ContingencyGroupType, 1}, {TrailStep, 5}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|Rate=1.2|Side=1|TrailUpdatePips=5|"
     "CONTINGENCY_TYPE=1|CONTINGENCY_ID=G1",
     nullptr},
    {"LE has no trailing step", with(entry("LE", "B"), {{TrailStep, 5}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|Rate=1.2|Side=-1", nullptr},
    {"SE with a stop leg", with(entry("SE", "B"), {{RateStop, "1.1"}}),
     "34|Stage=O|OfferID=1|AcctID=A1|BuySell=B|Quantity=1000|Rate=1.2|Side=1|RateS=1.1", nullptr},
    {"SE without rate",
     {{Command, "CreateOrder"}, {OrderType, "SE"}, {OfferID, "1"}, {AccountID, "A1"},
      {BuySell, "B"}, {Amount, "1"}},
     nullptr, "The required parameter 'Rate' must be specified"},

    // Stop and limit orders on a trade: the side, a rate or a peg, the trailing step.
    {"S buy", with(onTrade("S", "B"), {{Rate, "1.1"}}),
     "34|Stage=C|OfferID=1|AcctID=A1|TradeID=T1|BuySell=B|Quantity=1000|Side=1|Rate=1.1", nullptr},
    {"L buy", with(onTrade("L", "B"), {{Rate, "1.1"}}),
     "34|Stage=C|OfferID=1|AcctID=A1|TradeID=T1|BuySell=B|Quantity=1000|Side=-1|Rate=1.1", nullptr},
    {"S peg", with(onTrade("S", "S"), {{PegType, "M"}, {PegOffset, 3}}),
     "34|Stage=C|OfferID=1|AcctID=A1|TradeID=T1|BuySell=S|Quantity=1000|Side=-1|PEG_TYPE=1|"
     "PRICE_OFFSET_PIPS=3",
     nullptr},
    {"S without rate or peg", onTrade("S", "B"), nullptr,
     "The required parameter 'Rate' must be specified"},
    {"L without trade",
     {{Command, "CreateOrder"}, {OrderType, "L"}, {OfferID, "1"}, {AccountID, "A1"},
      {BuySell, "B"}, {Amount, "1"}, {Rate, "1"}},
     nullptr, "The required parameter 'TradeID' must be specified"},
    {"S trailing with rate", with(onTrade("S", "B"), {{TrailStep, 7}, {Rate, "1.1"}}),
     "34|Stage=C|OfferID=1|AcctID=A1|TradeID=T1|BuySell=B|Quantity=1000|Side=1|"
     "TrailUpdatePips=7|Rate=1.1",
     nullptr},
    {"S trailing without rate or peg", with(onTrade("S", "B"), {{TrailStep, 7}}), nullptr,
     "Either 'Rate' or both 'PegType' and 'PegOffset' must be specified for using TrailStepStop "
     "parameters."},
    {"L has no trailing step", with(onTrade("L", "B"), {{TrailStep, 7}, {Rate, "1.1"}}),
     "34|Stage=C|OfferID=1|AcctID=A1|TradeID=T1|BuySell=B|Quantity=1000|Side=-1|Rate=1.1", nullptr},
    {"L rate and peg", with(onTrade("L", "B"), {{Rate, "1.1"}, {PegOffset, 3}}), nullptr,
     "Either 'Rate' or both 'PegType' and 'PegOffset' must be specified."},
    {"S bad peg type", with(onTrade("S", "B"), {{PegType, "X"}, {PegOffset, 3}}), nullptr,
     "The 'X' must be either O or M."},

    // Edit, delete, subscription.
    {"EditOrder",
     {{Command, "EditOrder"}, {OrderID, "O1"}, {AccountID, "A1"}, {Rate, "1.2"}, {Amount, 500}},
     "20|OrderID=O1|AcctID=A1|Quantity=500|Rate=1.2", nullptr},
    {"EditOrder optional keys",
     {{Command, "EditOrder"}, {OrderID, "O1"}, {AccountID, "A1"}, {TrailStep, 3},
      {TimeInForce, "IOC"}, {OfferID, "1"}},
     "20|OrderID=O1|AcctID=A1|GTC=IOC|TrailUpdatePips=3", nullptr},
    {"EditOrder peg", {{Command, "EditOrder"}, {OrderID, "O1"}, {AccountID, "A1"},
                       {PegType, "O"}, {PegOffset, 4}},
     "20|OrderID=O1|AcctID=A1|PEG_TYPE=0|PRICE_OFFSET_PIPS=4", nullptr},
    {"EditOrder without account", {{Command, "EditOrder"}, {OrderID, "O1"}}, nullptr,
     "The required parameter 'AccountID' must be specified"},
    {"DeleteOrder", {{Command, "DeleteOrder"}, {OrderID, "O1"}, {AccountID, "A1"}},
     "19|OrderID=O1", nullptr},
    {"DeleteOrder rules are found whatever the case of the command", {{Command, "deleteorder"}},
     nullptr, "The required parameter 'OrderID' must be specified"},
    {"SetSubscriptionStatus",
     {{Command, "SetSubscriptionStatus"}, {OfferID, "1"}, {SubscriptionStatus, "T"}},
     "24|OfferID=1|Status=T", nullptr},
    {"SetSubscriptionStatus without status", {{Command, "SetSubscriptionStatus"}, {OfferID, "1"}},
     nullptr, "The required parameter 'SubscriptionStatus' must be specified"},

    // Contingency-group changes without child maps.
    {"RemoveFromContingencyGroup",
     {{Command, "RemoveFromContingencyGroup"}, {OrderID, "O1"}, {AccountID, "A1"}},
     "131|OrderID=O1|AcctID=A1", nullptr},
    {"RemoveFromContingencyGroup without order", {{Command, "RemoveFromContingencyGroup"}},
     nullptr, "The required parameter 'OrderID' must be specified"},
    // A join names its orders in child maps, and its group type.
    {"JoinToNewContingencyGroup without children",
     {{Command, "JoinToNewContingencyGroup"}, {ContingencyGroupType, 1}}, nullptr,
     "Command 'JoinToNewContingencyGroup' needs at least one order to join."},
    {"JoinToExistingContingencyGroup without children",
     {{Command, "JoinToExistingContingencyGroup"}, {ContingencyGroupType, 1},
      {ContingencyID, "G"}},
     nullptr, "Command 'JoinToExistingContingencyGroup' needs at least one order to join."},
    {"a join without a type",
     {{Command, "JoinToNewContingencyGroup"}, {OrderID, "O1"}, {AccountID, "A1"}}, nullptr,
     "The required parameter 'ContingencyGroupType' must be specified"},
    {"an entry order with a group type that is no number",
     with(entry("LE", "B"), {{ContingencyGroupType, "abc"}}), nullptr,
     "The parameter 'ContingencyGroupType' must be a whole number."},

    // Margin requirements and the last order update.
    {"UpdateMarginRequirements", {{Command, "UpdateMarginRequirements"}, {OrderID, "O1"}}, "138",
     nullptr},
    {"GetLastOrderUpdate", lookup("OrderID"), "117|AcctReportID=X|ReportID=X|OrderID=123",
     nullptr},
    {"GetLastOrderUpdate value as a number",
     {{Command, "GetLastOrderUpdate"}, {LookupName, "TradeID"}, {LookupValue, 5},
      {AccountName, "X"}},
     "117|AcctReportID=X|ReportID=X|TradeID=5", nullptr},
    {"GetLastOrderUpdate without account",
     {{Command, "GetLastOrderUpdate"}, {LookupName, "OrderID"}, {LookupValue, "1"}}, nullptr,
     "The required parameter 'AccountName' must be specified"},
    {"GetLastOrderUpdate without lookup name (which has no user name)",
     {{Command, "GetLastOrderUpdate"}, {LookupValue, "1"}, {AccountName, "X"}}, nullptr,
     "The required parameter '' must be specified"},
    {"GetLastOrderUpdate empty lookup name", lookup(""), nullptr,
     "The lookup name '' is not allowed."},
    {"GetLastOrderUpdate lookup may not replace the report id", lookup("reportid"), nullptr,
     "The lookup name 'reportid' is not allowed."},
    {"GetLastOrderUpdate lookup may not replace the account", lookup("AcctReportID"), nullptr,
     "The lookup name 'AcctReportID' is not allowed."},
    {"GetLastOrderUpdate lookup may not shadow the request id", lookup("QID"), nullptr,
     "The lookup name 'QID' is not allowed."},
    {"GetLastOrderUpdate lookup may not shadow the quote text", lookup("qtxt"), nullptr,
     "The lookup name 'qtxt' is not allowed."},
    {"GetLastOrderUpdate lookup may not shadow the parties", lookup("Parties"), nullptr,
     "The lookup name 'Parties' is not allowed."},

    // Group commands without child maps.
    {"CreateOCO without children is one order", with(opening("OM"), {{Command, "CreateOCO"}}),
     kOpen, nullptr},
    {"CreateOTO without children is an empty group", with(opening("OM"), {{Command, "CreateOTO"}}),
     "34", nullptr},
};

// One loop checks three things per row: the request or the refusal text, the state of the last
// error, and the balance of request ids.
TEST_F(OrderCommands, EveryCommandAndOrderTypeIsBuiltOrRefusedByItsRules) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Taken before the build so that only the differences made by this row count; the totals
        // keep growing over the table.
        const kwire::RequestIdCounts before = kwire::requestIdCounts();
        // A fresh map per row, so nothing set for one row can reach the next.
        auto map = makeMap(c.map);
        RefPtr<CommandRequest> request = build(map.get());
        if (c.request != nullptr) {
            // Fatal, because the lines below dereference the request. It leaves the whole test, so
            // rows after a wrongly refused one don't run; the last error is printed to show why it
            // was refused.
            ASSERT_TRUE(request) << lastError();
            EXPECT_EQ(tree(*request), c.request);
            // The rows before may have been refused, so this also shows that their text does not
            // linger after a success.
            EXPECT_EQ(lastError(), "");
            // One id per built request, neither none nor a spare one, even for the CreateOTO row
            // that has no orders in it.
            EXPECT_EQ(kwire::requestIdCounts().allocated, before.allocated + 1);
            // Compares the characters; a plain inequality check would compare two pointers and
            // pass for an empty id.
            EXPECT_STRNE(request->getRequestID(), "");
        } else {
            // The streamed text is evaluated only if the expectation fails, that is when there is
            // a request, so a null request is not dereferenced here.
            EXPECT_FALSE(request) << tree(*request);
            EXPECT_EQ(lastError(), c.error);
        }
        // Checked for both outcomes and while request is still in scope: an id must be back by
        // now, not only once the request is destroyed, and a refusal may not hold on to one
        // either.
        EXPECT_EQ(kwire::requestIdCounts().live, before.live) << "an id was not given back";
    }
}

// The application may keep and change its map: the request copied what it needed.
TEST_F(OrderCommands, TheRequestKeepsNothingOfTheMap) {
    // The map starts with amount "1000", which is the value expected at the end.
    auto map = makeMap(opening("OM"));
    RefPtr<CommandRequest> request = build(map.get());
    ASSERT_TRUE(request);
    // Both steps come after the build and before the comparison. A request that still read from
    // the map would now show Quantity=5, and one that kept a bare pointer would read a map whose
    // handle has been given up.
    map->setString(Amount, "5");
    map.reset();
    // Still Quantity=1000, so the values were taken over during the build.
    EXPECT_EQ(flat(*request), kOpen);
}

// The order of the two builds is the point: the failure first puts a text in place, so the empty
// text at the end can only come from the success.
TEST_F(OrderCommands, ASuccessEmptiesTheReasonOfTheFailureBefore) {
    auto refused = makeMap({{Command, "Foo"}});
    EXPECT_FALSE(build(refused.get()));
    // Makes sure that there is a reason to empty; without it the last check could pass on a text
    // that was never set.
    EXPECT_EQ(lastError(), "Command 'Foo' does not exist.");
    auto built = makeMap(opening("OM"));
    EXPECT_TRUE(build(built.get()));
    EXPECT_EQ(lastError(), "");
}

// A map that cannot be read (none, or one of another implementation) names no command.
TEST_F(OrderCommands, AMissingOrForeignMapIsRefusedAsNamingNoCommand) {
    // Called on the factory directly, as there is no map to pass; the result is a plain null
    // pointer, with the same reason as for a map that lacks Command.
    EXPECT_EQ(factory().createOrderRequest(nullptr), nullptr);
    EXPECT_EQ(lastError(), "The required parameter 'Command' must be specified");
    // adopt() takes over the reference the new object starts with, so the map is released at the
    // end of the test.
    auto foreign = RefPtr<ForeignValueMap>::adopt(new ForeignValueMap());
    EXPECT_EQ(factory().createOrderRequest(foreign.get()), nullptr);
    EXPECT_EQ(lastError(), "The required parameter 'Command' must be specified");
}

// Without a session the factory returns no request and leaves the last error alone, unlike a
// refusal by the rules, which replaces the text. A caller therefore can't tell this case from the
// error text.
TEST_F(OrderCommands, AResetSessionBuildsNoOrderAndKeepsTheLastError) {
    // Leaves a known text behind, so that both an emptied and a replaced error would be noticed
    // below.
    auto refused = makeMap({{Command, "Foo"}});
    EXPECT_FALSE(build(refused.get()));
    // Read after the refused build and before the reset, so the later comparison covers only the
    // attempt without a session.
    const int64_t allocated = kwire::requestIdCounts().allocated;
    factory().resetSession();
    // A map that builds without trouble while the session is there, so the missing session is the
    // only cause of the null result.
    auto map = makeMap(opening("OM"));
    EXPECT_FALSE(build(map.get()));
    EXPECT_EQ(lastError(), "Command 'Foo' does not exist.");
    // The attempt has to stop before it takes an id; taking one and giving it back would still
    // raise this count.
    EXPECT_EQ(kwire::requestIdCounts().allocated, allocated) << "the gone session was used";
}

}  // namespace
