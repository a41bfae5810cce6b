#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "CalcTestSupport.h"

// The calculated figures do not depend on the order in which the tables fill: accounts, trades,
// orders and instruments (with their offers) may arrive in any order, as refreshes and server
// updates bring them. A profit that comes back to exactly 0 and a running sum that passes
// through 0 are ordinary values, and an empty request id links no orders.

namespace {

using calc_test::LiveTables;
using Spec = LiveTables::OrderSpec;

// Every number of every row of the tables, by "table row-id column", the calculated ones among
// them.
using Figures = std::map<std::string, double>;

template <class Table>
void collect(Figures& figures, const char* name, const RefPtr<Table>& table) {
    velqor2::calc::forEachIn(table, [&](typename Table::Row* row) {
        const auto& record = *row->record();
        const std::string id = std::string(name) + " " + table->keyOf(row) + " ";
        record.forEachColumn([&](int column, auto field) {
            if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(record.*field)>>) {
                figures[id + std::to_string(column)] = static_cast<double>(record.*field);
            }
        });
    });
}

Figures figuresOf(LiveTables& t) {
    Figures f;
    collect(f, "account", t.accounts);
    collect(f, "trade", t.trades);
    collect(f, "order", t.orders);
    collect(f, "summary", t.summary);
    return f;
}

void expectSame(const Figures& actual, const Figures& expected, const std::string& order) {
    ASSERT_EQ(actual.size(), expected.size()) << order;
    for (const auto& [name, value] : expected) {
        const auto found = actual.find(name);
        ASSERT_NE(found, actual.end()) << order << ": " << name;
        // Sums taken in another order may differ in their last bits.
        EXPECT_NEAR(found->second, value, 1e-9) << order << ": " << name;
    }
}

// Two accounts, four trades on two instruments (both sides), the stop and limit orders of two
// trades and an entry order with its stop and limit; in USD with a base unit of 1000, so one
// point on 10000 units is worth 1 USD. Commission and rollover are 0, so the summary's NetPL
// (which takes the costs of the last trade to reach it) is its GrossPL whatever the order.
struct Batch {
    const char* name;
    std::function<void(LiveTables&)> fill;
};

const std::vector<Batch>& batches() {
    static const std::vector<Batch> all{
        {"accounts",
         [](LiveTables& t) {
             t.account("A1", 10000, 300, 9900, 50);
             t.account("A2", 5000, 100);
         }},
        {"trades",
         [](LiveTables& t) {
             t.trade("T1", "1", "B", 10000, 1.095, "A1");
             t.trade("T2", "1", "S", 20000, 1.105, "A1");
             t.trade("T3", "2", "B", 10000, 1.295, "A2");
             t.trade("T4", "2", "S", 1000, 1.31, "A1");
         }},
        {"orders",
         [](LiveTables& t) {
             t.order(Spec{.id = "R1", .type = "S", .side = "S", .rate = 1.09, .tradeID = "T1"});
             t.order(Spec{.id = "R2", .type = "L", .side = "B", .rate = 1.08, .tradeID = "T2"});
             t.order(Spec{.id = "R3", .type = "LE", .side = "B", .rate = 1.05, .requestID = "Q7"});
             t.order(Spec{.id = "R4", .type = "S", .side = "S", .rate = 1.04, .working = false,
                          .requestID = "Q7"});
             t.order(Spec{.id = "R5", .type = "L", .side = "S", .rate = 1.07, .working = false,
                          .requestID = "Q7"});
         }},
        {"instruments",
         [](LiveTables& t) {
             t.instrument("1", "EUR/USD");
             t.offer("1", "EUR/USD", 1.1, 1.1002, 0.0001);
             t.instrument("2", "GBP/USD");
             t.offer("2", "GBP/USD", 1.3, 1.3003, 0.0001);
         }},
    };
    return all;
}

