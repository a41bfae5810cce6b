/*
 * Drives trades and orders through live tables and checks what they write into one another. A
 * trade takes its close from its offer, works out its profit and passes the change on to its
 * account and summary row; an order writes its rate into the Stop or Limit of a trade or of an
 * entry order. Calculations run when a row is added and again when a calculate or changed event is
 * fired, so a test first ticks or replaces the offer and then fires. Where adding a row already
 * links it, the tests reset the target field first, so that a later value proves the trigger.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CalcTestSupport.h"

// Trade close and profit, and the links and triggers of orders.

namespace {

using calc_test::LiveTables;
using Spec = LiveTables::OrderSpec;

// An account A1 and an offer 1 whose UnitsPerPipCost is set by hand (no instrument, so no pip
// cost is worked out over it).
struct TradeFixture : ::testing::Test {
    // Puts offer 1 with all the figures a trade's profit needs. It has to run before the trade is
    // added, since the trade's first calculation reads this row.
    RefPtr<OfferRow> offer(double bid, double ask, double pointSize, double unitsPerPipCost) {
        auto row = t.put(t.offers, [&](Offer& o) {
            o.OfferID = "1";
            o.Instrument = "X/Y";
            o.Bid = bid;
            o.Ask = ask;
            o.PointSize = pointSize;
            o.UnitsPerPipCost = unitsPerPipCost;
        });
        return row;
    }
    // Looks the account up by its id at each call, so it reads the row that is in the table at
    // that moment.
    double accountGross() { return t.find(t.accounts, "A1")->record()->GrossPL; }

    // Must stay above account, whose initializer already uses these tables.
    LiveTables t;
    RefPtr<AccountRow> account = t.account("A1", 1000);
};

TEST_F(TradeFixture, CloseProfitAndGrossOfBuyAndSellTrades) {
    struct Case {
        const char* side;
        double bid, ask, pointSize, upc;
        int amount;
        double close, pl, gross;
    };
    // A buy closes at the bid and a sell at the ask. PL is the gain in points, and GrossPL is PL *
    // amount / upc: (101 - 100) / 0.25 = 4 and 4 * 10 / 2 = 20; for the sell at 101.5, (100 -
    // 101.5) / 0.5 = -3 and -3 * 8 / 4 = -6. These prices are exact in binary, so the results can
    // be compared with EXPECT_EQ.
    for (const Case& c : {Case{"B", 101, 101.5, 0.25, 2, 10, 101, 4, 20},
                          Case{"S", 99, 99.5, 0.25, 2, 10, 99.5, 2, 10},
                          Case{"B", 99, 99.5, 0.25, 2, 10, 99, -4, -20},
                          Case{"S", 101, 101.5, 0.5, 4, 8, 101.5, -3, -6}}) {
        offer(c.bid, c.ask, c.pointSize, c.upc);
        auto trade = t.trade("T1", "1", c.side, c.amount, 100);
        const Trade& r = *trade->record();
        EXPECT_EQ(r.Close, c.close) << c.side << c.bid;
        EXPECT_EQ(r.PL, c.pl) << c.side << c.bid;
        EXPECT_EQ(r.GrossPL, c.gross) << c.side << c.bid;
        EXPECT_TRUE(trade->isCloseChanged());
        EXPECT_TRUE(trade->isGrossPLChanged());
        EXPECT_EQ(accountGross(), c.gross);
        // Removal takes the trade's gross out of the account, which also lets the next case start
        // from 0 and use the id T1 again.
        t.trades->rows().remove("T1");
        EXPECT_EQ(accountGross(), 0);
    }
}

TEST_F(TradeFixture, AZeroPointSizeKeepsTheStoredProfitAndAZeroProfitIsWritten) {
    auto quote = offer(101, 101.5, 0.25, 2);
    auto trade = t.trade("T1", "1", "B", 10, 100);
    ASSERT_EQ(trade->record()->GrossPL, 20);
    std::vector<std::string> log;
    t.listen(log);
    // Point size 0: Close moves, PL and GrossPL stay; the account gets old and new equal.
    t.replace(t.offers, "1", [](Offer& o) {
        o.Bid = 102;
        o.PointSize = 0;
        o.UnitsPerPipCost = 2;
    });
    // Replacing the offer leaves the trade as it was; this call makes it read the new row. PL
    // would need a division by the point size of 0, so it is skipped while Close is still taken
    // from the bid.
    trade->fireTradeCalculateFields();
    EXPECT_EQ(trade->record()->Close, 102);
    EXPECT_EQ(trade->record()->PL, 4);
    EXPECT_EQ(trade->record()->GrossPL, 20);
    EXPECT_EQ(accountGross(), 20);
    // The bid back exactly at the open rate: a profit of 0 is worked out like any other.
    t.replace(t.offers, "1", [](Offer& o) {
        o.Bid = 100;
        o.PointSize = 0.25;
        o.UnitsPerPipCost = 2;
    });
    trade->fireTradeCalculateFields();
    EXPECT_EQ(trade->record()->Close, 100);
    EXPECT_EQ(trade->record()->PL, 0);
    EXPECT_EQ(trade->record()->GrossPL, 0);
    EXPECT_EQ(accountGross(), 0);
    // Each recalculation reports the account before the trade, because the trade hands its old and
    // new gross to the account before its own changed event. The account entry comes even for the
    // first call, where both values are 20.
    EXPECT_EQ(log, (std::vector<std::string>{"offers changed 1", "accounts changed A1",
                                             "trades changed T1", "offers changed 1",
                                             "accounts changed A1", "trades changed T1"}));
}

// Neither the insertion nor the explicit call finds offer 9, so no field, flag or event beyond the
// added one may appear.
TEST_F(TradeFixture, ATradeWithoutAnOfferRowIsLeftAlone) {
    std::vector<std::string> log;
    t.listen(log);
    auto trade = t.trade("T1", "9", "B", 10, 100);
    trade->fireTradeCalculateFields();
    EXPECT_EQ(trade->record()->Close, 0);
    EXPECT_FALSE(trade->isCloseChanged());
    EXPECT_EQ(log, std::vector<std::string>{"trades added T1"});
}

TEST_F(TradeFixture, RemovingATradeTakesItsGrossOutOfItsAccountAndLeavesItsFields) {
    t.instrument("1", "X/Y");  // for the summary row; the account currency matches nothing
    auto quote = offer(101, 101.5, 0.25, 2);
    t.trade("T0", "1", "B", 10, 100);  // +20
    auto trade = t.trade("T1", "1", "B", 10, 100);
    // Storing GrossPL by hand tells nobody, so the account and the summary row have to be brought
    // in line by hand too. The two trades gave 40; the account gets 40 - 20 - 35 = -15, and
    // BuyNetPL is set to the same.
    velqor2::storeRelaxed(trade->record()->GrossPL, -35.0);
    account->calculateEvent()->fire(false, 20, -35, account.get());
    auto summary = t.find(t.summary, "1");
    ASSERT_TRUE(summary);
    velqor2::storeRelaxed(summary->record()->BuyNetPL, -15.0);
    ASSERT_EQ(accountGross(), -15);
    t.trades->rows().remove("T1");
    // -15 - (-35) = 20, the share of T0. The summary row is changed in place, so the pointer
    // fetched before the removal sees the new value, and the removed trade keeps its last figures
    // for whoever still holds it.
    EXPECT_EQ(accountGross(), 20);
    EXPECT_EQ(summary->record()->BuyNetPL, 20);
    EXPECT_EQ(trade->record()->GrossPL, -35);
    EXPECT_EQ(trade->record()->Close, 101);
}

// The link works in both orders of arrival: an order looks for its trade when added, and a trade
// looks for the orders that name it. No offer or account is needed for it.
TEST(OrderLinks, AWorkingStopOrLimitOrderSetsItsTradesStopOrLimit) {
    LiveTables t;
    auto trade = t.trade("T1", "1", "B", 10, 1.2);
    t.order(Spec{.id = "O1", .type = "S", .side = "S", .rate = 1.25, .tradeID = "T1"});
    EXPECT_EQ(trade->record()->Stop, 1.25);
    EXPECT_TRUE(trade->isCellChanged(22));
    t.order(Spec{.id = "O2", .type = "L", .side = "S", .rate = 1.5, .tradeID = "T1"});
    EXPECT_EQ(trade->record()->Limit, 1.5);
    EXPECT_TRUE(trade->isCellChanged(23));
    // A trade added after its orders takes them over.
    t.order(Spec{.id = "O3", .type = "S", .rate = 1.1, .tradeID = "T2"});
    t.order(Spec{.id = "O4", .type = "L", .rate = 1.3, .status = "F", .tradeID = "T2"});
    auto later = t.trade("T2", "1", "S", 10, 1.2);
    EXPECT_EQ(later->record()->Stop, 1.1);
    EXPECT_EQ(later->record()->Limit, 0);  // that limit order is not waiting
}

TEST(OrderLinks, TheStopAndLimitOfARequestReachItsEntryOrderInEitherOrder) {
    LiveTables t;
    // Entry first, then its limit and stop (not working until the entry is filled).
    auto entry = t.order(Spec{.id = "E1", .type = "LE", .rate = 1.2, .requestID = "R1"});
    t.order(Spec{.id = "L1", .type = "L", .side = "S", .rate = 1.5, .working = false,
                 .requestID = "R1"});
    EXPECT_EQ(entry->record()->Limit, 1.5);
    EXPECT_TRUE(entry->isCellChanged(36));
    // A stop hands over its trail step and trail rate along with its rate.
    t.order(Spec{.id = "S1", .type = "S", .side = "S", .rate = 1.1, .working = false,
                 .requestID = "R1", .trailStep = 3, .trailRate = 1.05});
    EXPECT_EQ(entry->record()->Stop, 1.1);
    EXPECT_EQ(entry->record()->TrailStep, 3);
    EXPECT_EQ(entry->record()->TrailRate, 1.05);
    // Stop and limit first, then the entry; another request's orders take no part.
    t.order(Spec{.id = "S2", .type = "S", .rate = 2.1, .working = false, .requestID = "R2"});
    t.order(Spec{.id = "L2", .type = "L", .rate = 2.5, .working = false, .requestID = "R2"});
    // R22 begins with R2, so this order catches a comparison by prefix: its 9.9 would turn up as
    // the stop of E2.
    t.order(Spec{.id = "S3", .type = "S", .rate = 9.9, .working = false, .requestID = "R22"});
    auto entry2 = t.order(Spec{.id = "E2", .type = "SE", .rate = 2.2, .requestID = "R2"});
    EXPECT_EQ(entry2->record()->Stop, 2.1);
    EXPECT_EQ(entry2->record()->Limit, 2.5);
    // An entry that is not waiting links nothing.
    auto done = t.order(Spec{.id = "E3", .type = "SE", .rate = 2.2, .status = "E", .requestID = "R2"});
    EXPECT_EQ(done->record()->Stop, 0);
}

// A buy "LE" entry order at 100 whose TradeID names trade T1, on offer 1 of instrument X/Y.
struct EntryTrigger : ::testing::Test {
    // The ask of 100.5 starts above the entry rate of 100, so the order is not yet reached when a
    // test adds it.
    void SetUp() override {
        t.instrument("1", "X/Y");
        t.offer("1", "X/Y", 99, 100.5, 0.25);
        trade = t.trade("T1", "1", "B", 10, 99);
    }
    // Adding the order links it to T1 at once. The Limit is set back to 0 so that a later 100 can
    // come from the trigger alone.
    void entry(int contingencyType) {
        t.order(Spec{.id = "E1", .type = "LE", .side = "B", .rate = 100, .tradeID = "T1",
                     .contingencyType = contingencyType});
        ASSERT_EQ(trade->record()->Limit, 100);  // linked when added: it names the trade
        velqor2::storeRelaxed(trade->record()->Limit, 0.0);
    }
    LiveTables t;
    RefPtr<TradeRow> trade;
};

TEST_F(EntryTrigger, ReachedWhenTheAskFallsToTheRate) {
    entry(0);
    // Even 1e-9 above the rate is not reached: the comparison leaves no tolerance of that size.
    // The tick comes first because the check run by fireChanged reads the offer's current ask.
    for (double ask : {100.25, 100.0 + 1e-9}) {
        t.tick("1", 99, ask);
        t.instruments->fireChanged("1");
        EXPECT_EQ(trade->record()->Limit, 0) << ask;
    }
    t.tick("1", 99, 99.75);
    t.instruments->fireChanged("1");
    EXPECT_EQ(trade->record()->Limit, 100);
}

// The ask of 99.75 is the one that triggers an order of contingency type 0. Type 1 is still linked
// when added, but its trigger must not act.
TEST_F(EntryTrigger, NotForAContingentOrder) {
    entry(1);
    t.tick("1", 99, 99.75);
    t.instruments->fireChanged("1");
    EXPECT_EQ(trade->record()->Limit, 0);
}

// A buy watches the ask and a sell the bid. LE is reached by a price at the rate or better (a buy
// at 100 or below, a sell at 100 or above), SE by one at the rate or beyond it the other way.
// Equality counts, an unknown type is never reached, and a NaN price fails the comparison.
TEST(EntryTriggerDirection, EachTypeAndSideWaitsOnItsSideOfTheMarket) {
    struct Case {
        const char* type;
        const char* side;
        double bid, ask;
        bool reached;
    };
    // Rate 100 in every case.
    for (const Case& c : {Case{"LE", "B", 90, 100, true}, Case{"LE", "B", 90, 101, false},
                          Case{"SE", "B", 90, 100, true}, Case{"SE", "B", 99, 99.9, false},
                          Case{"LE", "S", 100, 110, true}, Case{"LE", "S", 99.9, 110, false},
                          Case{"SE", "S", 100, 110, true}, Case{"SE", "S", 100.1, 110, false},
                          Case{"XE", "B", 100, 100, false}, Case{"LE", "B", NAN, NAN, false}}) {
        LiveTables t;
        t.instrument("1", "X/Y");
        t.offer("1", "X/Y", c.bid, c.ask, 0.25);
        auto trade = t.trade("T1", "1", "B", 10, 99);
        auto entry = t.order(Spec{.id = "E1", .type = c.type, .side = c.side, .rate = 100,
                                  .tradeID = "T1"});
        // Adding the entry may already have written either field, so both are cleared before the
        // one call whose effect is measured.
        velqor2::storeRelaxed(trade->record()->Stop, 0.0);
        velqor2::storeRelaxed(trade->record()->Limit, 0.0);
        entry->fireOrderCalculateFields();
        // Types that begin with S write the Stop, the rest are looked for in the Limit.
        const double linked = c.type[0] == 'S' ? trade->record()->Stop : trade->record()->Limit;
        EXPECT_EQ(linked, c.reached ? 100 : 0) << c.type << " " << c.side << " " << c.bid;
    }
}

// A sell stop closing buy trade T1 at 1.0950, trailing in steps of 10 points of 0.0001.
struct Trailing : ::testing::Test {
    void SetUp() override {
        t.instrument("1", "EUR/USD");
        t.offer("1", "EUR/USD", 1.1, 1.1002, 0.0001, 1, 4);
        trade = t.trade("T1", "1", "B", 10, 1.1);
        order = t.order(Spec{.id = "O1", .type = "S", .side = "S", .rate = 1.095, .tradeID = "T1",
                             .trailStep = 10});
        t.listen(log);
    }
    double rate() { return order->record()->Rate; }
    // Clears the log between the tick and the calculation, so that it shows what the order reports
    // and not the offer's own event.
    void bid(double value) {
        t.tick("1", value, value + 0.0002);
        log.clear();
        order->fireOrderCalculateFields();
    }
    LiveTables t;
    RefPtr<TradeRow> trade;
    RefPtr<OrderRow> order;
    std::vector<std::string> log;
};

// A step is 10 * 0.0001 = 0.001 and counting starts at a bid of 1.1. 1.1009 is 9 points up and
// moves nothing; 1.1010 moves the rate to 1.096. 1.1032 is 22 points further, two whole steps, and
// the 2 left over are kept: the next step comes at 1.1040, not at 1.1042.
TEST_F(Trailing, FollowsTheBidUpInWholeStepsAndNeverBack) {
    bid(1.1009);
    EXPECT_EQ(rate(), 1.095);
    EXPECT_TRUE(log.empty());
    bid(1.1010);
    EXPECT_EQ(rate(), 1.096);
    EXPECT_TRUE(order->isRateChanged());
    // The trade's Stop follows the order's rate, but no trades event is logged for it; a listener
    // hears of the move through the order.
    EXPECT_EQ(trade->record()->Stop, 1.096);
    EXPECT_EQ(log, std::vector<std::string>{"orders changed O1"});
    bid(1.1032);
    EXPECT_EQ(rate(), 1.098);
    bid(1.0990);  // toward the order: it stays, and the way back up counts from the best bid
    EXPECT_EQ(rate(), 1.098);
    bid(1.1039);
    EXPECT_EQ(rate(), 1.098);
    bid(1.1040);
    EXPECT_EQ(rate(), 1.099);
}

TEST_F(Trailing, ABuyStopFollowsTheAskDown) {
    auto sellTrade = t.trade("T2", "1", "S", 10, 1.1);
    auto buyStop = t.order(Spec{.id = "O2", .type = "S", .side = "B", .rate = 1.105,
                                .tradeID = "T2", .trailStep = 5});
    // The ask starts at 1.1002. Six steps of 5 points are 0.003, which takes the rate from 1.105
    // to 1.102; the last 2 points make no step.
    t.tick("1", 1.0968, 1.0970);  // the ask 32 points down: six steps of 5
    buyStop->fireOrderCalculateFields();
    EXPECT_EQ(buyStop->record()->Rate, 1.102);
    EXPECT_EQ(sellTrade->record()->Stop, 1.102);
}

TEST_F(Trailing, NotWithoutATrailStepOrWhenNotWaiting) {
    auto plain = t.order(Spec{.id = "O2", .type = "S", .side = "S", .rate = 1.09, .tradeID = "T1"});
    auto filled = t.order(Spec{.id = "O3", .type = "S", .side = "S", .rate = 1.09, .status = "F",
                               .tradeID = "T1", .trailStep = 1});
    // A rise of 1000 points, far beyond any step, so an order that trailed by mistake would
    // clearly leave 1.09.
    t.tick("1", 1.2, 1.2002);
    plain->fireOrderCalculateFields();
    filled->fireOrderCalculateFields();
    EXPECT_EQ(plain->record()->Rate, 1.09);
    EXPECT_EQ(filled->record()->Rate, 1.09);
}

}  // namespace
