#pragma once

#include "tables/InstrumentsTable.h"
#include "tables/OfferRow.h"
#include "tables/calc/CalculationTables.h"
#include "tables/calc/ReceiverEvents.h"

namespace velqor2 {

// The calculated fields of the offers table: each offer's PipCost (the value of a one-point move
// of one trade unit in the account currency) and UnitsPerPipCost, which the trade calculation
// divides by. Working out a pip cost fires the changed event of the offer's instrument, which
// makes every order and trade on that instrument recalculate: this is how a price tick reaches
// the trades, their accounts and their summary rows, before the offer's own changed event.
//
// Owned by the offers table's receiver; its handlers run inside the row map's events, on the
// thread that changes the table.
class OffersCalculator {
public:
    OffersCalculator(OffersTable* table, ReceiverEvents events) noexcept
        : m_table(table), m_events(events) {}

    void onAdded(const char* id, OfferRow* row);
    // A new row without a pip cost (as the server sends it) takes the old row's before it is
    // worked out again, so that an offer whose pip cost cannot be found this time keeps the last.
    void onChanged(const char* id, OfferRow* newRow, OfferRow* oldRow);
    void onDeleted(const char* id, OfferRow* row);

    // Works out offer's PipCost and UnitsPerPipCost from its instrument, the account currency
    // and, for a cross currency, the offer of the converting instrument; when one is found, writes
    // both and has the instrument's change recalculate its dependent rows and fire its event. Writes nothing when the instrument, the
    // converting instrument or its price is missing (a mid price that is 0, negative or not
    // finite counts as missing).
    void CalculateOffersFields(OfferRow* offer);

    // Nothing is wired to the rows.
    void unwireAll() noexcept {}

private:
    OffersTable* const m_table;
    ReceiverEvents m_events;
};

}  // namespace velqor2
