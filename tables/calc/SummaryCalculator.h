#pragma once

#include "tables/SummariesRow.h"
#include "tables/calc/CalculationTables.h"
#include "tables/calc/ReceiverEvents.h"

namespace velqor2 {

// The profit columns of the summary table. The trade calculation fires a summary row's calculate
// event, bound here while the row is in the table, with the old and new gross profit of one
// trade of the row's offer. The rows themselves are made and removed by the trade calculation
// (TradesCalculator); the server never replaces them.
//
// Owned by the summary table's receiver; runs inside the row map's events, on the thread that
// changes the tables.
class SummaryCalculator {
public:
    SummaryCalculator(SummaryTable* table, ReceiverEvents events) noexcept
        : m_table(table), m_events(events) {}

    void onAdded(const char* id, SummariesRow* row);
    // Summary rows are not replaced: nothing happens and nothing is passed on.
    void onChanged(const char*, SummariesRow*, SummariesRow*) {}
    void onDeleted(const char* id, SummariesRow* row);

    // The side's net P/L := side - oldGross + newGross (a sum of 0 is an ordinary value);
    // GrossPL := the sum of both sides; NetPL := GrossPL - commission + rollover. The summary
    // changed event follows every time.
    void CalculateSummariesFields(double oldGross, double newGross, bool buy, double commission,
                                  double rollover, SummariesRow* summary);

    // The table is being let go: every row is unbound.
    void unwireAll();

private:
    SummaryTable* const m_table;
    ReceiverEvents m_events;
};

}  // namespace velqor2
