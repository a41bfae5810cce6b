/*
 * Builds a table manager with its tables and lets a test write rows in and read the calculated
 * figures back. New rows go through put, which stores them in a table's row map; changes to stored
 * rows go through replace, which copies the stored record and hands the copy to the table's
 * update. The typed helpers only fill records for these two. The rows they return are counted
 * references, so a test can keep reading one after later calls.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../livetables/TablesTestSupport.h"
#include "tables/TablesManager.h"
#include "tables/calc/TableAccess.h"

// A table manager in mode 1 (no session) with its tables at hand, and helpers that put rows in
// as the server's refreshes and updates do: through the row map, which hands them to the
// tables' receivers.

namespace calc_test {

using livetables_test::RecordingListener;

struct LiveTables {
    LiveTables() : manager(new TablesManager()) {
        manager->setTableManagerMode(TablesOnly);
        // The getters return a reference already counted for the caller, which adopt takes over
        // without adding another.
        offers = RefPtr<OffersTable>::adopt(manager->getOffers());
        accounts = RefPtr<AccountsTable>::adopt(manager->getAccounts());
        orders = RefPtr<OrdersTable>::adopt(manager->getOrders());
        trades = RefPtr<TradesTable>::adopt(manager->getTrades());
        closedTrades = RefPtr<ClosedTradesTable>::adopt(manager->getClosedTrades());
        summary = RefPtr<SummaryTable>::adopt(manager->getSummary());
        instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    }
    // The table references go first and the manager's own last. Members are destroyed only after
    // this body, so the listeners outlive the manager's release.
    ~LiveTables() {
        offers.reset();
        accounts.reset();
        orders.reset();
        trades.reset();
        closedTrades.reset();
        summary.reset();
        instruments.reset();
        manager->release();
    }
    // A copy would hold the same raw manager pointer and release it a second time.
    LiveTables(const LiveTables&) = delete;
    LiveTables& operator=(const LiveTables&) = delete;

    void instrument(const std::string& offerID, const std::string& symbol, int type = 1,
                    int baseUnitSize = 0, const std::string& contractCurrency = "") {
        auto record = std::make_unique<Instrument>();
        record->OfferID = offerID;
        record->Symbol = symbol;
        record->InstrumentType = type;
        record->BaseUnitSize = baseUnitSize;
        record->ContractCurrency = contractCurrency;
        instruments->add(std::move(record));
    }

    // Stores a new row built by fill (a replacement when its id is present), as a refresh does;
    // returns it, held.
    template <class Table, class Fill>
    RefPtr<typename Table::Row> put(const RefPtr<Table>& table, Fill fill) {
        using Row = typename Table::Row;
        auto* record = new typename Row::RecordType();
        fill(*record);
        auto* row = new Row(record, false);
        // Adds a second reference for the caller; the one from new goes to the row map on the next
        // line. The key is read from the filled record, so fill must set the id.
        auto held = RefPtr<Row>::share(row);
        table->rows().insert_or_update(table->keyOf(row), row);
        return held;
    }

    // A server update of a stored row: a copy of its record (calculated columns 0, as the server
    // sends them) changed by change, replacing it.
    template <class Table, class Change>
    RefPtr<typename Table::Row> replace(const RefPtr<Table>& table, const char* id, Change change) {
        using Row = typename Table::Row;
        RefPtr<Row> current = find(table, id);
        auto* record = new typename Row::RecordType(current ? current->record() : nullptr);
        // Clearing comes before change, so that change can still set a calculated column by hand.
        // A test that sets UnitsPerPipCost to 2 this way would otherwise send 0.
        clearCalculated(*record);
        change(*record);
        auto* row = new Row(record, false);
        auto held = RefPtr<Row>::share(row);
        // A refused update leaves the reference from new with this method, so it is dropped here.
        // The caller still gets the row, though it is not in the table: a returned row is no proof
        // of success.
        if (!table->update(row)) {
            row->release();
        }
        return held;
    }

    // Gives an empty pointer when the id is absent, so a caller can use it to choose between put
    // and replace.
    template <class Table>
    RefPtr<typename Table::Row> find(const RefPtr<Table>& table, const char* id) {
        return velqor2::calc::findIn(table, id);
    }

    RefPtr<OfferRow> offer(const std::string& id, const std::string& symbol, double bid, double ask,
                           double pointSize, int multiplier = 1, int digits = 5,
                           const std::string& contractCurrency = "USD") {
        return put(offers, [&](Offer& o) {
            o.ContractCurrency = contractCurrency;
            o.OfferID = id;
            o.Instrument = symbol;
            o.Bid = bid;
            o.Ask = ask;
            o.PointSize = pointSize;
            o.ContractMultiplier = multiplier;
            o.Digits = digits;
        });
    }
    // A price tick of a stored offer.
    RefPtr<OfferRow> tick(const char* id, double bid, double ask) {
        // Point size, digits and the other server columns carry over from the stored record, while
        // the pip cost columns are sent as 0.
        return replace(offers, id, [&](Offer& o) {
            o.Bid = bid;
            o.Ask = ask;
        });
    }
    // Equity and the other calculated columns are not parameters. With a balance of 10000 and
    // trades earning 50, 96 and 9.7, Equity becomes 10155.7.
    RefPtr<AccountRow> account(const std::string& id, double balance = 0, double usedMargin = 0,
                               double m2m = 0, double nonTrade = 0) {
        return put(accounts, [&](Account& a) {
            a.AccountID = id;
            a.Balance = balance;
            a.UsedMargin = usedMargin;
            a.M2MEquity = m2m;
            a.NonTradeEquity = nonTrade;
        });
    }
    // The offer and account may arrive after the trade. In the EUR/USD market a buy of 10000
    // opened at 1.095 closes at the bid 1.1, 50 points or 50 USD; a sell of 20000 opened at 1.105
    // closes at the ask 1.1002, 48 points or 96 USD.
    RefPtr<TradeRow> trade(const std::string& id, const std::string& offerID, const std::string& side,
                           int amount, double openRate, const std::string& accountID = "A1",
                           double commission = 0, double rollover = 0) {
        return put(trades, [&](Trade& t) {
            t.TradeID = id;
            t.AccountID = accountID;
            t.OfferID = offerID;
            t.BuySell = side;
            t.Amount = amount;
            t.OpenRate = openRate;
            t.Commission = commission;
            t.RolloverInterest = rollover;
        });
    }
    // Tests fill this with designated initializers, which must follow the declaration order, so
    // moving a field breaks them.
    struct OrderSpec {
        std::string id{};
        std::string type{};
        std::string side{"B"};
        double rate{0};
        bool working{true};
        std::string status{"W"};
        // Ties a stop or limit to a trade: a stop at 1.09 naming T1 shows as T1's Stop. requestID
        // instead ties a stop and limit to the entry order that shares it.
        std::string tradeID{};
        std::string requestID{};
        std::string offerID{"1"};
        int trailStep{0};
        double trailRate{0};
        int contingencyType{0};
    };
    RefPtr<OrderRow> order(const OrderSpec& spec) {
        return put(orders, [&](Order& o) {
            o.OrderID = spec.id;
            o.Type = spec.type;
            o.BuySell = spec.side;
            o.Rate = spec.rate;
            o.WorkingIndicator = spec.working;
            o.Status = spec.status;
            o.TradeID = spec.tradeID;
            o.RequestID = spec.requestID;
            o.OfferID = spec.offerID;
            o.TrailStep = spec.trailStep;
            o.TrailRate = spec.trailRate;
            o.ContingencyType = spec.contingencyType;
            // The spec has no account field, so an order lands on A1 even when its trade belongs
            // to another account.
            o.AccountID = "A1";
        });
    }

    // A market the profit figures are easy to read in: account currency USD, base unit size 1000,
    // instrument EUR/USD of type 1 as offer "1" at 1.1 / 1.1002 with points of 0.0001, so one
    // point on 10000 units is worth 1 USD.
    void eurUsdMarket() {
        manager->setAccountCurrency("USD");
        manager->setBaseUnitSize("1000");
        instrument("1", "EUR/USD");
        offer("1", "EUR/USD", 1.1, 1.1002, 0.0001);
    }

    // Every table's listener, logging into one shared log ("trades changed T1", ...).
    void listen(std::vector<std::string>& log);

    TablesManager* manager;
    RefPtr<OffersTable> offers;
    RefPtr<AccountsTable> accounts;
    RefPtr<OrdersTable> orders;
    RefPtr<TradesTable> trades;
    RefPtr<ClosedTradesTable> closedTrades;
    RefPtr<SummaryTable> summary;
    RefPtr<InstrumentsTable> instruments;
    // Tables are given raw pointers to these. Holding each by unique_ptr keeps its address fixed
    // when the vector grows.
    std::vector<std::unique_ptr<RecordingListener>> listeners;

private:
    // The overload is picked by record type. A new calculated column must be added to its
    // overload, or replace would send the old figure along with the update.
    static void clearCalculated(Offer& o) {
        o.PipCost = 0;
        o.UnitsPerPipCost = 0;
    }
    static void clearCalculated(Account& a) { a.Equity = a.DayPL = a.UsableMargin = a.GrossPL = 0; }
    static void clearCalculated(Order& o) {
        o.Stop = o.Limit = 0;
        o.TrailAnchor = 0;
    }
    static void clearCalculated(Trade& t) { t.PL = t.GrossPL = t.Close = t.Stop = t.Limit = 0; }
    // Empty, but needed for replace to compile for this table; the copied record keeps its
    // figures.
    static void clearCalculated(ClosedTrade&) {}
    static void clearCalculated(Summaries&) {}
    template <class Table>
    void listenTo(const RefPtr<Table>& table, const std::string& name, std::vector<std::string>& log) {
        listeners.push_back(std::make_unique<RecordingListener>(name, &log));
        for (ZelTableUpdateType type : {Insert, Update, Delete}) {
            table->subscribeUpdate(type, listeners.back().get());
        }
    }
};

// The listeners keep the log's address, so the log must outlive this object: declare it first. A
// second call adds further listeners and does not replace the earlier ones. Instruments are not
// listened to.
inline void LiveTables::listen(std::vector<std::string>& log) {
    listenTo(offers, "offers", log);
    listenTo(accounts, "accounts", log);
    listenTo(orders, "orders", log);
    listenTo(trades, "trades", log);
    listenTo(closedTrades, "closed", log);
    listenTo(summary, "summary", log);
}

}  // namespace calc_test
