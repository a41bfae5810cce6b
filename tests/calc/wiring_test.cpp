/*
 * Runs the calculated tables through inserts, price ticks, replacements and removals and checks
 * what each step leaves behind. A tick on an offer goes through its instrument to the trades and
 * orders linked to it; a trade's new profit then goes into its account and its offer's summary
 * row, and listeners hear of the offer itself last. Two kinds of wiring are watched: a row's
 * calculate event, bound to the calculation of its table, and its link to an instrument. Both must
 * move to the new row on a replacement and end when the row or its table goes, or a held old row
 * would still be recalculated.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalcTestSupport.h"

// How row events reach the calculations and the listeners: what a listener sees and in which
// order, and that the per-row triggers follow the rows.

namespace {

using calc_test::LiveTables;
using calc_test::RecordingListener;
using Spec = LiveTables::OrderSpec;

// Account A1 and the EUR/USD market of the test tables.
struct Wiring : ::testing::Test {
    // The offer starts at a bid of 1.1, so a buy of 10000 opened at 1.0990 begins 10 points up
    // with a gross of 10. Most of the figures below start from that.
    void SetUp() override {
        t.account("A1", 1000);
        t.eurUsdMarket();
    }
    // Connections in a table's scope (the receiver's and the listeners'; rows make none).
    template <class Table>
    static std::size_t scoped(const RefPtr<Table>& table) {
        return table->rows().scope.scopedConnectionCount();
    }
    // Whether row's calculate event is bound to its table's calculation.
    template <class Table, class Row>
    static bool bound(const RefPtr<Table>& table, const RefPtr<Row>& row) {
        // Compares against the calculator inside this table's receiver, so a row bound to another
        // table's calculation counts as unbound. The table must still be held when this is asked.
        return row->calculateEvent()->isBoundTo(&table->receiver().calculator);
    }
    // The rows instrument "1" recalculates.
    std::size_t instrumentConnections() { return t.instruments->dependentCount("1"); }
    LiveTables t;
    // Stays empty until a test passes it to t.listen(), so the rows made before that call leave no
    // entries in it.
    std::vector<std::string> log;
};

TEST_F(Wiring, AnAddedTradeReachesTheListenerWithItsProfitWorkedOut) {
    // Reads the figures inside onAdded, not after the insert. If the trade were announced before
    // its calculation, the getters would still give uncalculated values here, while a check made
    // after t.trade() could not tell the difference.
    struct Checking final : TThreadSafeAddRefImpl<IZelTableListener> {
        void onAdded(const char*, IZelRow* row) override {
            // The cast holds because this listener is subscribed to the trades table alone.
            auto* trade = static_cast<IZelTradeTableRow*>(row);
            close = trade->getClose();
            pl = trade->getPL();
            gross = trade->getGrossPL();
        }
        void onChanged(const char*, IZelRow*) override {}
        void onDeleted(const char*, IZelRow*) override {}
        void onStatusChanged(ZelTableStatus) override {}
        void onEachRow(const char*, IZelRow*) override {}
        // The zeros make a missed onAdded fail the test, since 1.1, 10 and 10 are expected.
        double close = 0, pl = 0, gross = 0;
    };
    auto listener = RefPtr<Checking>::adopt(new Checking());
    t.trades->subscribeUpdate(Insert, listener.get());
    t.trade("T1", "1", "B", 10000, 1.0990);
    // The close is the bid taken over unchanged and can be compared exactly; the profits come out
    // of a floating-point calculation, (1.1 - 1.0990) / 0.0001 = 10 points, and need a tolerance.
    EXPECT_EQ(listener->close, 1.1);
    EXPECT_NEAR(listener->pl, 10, 1e-9);
    EXPECT_NEAR(listener->gross, 10, 1e-9);
    t.trades->unsubscribeUpdate(Insert, listener.get());
}

TEST_F(Wiring, APriceTickRecalculatesTradesAccountsAndSummaryBeforeTheOfferIsAnnounced) {
    t.trade("T1", "1", "B", 10000, 1.0990);
    t.order(Spec{.id = "O1", .type = "S", .side = "S", .rate = 1.09, .tradeID = "T1"});
    t.listen(log);
    t.tick("1", 1.101, 1.1012);
    // The listener is told from the totals down to the cause: account, summary row, trade, then
    // the offer. By the time the offer is announced, everything that depends on its price can
    // already be read. O1 hangs on T1 and the same instrument, yet the tick announces no change of
    // it.
    EXPECT_EQ(log, (std::vector<std::string>{"accounts changed A1", "summary changed 1",
                                             "trades changed T1", "offers changed 1"}));
    EXPECT_NEAR(t.find(t.trades, "T1")->record()->GrossPL, 20, 1e-9);
    // An offer whose pip cost cannot be worked out sets nothing off.
    log.clear();
    t.manager->setAccountCurrency("JPY");
    t.tick("1", 1.102, 1.1022);
    EXPECT_EQ(log, std::vector<std::string>{"offers changed 1"});
}

TEST_F(Wiring, AReplacedTradeKeepsItsFiguresAndOnlyTheNewRowFollowsTheInstrument) {
    auto old = t.trade("T1", "1", "B", 10000, 1.0990);
    t.tick("1", 1.101, 1.1012);
    ASSERT_NEAR(old->record()->GrossPL, 20, 1e-9);
    // Taken before the replacement: an equal count afterwards means the new row took over the old
    // one's place. One more would mean that the old row is still linked, one less that the new row
    // never was.
    const std::size_t connections = instrumentConnections();
    t.listen(log);
    // The server changes the trade's amount (calculated columns arrive as 0).
    auto fresh = t.replace(t.trades, "T1", [](Trade& trade) { trade.Amount = 5000; });
    EXPECT_EQ(instrumentConnections(), connections);
    // The points stay at 20 while the amount halves, so the gross goes from 20 to 10. The account
    // has to give up the old 20 and take in the new 10; adding without taking out would leave it
    // at 30.
    EXPECT_NEAR(fresh->record()->GrossPL, 10, 1e-9);
    EXPECT_NEAR(fresh->record()->PL, 20, 1e-9);
    EXPECT_EQ(fresh->record()->Close, 1.101);
    EXPECT_NEAR(t.find(t.accounts, "A1")->record()->GrossPL, 10, 1e-9);
    EXPECT_EQ(t.find(t.summary, "1")->record()->BuyAmountK, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"accounts changed A1", "summary changed 1",
                                             "trades changed T1"}));
    log.clear();
    t.tick("1", 1.1005, 1.1007);
    // 1.1005 - 1.0990 is 15 points, worth 0.5 each for an amount of 5000.
    EXPECT_NEAR(fresh->record()->GrossPL, 7.5, 1e-9);
    EXPECT_NEAR(old->record()->GrossPL, 20, 1e-9);  // the old row receives nothing
    EXPECT_EQ(old->record()->Close, 1.101);
    EXPECT_NEAR(t.find(t.accounts, "A1")->record()->GrossPL, 7.5, 1e-9);
}

TEST_F(Wiring, ATradeMovedToAnotherOfferLeavesTheFirstOffersSummary) {
    // Offer 2 gets an instrument but no price, so the moved trade earns nothing there. The
    // account's 0 therefore shows that the 20 earned under offer 1 was taken out.
    t.instrument("2", "EUR/JPY");
    t.trade("T1", "1", "B", 10000, 1.0990);
    t.tick("1", 1.101, 1.1012);
    t.replace(t.trades, "T1", [](Trade& trade) { trade.OfferID = "2"; });
    EXPECT_FALSE(t.find(t.summary, "1"));
    EXPECT_TRUE(t.find(t.summary, "2"));
    EXPECT_NEAR(t.find(t.accounts, "A1")->record()->GrossPL, 0, 1e-9);
    // T1 was the only row linked to instrument 1, so nothing may remain there once it has moved.
    EXPECT_EQ(instrumentConnections(), 0u);
}

// A server update that moves an open trade to another account or to the other side takes its
// profit out of the figures it counted in and puts it into those it counts in now, and only the
// latter follow the next ticks.
TEST_F(Wiring, ATradeMovedToAnotherAccountOrSideTakesItsProfitAlong) {
    struct Figures {
        double a1, a2;            // GrossPL of the accounts
        double buyNet, sellNet;   // of the summary row of offer 1
        double buyK, sellK;
        double gross;
    };
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*move)(Trade&);
        Figures moved;       // right after the update (bid 1.101, ask 1.1012)
        Figures afterTick;   // after a tick to bid 1.1005, ask 1.1007
    };
    const Case cases[] = {
        // Bought 10000 at 1.0990: 20 points up at the bid of 1.101, 15 at 1.1005.
        {"account", [](Trade& trade) { trade.AccountID = "A2"; },
         {0, 20, 20, 0, 10, 0, 20}, {0, 15, 15, 0, 10, 0, 15}},
        // Sold instead at 1.0990: 22 points down at the ask of 1.1012, 17 at 1.1007.
        {"side", [](Trade& trade) { trade.BuySell = "S"; },
         {-22, 0, 0, -22, 0, 10, -22}, {-17, 0, 0, -17, 0, 10, -17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its own tables, so the trade moved by the first case does not count in
        // the second.
        LiveTables tables;
        tables.account("A1", 1000);
        tables.account("A2", 500);
        tables.eurUsdMarket();
        tables.trade("T1", "1", "B", 10000, 1.0990, "A1");
        tables.tick("1", 1.101, 1.1012);
        ASSERT_NEAR(tables.find(tables.accounts, "A1")->record()->GrossPL, 20, 1e-9);

        auto expect = [&](const Figures& f) {
            const Account& a1 = *tables.find(tables.accounts, "A1")->record();
            const Account& a2 = *tables.find(tables.accounts, "A2")->record();
            EXPECT_NEAR(a1.GrossPL, f.a1, 1e-9);
            // Equity must follow the gross on top of the opening balance: in the side case A1 ends
            // the update at 1000 - 22 = 978, while A2 stays at 500.
            EXPECT_NEAR(a1.Equity, 1000 + f.a1, 1e-9);
            EXPECT_NEAR(a2.GrossPL, f.a2, 1e-9);
            EXPECT_NEAR(a2.Equity, 500 + f.a2, 1e-9);
            const RefPtr<SummariesRow> summary = tables.find(tables.summary, "1");
            // A failed ASSERT leaves only this lambda; the loop then goes on with the tick and the
            // next case.
            ASSERT_TRUE(summary);
            const Summaries& s = *summary->record();
            EXPECT_NEAR(s.BuyNetPL, f.buyNet, 1e-9);
            EXPECT_NEAR(s.SellNetPL, f.sellNet, 1e-9);
            EXPECT_EQ(s.BuyAmountK, f.buyK);
            EXPECT_EQ(s.SellAmountK, f.sellK);
            EXPECT_NEAR(s.GrossPL, f.gross, 1e-9);
        };
        tables.replace(tables.trades, "T1", c.move);
        // Checked before the next tick, so the update itself has to move the profit. The check
        // after the tick then shows that the new account or side alone follows the price.
        expect(c.moved);
        tables.tick("1", 1.1005, 1.1007);
        expect(c.afterTick);
    }
}

TEST_F(Wiring, RowsLeavingTheTablesTakeTheirConnectionsWithThem) {
    // Baselines are taken before the rows of this test exist, so that the connections the tables
    // made for themselves do not count against the rows.
    const std::size_t orders = scoped(t.orders);
    const std::size_t trades = scoped(t.trades);
    const std::size_t accounts = scoped(t.accounts);
    const std::size_t summary = scoped(t.summary);
    // The row references are held to the end of the test, so that each row can still be asked
    // about its wiring after it has left its table.
    auto trade = t.trade("T1", "1", "B", 10000, 1.0990);
    auto order = t.order(Spec{.id = "O1", .type = "S", .rate = 1.09, .tradeID = "T1"});
    auto account = t.account("A2");
    auto totals = t.find(t.summary, "1");
    ASSERT_TRUE(totals);
    EXPECT_TRUE(bound(t.trades, trade));
    EXPECT_TRUE(bound(t.orders, order));
    EXPECT_TRUE(bound(t.accounts, account));
    EXPECT_TRUE(bound(t.summary, totals));
    // One link for the trade and one for the order.
    EXPECT_EQ(instrumentConnections(), 2u);
    auto newOrder = t.replace(t.orders, "O1", [](Order& o) { o.Rate = 1.08; });
    auto newAccount = t.replace(t.accounts, "A2", [](Account& a) { a.Balance = 5; });
    EXPECT_FALSE(bound(t.orders, order));
    EXPECT_TRUE(bound(t.orders, newOrder));
    EXPECT_FALSE(bound(t.accounts, account));
    EXPECT_TRUE(bound(t.accounts, newAccount));
    EXPECT_FALSE(order->instrumentLink().linked());
    EXPECT_TRUE(newOrder->instrumentLink().linked());
    // Still two: the replaced order gave up its link as the new one made its own. The account has
    // no part in this count.
    EXPECT_EQ(instrumentConnections(), 2u);
    EXPECT_EQ(t.find(t.trades, "T1")->record()->Stop, 1.08);  // relinked by the new row
    t.orders->rows().remove("O1");
    t.trades->rows().remove("T1");
    t.accounts->rows().remove("A2");
    EXPECT_FALSE(bound(t.orders, newOrder));
    EXPECT_FALSE(bound(t.trades, trade));
    EXPECT_FALSE(bound(t.accounts, newAccount));
    EXPECT_FALSE(bound(t.summary, totals));  // the offer's last trade took its summary row
    EXPECT_EQ(instrumentConnections(), 0u);
    // No row made a connection in its table's scope at any time.
    EXPECT_EQ(scoped(t.orders), orders);
    EXPECT_EQ(scoped(t.trades), trades);
    EXPECT_EQ(scoped(t.accounts), accounts);
    EXPECT_EQ(scoped(t.summary), summary);
}

TEST_F(Wiring, AnOrderWithoutAnInstrumentIsAddedChangedAndDeletedUnconnected) {
    t.listen(log);
    auto order = t.order(Spec{.id = "O1", .type = "S", .rate = 1.09, .offerID = "77"});
    // The two kinds of wiring are independent: offer 77 has no instrument to link to, but the
    // order is still bound to its table's calculation.
    EXPECT_TRUE(bound(t.orders, order));  // its calculate event only
    EXPECT_FALSE(order->instrumentLink().linked());
    auto replaced = t.replace(t.orders, "O1", [](Order& o) { o.Rate = 1.08; });
    EXPECT_FALSE(replaced->instrumentLink().linked());
    t.orders->rows().remove("O1");
    EXPECT_FALSE(bound(t.orders, replaced));
    EXPECT_EQ(log, (std::vector<std::string>{"orders added O1", "orders changed O1",
                                             "orders deleted O1"}));
}

TEST_F(Wiring, RowsHeldAfterTheTablesAreLetGoAreNoLongerWired) {
    auto trade = t.trade("T1", "1", "B", 10000, 1.0990);
    auto order = t.order(Spec{.id = "O1", .type = "S", .rate = 1.09, .tradeID = "T1"});
    auto account = t.find(t.accounts, "A1");
    const double gross = trade->record()->GrossPL;
    // Keeps the old tables alive past the mode change, because bound() needs their calculators to
    // compare with.
    auto oldTrades = t.trades;
    auto oldAccounts = t.accounts;
    t.manager->setTableManagerMode(NoTables);
    EXPECT_FALSE(trade->instrumentLink().linked());
    EXPECT_FALSE(order->instrumentLink().linked());
    EXPECT_FALSE(bound(oldTrades, trade));
    EXPECT_FALSE(bound(oldAccounts, account));
    EXPECT_EQ(instrumentConnections(), 0u);
    // The next tables' prices reach only their own rows.
    t.manager->setTableManagerMode(TablesOnly);
    auto offers = RefPtr<OffersTable>::adopt(t.manager->getOffers());
    auto* record = new Offer();
    record->OfferID = "1";
    record->Instrument = "EUR/USD";
    record->ContractCurrency = "USD";
    record->Bid = 1.2;
    record->Ask = 1.2002;
    record->PointSize = 0.0001;
    record->ContractMultiplier = 1;
    // The same offer ID now comes with a bid of 1.2. Had the old trade kept its link, its close
    // would move from 1.1 to 1.2 and its gross with it.
    offers->rows().insert_or_update("1", new OfferRow(record, false));
    EXPECT_EQ(trade->record()->GrossPL, gross);
    EXPECT_EQ(trade->record()->Close, 1.1);
}

TEST_F(Wiring, AReplacedClosedTradeIsAnnouncedOnlyWhenItDiffers) {
    t.listen(log);
    // Each call puts a row under the same ID, C1, so the calls after the first are replacements.
    // The second brings the same rate and leaves no entry; the third goes from 1.5 to 1.6 and is
    // announced as changed.
    auto put = [&](double closeRate) {
        return t.put(t.closedTrades, [&](ClosedTrade& c) {
            c.TradeID = "C1";
            c.CloseRate = closeRate;
        });
    };
    put(1.5);
    put(1.5);
    auto changed = put(1.6);
    EXPECT_TRUE(changed->isCellChanged(17));
    EXPECT_EQ(log, (std::vector<std::string>{"closed added C1", "closed changed C1"}));
}

TEST_F(Wiring, ADetachedTableCalculatesNothingAndStillTellsItsListeners) {
    auto trades = RefPtr<TradesTable>::adopt(new TradesTable(nullptr));
    // Declared after the table, so it would be destroyed first at the end of the scope. The table
    // is therefore let go explicitly in the last step, while its subscribed listener still exists.
    RecordingListener listener;
    trades->subscribeUpdate(Insert, &listener);
    auto* record = new Trade();
    record->TradeID = "T1";
    record->OfferID = "1";
    trades->rows().insert_or_update("T1", new TradeRow(record, false));
    // No manager stands behind this table, so the close keeps its initial 0, yet the insert is
    // still announced.
    EXPECT_EQ(record->Close, 0);
    EXPECT_EQ(listener.log(), std::vector<std::string>{"added T1"});
    trades.reset();
}

}  // namespace
