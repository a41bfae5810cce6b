#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "CalcTestSupport.h"

// The account and summary figures are kept by difference: every trade added, replaced, removed or
// recalculated changes them by what it changes. Over a long random sequence of such changes they
// must stay what a full recomputation from the open trades gives, up to rounding (sums taken in
// another order), and a price tick that gathers its trades' changes and applies them once must
// leave what one update per trade leaves.

namespace {

using calc_test::LiveTables;

struct Op {
    enum Kind { Add, Change, Remove, Tick } kind;
    std::string id;
    std::string offer;
    std::string side;
    std::string account;
    int amount = 0;
    double open = 0;
    double bid = 0;
};

const char* const kOffers[] = {"1", "2", "3", "4"};
const char* const kAccounts[] = {"A1", "A2", "A3"};

// Three instruments of type 1 against the account currency, and one of type 2 (amounts counted
// in units, a trade unit of 10).
void market(LiveTables& t) {
    t.manager->setAccountCurrency("USD");
    t.manager->setBaseUnitSize("1000");
    t.instrument("1", "EUR/USD");
    t.instrument("2", "GBP/USD");
    t.instrument("3", "AUD/USD");
    t.instrument("4", "XAU/USD", 2, 10);
    t.offer("1", "EUR/USD", 1.10, 1.1002, 0.0001);
    t.offer("2", "GBP/USD", 1.30, 1.3002, 0.0001);
    t.offer("3", "AUD/USD", 0.70, 0.7002, 0.0001);
    t.offer("4", "XAU/USD", 1900, 1900.5, 0.01);
    for (const char* account : kAccounts) {
        t.account(account, 10000);
    }
}

double basePrice(const std::string& offer) {
    return offer == "1" ? 1.10 : offer == "2" ? 1.30 : offer == "3" ? 0.70 : 1900;
}

std::vector<Op> randomOps(int count, unsigned seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    std::vector<Op> ops;
    std::vector<std::string> open;
    std::map<std::string, std::string> offerOf;
    int next = 0;
    for (int i = 0; i < count; ++i) {
        const int roll = pick(100);
        Op op;
        if (open.empty() || roll < 35) {
            op.kind = Op::Add;
            op.id = "T" + std::to_string(next++);
            op.offer = kOffers[pick(4)];
            op.side = pick(2) ? "B" : "S";
            op.account = kAccounts[pick(3)];
            // Now and then a trade of no amount, whose profit a tick does not change.
            op.amount = pick(10) == 0 ? 0 : 1000 * (1 + pick(200)) + pick(1000);
            op.open = basePrice(op.offer) * (1 + (pick(2001) - 1000) * 1e-5);
            open.push_back(op.id);
            offerOf[op.id] = op.offer;
        } else if (roll < 55) {
            op.kind = Op::Change;
            op.id = open[pick(static_cast<int>(open.size()))];
            // Mostly the same offer, side and account with another amount or open rate; now and
            // then another offer, side or account.
            op.offer = pick(8) == 0 ? kOffers[pick(4)] : offerOf[op.id];
            op.side = pick(8) == 0 ? (pick(2) ? "B" : "S") : "";
            op.account = pick(8) == 0 ? kAccounts[pick(3)] : "";
            op.amount = 1000 * (1 + pick(200)) + pick(1000);
            op.open = basePrice(op.offer) * (1 + (pick(2001) - 1000) * 1e-5);
            offerOf[op.id] = op.offer;
        } else if (roll < 75) {
            op.kind = Op::Remove;
            const int at = pick(static_cast<int>(open.size()));
            op.id = open[at];
            open.erase(open.begin() + at);
            offerOf.erase(op.id);
        } else {
            op.kind = Op::Tick;
            op.offer = kOffers[pick(4)];
            op.bid = basePrice(op.offer) * (1 + (pick(2001) - 1000) * 1e-5);
        }
        ops.push_back(op);
    }
    return ops;
}

void apply(LiveTables& t, const Op& op) {
    switch (op.kind) {
        case Op::Add:
            t.trade(op.id, op.offer, op.side, op.amount, op.open, op.account);
            break;
        case Op::Change:
            t.replace(t.trades, op.id.c_str(), [&](Trade& trade) {
                trade.Amount = op.amount;
                trade.OpenRate = op.open;
                trade.OfferID = op.offer;
                if (!op.side.empty()) {
                    trade.BuySell = op.side;
                }
                if (!op.account.empty()) {
                    trade.AccountID = op.account;
                }
            });
            break;
        case Op::Remove:
            t.trades->rows().remove(op.id.c_str());
            break;
        case Op::Tick:
            t.tick(op.offer.c_str(), op.bid, op.bid + basePrice(op.offer) * 2e-4);
            break;
    }
}

// A sum kept by difference against its recomputation: within 1e-9 of the largest magnitude its
// terms have had (the sum of their absolute values, at this or an earlier check). What rounding
// leaves in a sum kept by difference is bounded by the terms that went through it, so a sum back
// near 0 after large terms came and went is held to those, not to its few small terms left.
std::map<std::string, double> g_largest;
void expectSum(double kept, double sum, double magnitude, const std::string& what) {
    const std::string key = what.substr(what.find(' ', what.find("changes")) + 1);
    double& largest = g_largest[key];
    largest = std::max(largest, magnitude);
    EXPECT_LE(std::fabs(kept - sum), 1e-9 * std::max(largest, 1e-12))
        << what << ": " << kept << " against " << sum;
}

struct SideSum {
    long count = 0;
    double open = 0, openMagnitude = 0;
    long units = 0, thousands = 0;
    double gross = 0, grossMagnitude = 0;
};

// The figures of the accounts and summary rows recomputed from the open trades.
void expectRecomputed(LiveTables& t, const std::string& when) {
    std::map<std::string, std::pair<double, double>> accounts;  // gross, magnitude
    std::map<std::string, std::map<char, SideSum>> offers;
    velqor2::calc::forEachIn(t.trades, [&](TradeRow* row) {
        const Trade& trade = *row->record();
        auto& account = accounts[trade.AccountID.str()];
        account.first += trade.GrossPL;
        account.second += std::fabs(trade.GrossPL);
        SideSum& side = offers[trade.OfferID.str()][trade.BuySell[0]];
        ++side.count;
        side.open += trade.OpenRate;
        side.openMagnitude += std::fabs(trade.OpenRate);
        side.units += trade.Amount;
        side.thousands += trade.Amount / 1000;
        side.gross += trade.GrossPL;
        side.grossMagnitude += std::fabs(trade.GrossPL);
    });
    for (const char* id : kAccounts) {
        const Account& account = *t.find(t.accounts, id)->record();
        const auto [gross, magnitude] = accounts[id];
        expectSum(account.GrossPL, gross, magnitude, when + " account " + id);
        expectSum(account.Equity, 10000 + gross, 10000 + magnitude, when + " equity " + id);
    }
    for (const char* id : kOffers) {
        auto summary = t.find(t.summary, id);
        if (offers.count(id) == 0) {
            EXPECT_FALSE(summary) << when << " offer " << id;
            continue;
        }
        ASSERT_TRUE(summary) << when << " offer " << id;
        const Summaries& s = *summary->record();
        const SideSum buy = offers[id]['B'];
        const SideSum sell = offers[id]['S'];
        const bool inThousands = std::string(id) != "4";
        const std::string what = when + " summary " + id;
        EXPECT_EQ(s.BuyAmountK, static_cast<double>(inThousands ? buy.thousands : buy.units)) << what;
        EXPECT_EQ(s.SellAmountK, static_cast<double>(inThousands ? sell.thousands : sell.units)) << what;
        EXPECT_EQ(s.AmountK, s.BuyAmountK - s.SellAmountK) << what;
        if (buy.count != 0) {
            expectSum(s.BuyAvgOpen * buy.count, buy.open, buy.openMagnitude, what + " buy average");
        }
        if (sell.count != 0) {
            expectSum(s.SellAvgOpen * sell.count, sell.open, sell.openMagnitude, what + " sell average");
        }
        expectSum(s.BuyNetPL, buy.gross, buy.grossMagnitude, what + " buy profit");
        expectSum(s.SellNetPL, sell.gross, sell.grossMagnitude, what + " sell profit");
        expectSum(s.GrossPL, buy.gross + sell.gross, buy.grossMagnitude + sell.grossMagnitude,
                  what + " gross");
    }
}

// The calculated figures of one desk against another's, and their change flags.
template <class Table>
void expectSameRows(const RefPtr<Table>& mine, const RefPtr<Table>& theirs, const std::string& when) {
    using Row = typename Table::Row;
    using Record = typename Row::RecordType;
    ASSERT_EQ(mine->size(), theirs->size()) << when;
    velqor2::calc::forEachIn(mine, [&](Row* row) {
        const char* id = mine->keyOf(row);
        auto other = velqor2::calc::findIn(theirs, id);
        ASSERT_TRUE(other) << when << " " << id;
        Record::forEachColumn([&](int column, auto field) {
            const auto& a = row->record()->*field;
            const auto& b = other->record()->*field;
            if constexpr (std::is_same_v<std::remove_cvref_t<decltype(a)>, double>) {
                EXPECT_LE(std::fabs(a - b), 1e-9 * std::max({std::fabs(a), std::fabs(b), 1.0}))
                    << when << " " << id << " column " << column;
            } else {
                EXPECT_EQ(a, b) << when << " " << id << " column " << column;
            }
            EXPECT_EQ(row->record()->Changes.test(column), other->record()->Changes.test(column))
                << when << " " << id << " flag of column " << column;
        });
    });
}

TEST(RunningTotals, KeptByDifferenceTheyStayTheRecomputedSumsAndTicksAppliedOnceMatchPerTrade) {
    constexpr int kOps = 3000;
    constexpr int kCheckEvery = 50;
    // gathered: no listener, so that each tick applies its trades' changes once; perTrade: a
    // trades listener, so that every trade updates its account and summary row itself.
    LiveTables gathered;
    LiveTables perTrade;
    market(gathered);
    market(perTrade);
    calc_test::RecordingListener listener("trades", nullptr);
    perTrade.trades->subscribeUpdate(Update, &listener);
    const std::vector<Op> ops = randomOps(kOps, 20240117);
    for (int i = 0; i < kOps; ++i) {
        apply(gathered, ops[i]);
        apply(perTrade, ops[i]);
        if ((i + 1) % kCheckEvery == 0 || i + 1 == kOps) {
            const std::string when = "after " + std::to_string(i + 1) + " changes";
            expectRecomputed(gathered, when);
            expectRecomputed(perTrade, when);
            expectSameRows(gathered.accounts, perTrade.accounts, when);
            expectSameRows(gathered.summary, perTrade.summary, when);
            expectSameRows(gathered.trades, perTrade.trades, when);
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    }
    perTrade.trades->unsubscribeUpdate(Update, &listener);
}

}  // namespace