// Fills new tables in the order given, then moves both prices once (which reaches only rows
// connected to their instrument); the figures after the fill and after the ticks.
std::pair<Figures, Figures> fillInOrder(const std::vector<int>& order, std::string& name) {
    LiveTables t;
    t.manager->setAccountCurrency("USD");
    t.manager->setBaseUnitSize("1000");
    name.clear();
    for (int index : order) {
        name += std::string(name.empty() ? "" : ", ") + batches()[index].name;
        batches()[index].fill(t);
    }
    Figures filled = figuresOf(t);
    // Every order and trade is linked to its instrument once, whenever it came.
    for (const char* offer : {"1", "2"}) {
        filled[std::string("connections") + offer] =
            static_cast<double>(t.instruments->dependentCount(offer));
    }
    t.tick("1", 1.102, 1.1023);
    t.tick("2", 1.299, 1.2992);
    return {filled, figuresOf(t)};
}

std::string key(const char* table, const char* id, int column) {
    return std::string(table) + " " + id + " " + std::to_string(column);
}
std::string account(const char* id, int column) { return key("account", id, column); }
std::string trade(const char* id, int column) { return key("trade", id, column); }
std::string order(const char* id, int column) { return key("order", id, column); }
std::string summary(const char* id, int column) { return key("summary", id, column); }

TEST(FillOrder, EveryOrderOfTheTablesGivesTheSameFigures) {
    std::vector<int> batchOrder{0, 1, 2, 3};  // accounts, trades, orders, instruments
    std::string name;
    const auto [filled, ticked] = fillInOrder(batchOrder, name);
    // The reference order (instruments last) gives what a full calculation gives: one point on
    // 10000 units is 1 USD.
    EXPECT_NEAR(filled.at(trade("T1", TradeColumn::PL)), 50, 1e-6);
    EXPECT_NEAR(filled.at(trade("T1", TradeColumn::GrossPL)), 50, 1e-6);
    EXPECT_NEAR(filled.at(trade("T2", TradeColumn::GrossPL)), 2 * 48, 1e-6);
    EXPECT_NEAR(filled.at(trade("T4", TradeColumn::GrossPL)), 0.1 * 97, 1e-6);
    EXPECT_NEAR(filled.at(account("A1", AccountColumn::GrossPL)), 50 + 96 + 9.7, 1e-6);
    EXPECT_NEAR(filled.at(account("A1", AccountColumn::Equity)), 10000 + 155.7, 1e-6);
    EXPECT_NEAR(filled.at(account("A2", AccountColumn::GrossPL)), 50, 1e-6);
    EXPECT_NEAR(filled.at(summary("1", SummariesColumn::BuyNetPL)), 50, 1e-6);
    EXPECT_NEAR(filled.at(summary("1", SummariesColumn::SellNetPL)), 96, 1e-6);
    EXPECT_NEAR(filled.at(summary("2", SummariesColumn::NetPL)), 59.7, 1e-6);
    EXPECT_EQ(filled.at(trade("T1", TradeColumn::Stop)), 1.09);
    EXPECT_EQ(filled.at(trade("T2", TradeColumn::Limit)), 1.08);
    EXPECT_EQ(filled.at(order("R3", OrderColumn::Stop)), 1.04);
    EXPECT_EQ(filled.at(order("R3", OrderColumn::Limit)), 1.07);
    EXPECT_EQ(filled.at(trade("T1", TradeColumn::Close)), 1.1);
    EXPECT_EQ(filled.at("connections1"), 2 + 5);
    EXPECT_EQ(filled.at("connections2"), 2);
    EXPECT_NEAR(ticked.at(trade("T1", TradeColumn::GrossPL)), 70, 1e-6);
    EXPECT_NEAR(ticked.at(account("A2", AccountColumn::GrossPL)), 40, 1e-6);
    do {
        const auto [f, t] = fillInOrder(batchOrder, name);
        expectSame(f, filled, name + " (filled)");
        expectSame(t, ticked, name + " (after a tick)");
    } while (std::next_permutation(batchOrder.begin(), batchOrder.end()));
}

