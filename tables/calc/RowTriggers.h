#pragma once

// The per-row triggers of the calculated fields: a row's calculate event connected to its
// table's calculation, and for orders and trades also the changed event of the row's instrument
// connected to the row's own fire...CalculateFields. Both are made in the scope of the table's
// row map, so that they end with the table at the latest.

#include <new>

#include "cppevents/Event.h"
#include "tables/InstrumentsTable.h"

namespace velqor2::calc {

template <class Row>
inline constexpr bool kHasOffer = requires(Row* row) { row->record()->OfferID; };

// Connects row's calculate event to calculator->calculate and, given instruments and fire, the
// changed event of the instrument of the row's OfferID to row->fire (nothing when the
// instruments table has no such instrument). The instrument connection holds a reference to the
// row, so an instrument event firing on another thread never calls a released row. Without
// memory the row is left (partly) unconnected: it is not kept current, and is still passed on.
template <class Row, class Calculator, class Calculate>
void connectTriggers(Cpp::ConnectionScope& scope, Row* row, Calculator* calculator,
                     Calculate calculate, InstrumentsTable* instruments = nullptr,
                     void (Row::*fire)() = nullptr) {
    try {
        if (auto* event = row->calculateEvent()) {
            event->connect(scope, calculator, calculate);
        }
        if constexpr (kHasOffer<Row>) {
            if (instruments != nullptr && fire != nullptr) {
                instruments->getEventRefChanged(row->record()->OfferID.c_str())
                    .connect(scope, row, fire, Cpp::keepCounted(row));
            }
        }
    } catch (const std::bad_alloc&) {
    }
}

// Ends the connections connectTriggers made for row (one of each).
template <class Row, class Calculator, class Calculate>
void disconnectTriggers(Cpp::ConnectionScope& scope, Row* row, Calculator* calculator,
                        Calculate calculate, InstrumentsTable* instruments = nullptr,
                        void (Row::*fire)() = nullptr) {
    if constexpr (kHasOffer<Row>) {
        if (instruments != nullptr && fire != nullptr) {
            instruments->getEventRefChanged(row->record()->OfferID.c_str())
                .disconnectOne(scope, row, fire);
        }
    }
    if (auto* event = row->calculateEvent()) {
        event->disconnectOne(scope, calculator, calculate);
    }
}

}  // namespace velqor2::calc
