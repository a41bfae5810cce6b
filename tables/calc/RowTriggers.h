#pragma once

// The per-row triggers of the calculated fields: a row's calculate event connected to its
// table's calculation, and for orders and trades also the changed event of the row's instrument
// connected to the row's own fire...CalculateFields. Both are made in the scope of the table's
// row map, so that they end with the table at the latest.

#include <new>

#include "cppevents/Event.h"
#include "tables/InstrumentsTable.h"
#include "tables/calc/TableAccess.h"

namespace velqor2::calc {

template <class Row>
inline constexpr bool kHasOffer = requires(Row* row) { row->record()->OfferID; };

// Connects the changed event of the instrument of row's OfferID to row->fire, unless the row is
// connected already; nothing when the instruments table has no such instrument yet (the row is
// then connected when its instrument arrives). The connection holds a reference to the row, so
// an instrument event firing on another thread never calls a released row. Without memory the
// row stays unconnected.
template <class Row>
void connectInstrument(Cpp::ConnectionScope& scope, Row* row, InstrumentsTable* instruments,
                       void (Row::*fire)()) {
    if (instruments == nullptr || row->instrumentConnected()) {
        return;
    }
    Cpp::EventRef<> changed = instruments->getEventRefChanged(row->record()->OfferID.c_str());
    if (!changed) {
        return;
    }
    try {
        changed.connect(scope, row, fire, Cpp::keepCounted(row));
        row->setInstrumentConnected(true);
    } catch (const std::bad_alloc&) {
    }
}

// Connects row's calculate event to calculator->calculate and, given instruments and fire, the
// row to its instrument (connectInstrument). Without memory the row is left (partly) unconnected:
// it is not kept current, and is still passed on.
template <class Row, class Calculator, class Calculate>
void connectTriggers(Cpp::ConnectionScope& scope, Row* row, Calculator* calculator,
                     Calculate calculate, InstrumentsTable* instruments = nullptr,
                     void (Row::*fire)() = nullptr) {
    try {
        if (auto* event = row->calculateEvent()) {
            event->connect(scope, calculator, calculate);
        }
    } catch (const std::bad_alloc&) {
    }
    if constexpr (kHasOffer<Row>) {
        if (fire != nullptr) {
            connectInstrument(scope, row, instruments, fire);
        }
    }
}

// Connects to the instrument of offerID, which has just arrived, every row of table on that
// offer (rows added while it was unknown), calling visit(row) for each first.
template <class Table, class Row, class Visit>
void connectToArrivedInstrument(Table* table, InstrumentsTable* instruments, const char* offerID,
                                void (Row::*fire)(), Visit&& visit) {
    if (table == nullptr || offerID == nullptr) {
        return;
    }
    forEachIn(table, [&](Row* row) {
        if (row->record()->OfferID == offerID) {
            visit(row);
            connectInstrument(table->rows().scope, row, instruments, fire);
        }
    });
}

// Ends the connections connectTriggers (and connectInstrument) made for row.
template <class Row, class Calculator, class Calculate>
void disconnectTriggers(Cpp::ConnectionScope& scope, Row* row, Calculator* calculator,
                        Calculate calculate, InstrumentsTable* instruments = nullptr,
                        void (Row::*fire)() = nullptr) {
    if constexpr (kHasOffer<Row>) {
        if (instruments != nullptr && fire != nullptr && row->instrumentConnected()) {
            instruments->getEventRefChanged(row->record()->OfferID.c_str())
                .disconnectOne(scope, row, fire);
            row->setInstrumentConnected(false);
        }
    }
    if (auto* event = row->calculateEvent()) {
        event->disconnectOne(scope, calculator, calculate);
    }
}

}  // namespace velqor2::calc
