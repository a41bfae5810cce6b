#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CalcTestSupport.h"

// The summary table: one row per offer with open trades, its averages and amounts, and its
// running profit.

namespace {

using calc_test::LiveTables;

// Instrument 22 of type 1 and instrument 7 of another type; no offer rows, so trades get no
// profit and the summary receives no profit events.
struct SummaryRows : ::testing::Test {
    void SetUp() override {
        t.instrument("22", "EUR/USD", 1);
        t.instrument("7", "XAU/USD", 2);
        t.instrument("12a", "ODD/ID", 1);
        t.instrument("x", "NON/NUM", 1);
        t.listen(log);
    }
    RefPtr<SummariesRow> row(const char* offerID) { return t.find(t.summary, offerID); }
    LiveTables t;
    std::vector<std::string> log;
};

TEST_F(SummaryRows, TheFirstTradeOfAnOfferMakesItsRow) {
    t.trade("T1", "22", "B", 1500, 1.25);
    auto summary = row("22");
    ASSERT_TRUE(summary);
    const Summaries& s = *summary->record();
    EXPECT_EQ(s.OfferID, "22");
    EXPECT_EQ(s.DefaultSortOrder, 22);
    EXPECT_EQ(s.Instrument, "EUR/USD");
    EXPECT_EQ(s.BuyAvgOpen, 1.25);
    EXPECT_EQ(s.BuyAmountK, 1);
    EXPECT_EQ(s.AmountK, 1);
    EXPECT_EQ(s.SellAmountK, 0);
    for (double profit : {s.BuyNetPL, s.SellNetPL, s.GrossPL, s.NetPL, s.BuyClose, s.SellClose}) {
        EXPECT_EQ(profit, 0);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"summary added 22", "trades added T1"}));
    EXPECT_EQ(t.summary->size(), 1);
}

TEST_F(SummaryRows, AveragesAndAmountsPerSide) {
    t.trade("T1", "22", "B", 1500, 1.25);
    t.trade("T2", "22", "B", 2500, 1.75);
    auto summary = row("22");
    const Summaries& s = *summary->record();
    EXPECT_EQ(s.BuyAvgOpen, 1.5);
    EXPECT_EQ(s.BuyAmountK, 3);  // 1 + 2: each trade's thousands truncated
    EXPECT_EQ(log, (std::vector<std::string>{"summary added 22", "trades added T1",
                                             "trades added T2"}));
    t.trade("T3", "22", "S", 1000, 1.5);
    EXPECT_EQ(s.SellAmountK, 1);
    EXPECT_EQ(s.SellAvgOpen, 1.5);
    EXPECT_EQ(s.AmountK, 2);
    EXPECT_EQ(s.BuyAvgOpen, 1.5);
    // Another type sums units; a negative amount truncates toward zero.
    t.trade("T4", "7", "B", 1500, 1900);
    t.trade("T5", "7", "B", 25, 1910);
    EXPECT_EQ(row("7")->record()->BuyAmountK, 1525);
    EXPECT_EQ(row("7")->record()->BuyAvgOpen, 1905);
    t.trade("T6", "22", "S", -1500, 1.5);
    EXPECT_EQ(s.SellAmountK, 0);  // 1 + (-1)
}

TEST_F(SummaryRows, SortOrderIsTheOfferIdsLeadingNumber) {
    t.trade("T1", "12a", "B", 1000, 1);
    t.trade("T2", "x", "B", 1000, 1);
    EXPECT_EQ(row("12a")->record()->DefaultSortOrder, 12);
    EXPECT_EQ(row("x")->record()->DefaultSortOrder, 0);
}

TEST_F(SummaryRows, RemovingTradesRecomputesTheirSideAndTheLastRemovesTheRow) {
    t.trade("T1", "22", "B", 1500, 1.25);
    t.trade("T2", "22", "B", 2500, 1.75);
    t.trade("T3", "22", "S", 3000, 1.5);
    auto summary = row("22");
    log.clear();
    t.trades->rows().remove("T2");
    EXPECT_EQ(summary->record()->BuyAvgOpen, 1.25);
    EXPECT_EQ(summary->record()->BuyAmountK, 1);
    EXPECT_EQ(summary->record()->SellAmountK, 3);
    EXPECT_EQ(summary->record()->AmountK, -2);
    t.trades->rows().remove("T1");
    EXPECT_EQ(summary->record()->BuyAvgOpen, 0);
    EXPECT_EQ(summary->record()->BuyAmountK, 0);
    EXPECT_TRUE(row("22"));
    t.trades->rows().remove("T3");
    EXPECT_FALSE(row("22"));
    EXPECT_EQ(t.summary->size(), 0);
    // Each removal first takes the trade's gross out of the summary row (a changed event).
    EXPECT_EQ(log, (std::vector<std::string>{"summary changed 22", "trades deleted T2",
                                             "summary changed 22", "trades deleted T1",
                                             "summary changed 22", "summary deleted 22",
                                             "trades deleted T3"}));
}

