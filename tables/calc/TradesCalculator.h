#pragma once

#include "tables/SummariesRow.h"
#include "tables/TradeRow.h"
#include "tables/calc/CalculationTables.h"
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

    // Stop and Limit of a new trade from the working, waiting orders that close it.
    void InitializeTradesFields(TradeRow* trade);
    // remove: takes the trade's stored gross profit out of its account and its summary row.
    // Otherwise: Close, PL and GrossPL from the trade's offer, the account and summary row told,
    // and with fire the trades changed event.
    void CalculateTradesFields(bool fire, bool remove, TradeRow* trade);

    // The instrument of offerID is new: the trades on it, added while it was unknown, get their
    // summary row and are connected to it (the table manager then fires its changed event, which
    // calculates them).
    void onInstrumentAdded(const char* offerID);

    void CreateOrUpdateSummaryRowByTrade(TradeRow* trade);
    // Average open rate and total amount of the trade's side over the open trades of its offer.
    void UpdateSummaryAveragesFieldsByTrade(SummariesRow* summary, TradeRow* trade);
    void RemoveOrUpdateSummaryRowByTrade(TradeRow* trade);

private:
    void added(TradeRow* row, const CalculationTables* tables);
    void connectRow(TradeRow* row, const CalculationTables* tables);
    void disconnectRow(TradeRow* row, const CalculationTables* tables);

    TradesTable* const m_table;
    ReceiverEvents m_events;
};

}  // namespace velqor2