// A buy and a sell trade of 10 on offer 1 (points of 0.25, 2 units per pip cost set by hand),
// both opened at 100, and a second buy opened at 102.
struct ZeroProfit : ::testing::Test {
    void SetUp() override {
        t.instrument("1", "X/Y");  // for the summary row; no pip cost is worked out for it
        account = t.account("A1", 1000);
        price(101, 101);
    }
    void price(double bid, double ask) {
        if (!t.find(t.offers, "1")) {
            t.put(t.offers, [&](Offer& o) {
                o.OfferID = "1";
                o.Instrument = "X/Y";
                o.Bid = bid;
                o.Ask = ask;
                o.PointSize = 0.25;
                o.UnitsPerPipCost = 2;
            });
            return;
        }
        t.replace(t.offers, "1", [&](Offer& o) {
            o.Bid = bid;
            o.Ask = ask;
            o.PointSize = 0.25;
            o.UnitsPerPipCost = 2;
        });
        // The offer has no pip cost of its own to announce: recalculate its trades by hand.
        t.instruments->fireChanged("1");
    }
    double gross(const char* id) { return t.find(t.trades, id)->record()->GrossPL; }
    // The account and the summary row hold the sums of their trades' gross profit.
    void expectSums() {
        const double buys = gross("T1") + gross("T3");
        const double sells = gross("T2");
        EXPECT_EQ(account->record()->GrossPL, buys + sells);
        EXPECT_EQ(account->record()->Equity, 1000 + buys + sells);
        auto summary = t.find(t.summary, "1");
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->record()->BuyNetPL, buys);
        EXPECT_EQ(summary->record()->SellNetPL, sells);
        EXPECT_EQ(summary->record()->GrossPL, buys + sells);
    }
    LiveTables t;
    RefPtr<AccountRow> account;
};

TEST_F(ZeroProfit, AProfitBackAtZeroAndSumsThroughZeroAreOrdinaryValues) {
    auto t1 = t.trade("T1", "1", "B", 10, 100);  // +20 at 101
    auto t2 = t.trade("T2", "1", "S", 10, 100);  // -20 at 101: the account's sum is exactly 0
    auto t3 = t.trade("T3", "1", "B", 10, 102);  // -20 at 101: the buy side's sum is exactly 0
    EXPECT_EQ(account->record()->GrossPL, -20);
    expectSums();
    // Sums passing through 0 take the old values out.
    price(102, 101.5);
    EXPECT_EQ(t1->record()->GrossPL, 40);
    EXPECT_EQ(t2->record()->GrossPL, -30);
    EXPECT_EQ(t3->record()->PL, 0);
    expectSums();
    // The bid back exactly at a buy trade's open rate: PL and gross profit are 0, not stale.
    price(100, 100);
    EXPECT_EQ(t1->record()->PL, 0);
    EXPECT_EQ(t1->record()->GrossPL, 0);
    EXPECT_TRUE(t1->isGrossPLChanged());
    EXPECT_EQ(t2->record()->GrossPL, 0);
    expectSums();
    EXPECT_EQ(account->record()->GrossPL, -40);
    price(99, 99.5);
    EXPECT_EQ(t1->record()->GrossPL, -20);
    expectSums();
}

TEST(OrderLinks, AnEmptyRequestIDLinksNoOrders) {
    LiveTables t;
    // Entry orders without a request id, and a stop and a limit without one either.
    auto entry = t.order(Spec{.id = "E1", .type = "LE", .rate = 1.2});
    t.order(Spec{.id = "L1", .type = "L", .side = "S", .rate = 1.5, .working = false});
    t.order(Spec{.id = "S1", .type = "S", .side = "S", .rate = 1.1, .working = false, .trailStep = 3});
    auto later = t.order(Spec{.id = "E2", .type = "SE", .rate = 1.3});
    for (const auto& e : {entry, later}) {
        EXPECT_EQ(e->record()->Stop, 0) << e->record()->OrderID;
        EXPECT_EQ(e->record()->Limit, 0) << e->record()->OrderID;
        EXPECT_EQ(e->record()->TrailStep, 0) << e->record()->OrderID;
    }
    // The same orders with a request id do link.
    auto linked = t.order(Spec{.id = "E3", .type = "LE", .rate = 1.2, .requestID = "R1"});
    t.order(Spec{.id = "L3", .type = "L", .side = "S", .rate = 1.5, .working = false, .requestID = "R1"});
    EXPECT_EQ(linked->record()->Limit, 1.5);
}

}  // namespace
