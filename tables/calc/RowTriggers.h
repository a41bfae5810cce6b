#pragma once

// The per-row triggers of the calculated fields, kept while a row is in a live table: the row's
// calculate event bound to its table's calculation (see tables/CalculateEvent.h), and, for orders
// and trades, the row linked to the rows its instrument recalculates when it changes (see
// tables/InstrumentDependents.h). Neither allocates: the binding and the link are parts of the
// row. A table ends them for each row that leaves it, and for all of its rows when it is let go
// (unwire).

#include <new>

#include "tables/InstrumentsTable.h"
#include "tables/calc/TableAccess.h"

namespace velqor2::calc {

template <class Row>
inline constexpr bool kHasInstrument = requires(Row* row) { row->instrumentLink(); };

// Links row to the instrument of its OfferID, unless it is linked already; nothing when the
// instruments table has no such instrument yet (the row is linked when its instrument arrives).
template <class Row>
void linkInstrument(Row* row, InstrumentsTable* instruments) {
    if (instruments == nullptr || row->instrumentLink().linked()) {
        return;
    }
    if (InstrumentsTable::InstrumentData* entry = instruments->entryOf(row->record()->OfferID.c_str())) {
        try {
            entry->dependents.link(row->instrumentLink());
        } catch (const std::bad_alloc&) {
            // Without memory the row stays unlinked: not kept current, still in its table.
        }
    }
}

// Binds row's calculate event to calculator's Calculate and, given instruments, links the row to
// its instrument (linkInstrument).
template <auto Calculate, class Row, class Calculator>
void connectTriggers(Row* row, Calculator* calculator, InstrumentsTable* instruments = nullptr) {
    if (auto* event = row->calculateEvent()) {
        event->template bind<Calculate>(calculator);
    }
    if constexpr (kHasInstrument<Row>) {
        linkInstrument(row, instruments);
    }
}

// Ends what connectTriggers made for row (whether or not the table is still attached).
template <class Row>
void disconnectTriggers(Row* row, const void* calculator) noexcept {
    if constexpr (kHasInstrument<Row>) {
        row->instrumentLink().unlink();
    }
    if (auto* event = row->calculateEvent()) {
        event->unbind(calculator);
    }
}

// Ends the triggers of every row of table (the table is being let go, or goes).
template <class Table>
void disconnectAll(Table* table, const void* calculator) {
    forEachIn(table, [&](typename Table::Row* row) { disconnectTriggers(row, calculator); });
}

}  // namespace velqor2::calc
