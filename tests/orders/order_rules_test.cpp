/*
 * Checks the parameter rules held by OrderRequestHelper by turning each rule into one line of text
 * and comparing it with an expected line. The text is gathered by rule through the helper's
 * getters, with keys and keyName making it readable. The tests share the helper that getInst
 * returns and none of them loads the rules, so the table must be filled before they run.
 */
#include <gtest/gtest.h>

#include <string>

#include "protocol/mox/MoxRequestFactory.h"
#include "session/LibraryLifecycle.h"
#include "session/requests/OrderRequestHelper.h"

namespace {

// The key's number is the index, so the names must stay in enum order: entry 2 is AccountID and
// entry 21 is NetQuantity. A new key needs its name at the matching place and a higher limit in
// the range check.
const char* keyName(ZelRequestParamsEnum key) {
    static const char* const kNames[] = {
        "?",          "Command",        "AccountID",     "OfferID",       "TradeID",
        "BuySell",    "Amount",         "Rate",          "RateStop",      "RateLimit",
        "TrailStepStop", "TrailStep",   "TimeInForce",   "CustomID",      "OrderID",
        "PegOffsetStop", "PegOffsetLimit", "PegTypeStop", "PegTypeLimit", "PegOffset",
        "PegType",    "NetQuantity",    "OrderType",     "RateMin",       "RateMax",
        "ContingencyID", "SubscriptionStatus", "ClientRate", "ContingencyGroupType",
        "PrimaryQID", "AccountName",    "LookupName",    "LookupValue"};
    // Entry 32, LookupValue, is the last one; a number outside 1 to 32 gives ? instead of reading
    // past the array.
    return key >= 1 && key <= 32 ? kNames[key] : "?";
}

// A missing list becomes a dash and an empty one an empty text, so an expected rule can tell them
// apart.
std::string keys(const OrderRequestHelper::ParamList* list) {
    if (list == nullptr) {
        return "-";
    }
    std::string text;
    for (ZelRequestParamsEnum key : *list) {
        text += (text.empty() ? "" : " ") + std::string(keyName(key));
    }
    return text;
}

// "required / alternatives / optional / child" of one rule, as the helper holds it.
std::string rule(const char* name) {
    const OrderRequestHelper* h = OrderRequestHelper::getInst();
    std::string alternatives;
    // The helper answers for one key at a time, so all 32 are tried, and the pairs come out by key
    // number. For CM, TradeID is 4 and Amount is 6, hence TradeID>NetQuantity before
    // Amount>NetQuantity.
    for (int k = 1; k <= 32; ++k) {
        ZelRequestParamsEnum alternative{};
        if (h->getAlternativeParameter(name, static_cast<ZelRequestParamsEnum>(k), alternative)) {
            alternatives += (alternatives.empty() ? "" : " ") +
                            std::string(keyName(static_cast<ZelRequestParamsEnum>(k))) + ">" +
                            keyName(alternative);
        }
    }
    return keys(h->getOrderParams(name)) + " / " + (alternatives.empty() ? "-" : alternatives) +
           " / " + keys(h->getOptionalOrderParams(name)) + " / " + keys(h->getChildParam(name));
}

TEST(OrderRules, TheLoadedTableHoldsEveryRule) {
    const std::string open = "TimeInForce CustomID ClientRate";
    const std::string entry = "TimeInForce CustomID ClientRate ContingencyGroupType ContingencyID";
    const struct {
        const char* name;
        std::string rule;
    } expected[] = {
        {"OM", "OfferID AccountID BuySell Amount / - / " + open + " / -"},
        {"O", "OfferID AccountID BuySell Amount Rate / - / " + open + " / -"},
        {"OR", "OfferID AccountID BuySell Amount / - / " + open + " / -"},
        {"CM", "OfferID AccountID TradeID BuySell Amount / TradeID>NetQuantity Amount>NetQuantity / " +
                   open + " / -"},
        {"C", "OfferID AccountID TradeID BuySell Amount Rate / TradeID>NetQuantity "
              "Amount>NetQuantity / " + open + " / -"},
        {"CR", "OfferID AccountID BuySell Amount TradeID / TradeID>NetQuantity Amount>NetQuantity / "
               "NetQuantity " + open + " / -"},
        {"LE", "OfferID AccountID BuySell Amount Rate / Amount>NetQuantity / " + entry + " / -"},
        {"SE", "OfferID AccountID BuySell Amount Rate / Amount>NetQuantity / TrailStep " + entry +
                   " / -"},
        {"L", "OfferID AccountID TradeID BuySell Amount / - / " + open + " / -"},
        {"S", "OfferID AccountID TradeID BuySell Amount / - / TrailStep " + open + " / -"},
        {"EditOrder", "OrderID AccountID / - / Amount TimeInForce CustomID ClientRate TrailStep / -"},
        {"DeleteOrder", "OrderID / - / - / -"},
        {"JoinToNewContingencyGroup", "ContingencyGroupType / - / - / AccountID OrderID"},
        {"JoinToExistingContingencyGroup",
         "ContingencyID ContingencyGroupType / - / - / AccountID OrderID"},
        {"RemoveFromContingencyGroup", "OrderID AccountID / - / - / -"},
        {"SetSubscriptionStatus", "OfferID SubscriptionStatus / - / - / -"},
        {"GetLastOrderUpdate", "LookupName LookupValue AccountName / - / - / -"},
    };
    // Key order is part of the comparison: C and CR both require TradeID, but C has it third and
    // CR last.
    for (const auto& e : expected) {
        EXPECT_EQ(rule(e.name), e.rule) << e.name;
    }
    // Rule names are compared with case; unknown names have no rules.
    EXPECT_EQ(rule("om"), "- / - / - / -");
    // New orders have their rules under the order type, such as OM, while DeleteOrder has them
    // under the command.
    EXPECT_EQ(rule("CreateOrder"), "- / - / - / -");
    EXPECT_EQ(OrderRequestHelper::getInst()->getOrderParams(nullptr), nullptr);
}

TEST(OrderRules, UserNamesAreTheKeysNamesExceptForCommandAndTheLookup) {
    std::map<RequestParamsEnum, std::string> names;
    std::map<ZelRequestParamsEnum, RequestParamsEnum> publicToInternal;
    // Besides filling the two maps, this registers the user names with the shared helper, which is
    // where the checks below read them.
    MoxRequestFactory::initParams(names, publicToInternal);
    const OrderRequestHelper* h = OrderRequestHelper::getInst();
    // Command is key 1 and the two lookup keys are 31 and 32, so the three exceptions lie outside
    // this range.
    for (int k = 2; k <= 30; ++k) {
        const auto key = static_cast<ZelRequestParamsEnum>(k);
        EXPECT_STREQ(h->getParamUserName(key), keyName(key));
    }
    EXPECT_STREQ(h->getParamUserName(Command), "");
    EXPECT_STREQ(h->getParamUserName(LookupName), "");
    EXPECT_STREQ(h->getParamUserName(LookupValue), "");

    // Another factory registers the same names: a text handed out before stays where it was.
    const char* amount = h->getParamUserName(Amount);
    MoxRequestFactory::initParams(names, publicToInternal);
    // On two char pointers EXPECT_EQ compares addresses, so a fresh copy with the same letters
    // would fail.
    EXPECT_EQ(h->getParamUserName(Amount), amount);
}

TEST(OrderRules, ListsKeepOrderAndRepeatsAndALaterAlternativeReplaces) {
    // No loaded rule checked above is called test:lists, so additions under that name leave those
    // rules as they were.
    OrderRequestHelper* h = OrderRequestHelper::getInst();
    h->addParam("test:lists", OrderID);
    h->addParam("test:lists", OrderID);
    h->addOptionalParam("test:lists", Rate);
    h->addChildParam("test:lists", AccountID);
    EXPECT_EQ(keys(h->getOrderParams("test:lists")), "OrderID OrderID");
    EXPECT_EQ(keys(h->getOptionalOrderParams("test:lists")), "Rate");
    EXPECT_EQ(keys(h->getChildParam("test:lists")), "AccountID");

    h->setAlternativeParameter("test:lists", OrderID, TradeID);
    h->setAlternativeParameter("test:lists", OrderID, NetQuantity);
    // Command is neither of the alternatives set above, so finding NetQuantity afterwards proves
    // that the call wrote it.
    ZelRequestParamsEnum alternative = Command;
    EXPECT_TRUE(h->getAlternativeParameter("test:lists", OrderID, alternative));
    EXPECT_EQ(alternative, NetQuantity);
    // Being listed does not give a parameter an alternative: Rate is optional here and Amount is
    // required for O, yet neither has one.
    EXPECT_FALSE(h->getAlternativeParameter("test:lists", Rate, alternative));
    EXPECT_FALSE(h->getAlternativeParameter("O", Amount, alternative));
    EXPECT_TRUE(h->getAlternativeParameter("CR", Amount, alternative));
    EXPECT_EQ(alternative, NetQuantity);
}

}  // namespace