TEST_F(SummaryRows, ATradeWithoutAnInstrumentMakesNoRow) {
    t.trade("T1", "99", "B", 1500, 1.25);
    EXPECT_EQ(t.summary->size(), 0);
    t.trades->rows().remove("T1");
    EXPECT_EQ(log, (std::vector<std::string>{"trades added T1", "trades deleted T1"}));
}

TEST_F(SummaryRows, ProfitRunsPerSideWithTheLastTradesCosts) {
    t.trade("T1", "22", "B", 1500, 1.25);
    auto summary = row("22");
    const Summaries& s = *summary->record();
    velqor2::storeRelaxed(summary->record()->SellNetPL, 40.0);
    log.clear();
    summary->calculateEvent()->fire(0, 20, true, 2, 0.5, summary.get());
    EXPECT_EQ(s.BuyNetPL, 20);
    EXPECT_EQ(s.GrossPL, 60);
    EXPECT_EQ(s.NetPL, 60 - 2 + 0.5);
    EXPECT_EQ(log, std::vector<std::string>{"summary changed 22"});
    summary->calculateEvent()->fire(10, 15, false, 0, 0, summary.get());
    EXPECT_EQ(s.SellNetPL, 45);
    EXPECT_EQ(s.GrossPL, 65);
    EXPECT_EQ(s.NetPL, 65);
    EXPECT_TRUE(summary->isSellNetPLChanged());
}

// A full chain over the EUR/USD market of the test tables.
TEST(SummaryProfit, FollowsTheTradesOfItsOfferAtEveryTick) {
    LiveTables t;
    t.account("A1", 1000);
    t.eurUsdMarket();
    t.trade("T1", "1", "B", 10000, 1.1, "A1", 1.5, 0.25);
    t.trade("T2", "1", "S", 20000, 1.1002, "A1");
    auto summary = t.find(t.summary, "1");
    const Summaries& s = *summary->record();
    EXPECT_EQ(s.BuyNetPL, 0);  // the first trade came before its summary row
    t.tick("1", 1.101, 1.1012);
    auto t1 = t.find(t.trades, "T1");
    auto t2 = t.find(t.trades, "T2");
    EXPECT_NEAR(t1->record()->GrossPL, 10, 1e-9);
    EXPECT_NEAR(t2->record()->GrossPL, -20, 1e-9);
    EXPECT_NEAR(s.BuyNetPL, 10, 1e-9);
    EXPECT_NEAR(s.SellNetPL, -20, 1e-9);
    EXPECT_NEAR(s.GrossPL, -10, 1e-9);
    EXPECT_EQ(s.SellClose, 1.101);   // buy trades close at the bid
    EXPECT_EQ(s.BuyClose, 1.1012);   // sell trades at the ask
    EXPECT_NEAR(t.find(t.accounts, "A1")->record()->Equity, 990, 1e-9);
    t.tick("1", 1.1005, 1.1007);
    EXPECT_NEAR(s.BuyNetPL, 5, 1e-9);
    EXPECT_NEAR(s.SellNetPL, -10, 1e-9);
    EXPECT_NEAR(t.find(t.accounts, "A1")->record()->GrossPL, -5, 1e-9);
    t.trades->rows().remove("T2");
    EXPECT_NEAR(s.SellNetPL, 0, 1e-9);
    EXPECT_NEAR(s.NetPL, s.GrossPL, 1e-12);
    EXPECT_NEAR(t.find(t.accounts, "A1")->record()->GrossPL, 5, 1e-9);
}

// The first trade of an offer is calculated before its summary row exists; the row starts with
// that trade's gross, so the running sum stays the sum of the trades' gross afterwards.
TEST(SummaryProfit, CountsTheFirstTradesGrossFromTheStart) {
    LiveTables t;
    t.eurUsdMarket();
    auto t1 = t.trade("T1", "1", "B", 10000, 1.099, "A1", 3, 1);
    auto summary = t.find(t.summary, "1");
    const Summaries& s = *summary->record();
    EXPECT_NEAR(s.BuyNetPL, 10, 1e-9);
    EXPECT_NEAR(s.GrossPL, 10, 1e-9);
    EXPECT_NEAR(s.NetPL, 10 - 3 + 1, 1e-9);
    auto t2 = t.trade("T2", "1", "B", 10000, 1.0995);
    t.tick("1", 1.101, 1.1012);
    EXPECT_NEAR(s.BuyNetPL, t1->record()->GrossPL + t2->record()->GrossPL, 1e-9);
    EXPECT_NEAR(s.BuyNetPL, 20 + 15, 1e-9);
}

}  // namespace
