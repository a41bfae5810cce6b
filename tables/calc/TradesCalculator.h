#pragma once

#include "tables/SummariesRow.h"
#include "tables/TradeRow.h"
#include "tables/calc/CalculationTables.h"
#include "tables/calc/OfferTrades.h"
#include "tables/calc/ReceiverEvents.h"

namespace velqor2 {

// The calculated fields of the open-trades table and the rows of the summary table.
//
// Each trade's Close, PL (in points) and GrossPL (in the account currency) are worked out from
// its offer at every change of its instrument; every change of a trade's gross profit goes to
// its account (the account row's calculate event) and to the summary row of its offer. The
// trade's Stop and Limit come from the working orders that close it. The summary table has one
// row per offer with open trades: made with the first trade of an offer whose instrument is
// known, or for the trades that came first when their instrument arrives (its running profit
// starting from their gross, as they were calculated before the row existed), its averages and
// amounts recomputed when a trade of the offer is added, replaced or removed, and removed with
// the offer's last trade.
//
// The summary's averages and amounts come from running totals per offer and side (OfferTrades),
// kept by difference as trades come and go, so that adding, replacing or removing a trade costs
// the same however many trades the table holds; a trade's Stop and Limit come from the orders
// that name it (OrdersCalculator keeps them by TradeID).
//
// Worked out or not is a flag of its own (Trade::GrossPLComputed): a point size or
// UnitsPerPipCost of 0 means the offer cannot give the profit yet and leaves PL or GrossPL as
// stored, while a profit of exactly 0 (the price back at the open rate) is written like any
// other. A trade's part in the sums of its account and summary row is its stored GrossPL.
//
// Owned by the trades table's receiver; runs inside the row map's events, on the thread that
// changes the tables.
class TradesCalculator {
public:
    TradesCalculator(TradesTable* table, ReceiverEvents events) noexcept
        : m_table(table), m_events(events) {}

    void onAdded(const char* id, TradeRow* row);
    // A replaced trade of the same offer and side takes the old row's calculated values, and is
    // linked, calculated and counted in its summary row as an added trade is (its account and
    // summary row receive the change from the old gross profit to the new one). A trade whose
    // offer or side changed leaves as a deleted one and comes in as an added one.
    void onChanged(const char* id, TradeRow* newRow, TradeRow* oldRow);
    void onDeleted(const char* id, TradeRow* row);

    // Stop and Limit of a new trade from the working, waiting orders that close it (the orders
    // of its TradeID, in the order they came: the last one wins).
    void InitializeTradesFields(TradeRow* trade);
    // remove: takes the trade's stored gross profit out of its account and its summary row.
    // Otherwise: Close, PL and GrossPL from the trade's offer, the account and summary row told,
    // and with fire the trades changed event.
    void CalculateTradesFields(bool fire, bool remove, TradeRow* trade);

    // The instrument of offerID is new: the trades on it, added while it was unknown, get their
    // summary row and are linked to it (the table manager then fires its change, which
    // calculates them).
    void onInstrumentAdded(const char* offerID);

    // The table is being let go: every row is unbound and unlinked, and the totals forgotten.
    void unwireAll();

    void CreateOrUpdateSummaryRowByTrade(TradeRow* trade);
    // Average open rate and total amount of the trade's side over the open trades of its offer
    // (from the offer's running totals).
    void UpdateSummaryAveragesFieldsByTrade(SummariesRow* summary, TradeRow* trade);
    void RemoveOrUpdateSummaryRowByTrade(TradeRow* trade);

private:
    void added(TradeRow* row, const CalculationTables* tables);
    void connectRow(TradeRow* row, const CalculationTables* tables);
    void disconnectRow(TradeRow* row);

    TradesTable* const m_table;
    ReceiverEvents m_events;
    TradesByOffer m_byOffer;
};

}  // namespace velqor2
