#pragma once

#include "tables/calc/ReceiverEvents.h"

namespace velqor2 {

// The row events of a table without calculated fields (closed trades, messages): added and
// deleted rows are passed on as they come, a replaced row only when it differs from the row
// before it (the comparison leaves the new row's change flags set for the columns that differ).
template <class Row>
class CompareOnlyCalculator {
public:
    template <class Table>
    CompareOnlyCalculator(Table*, ReceiverEvents events) noexcept : m_events(events) {}

    void onAdded(const char* id, Row* row) { m_events.added.fire(id, row); }
    void onChanged(const char* id, Row* newRow, Row* oldRow) {
        if (newRow->compareRows(oldRow)) {
            m_events.changed.fire(id, newRow);
        }
    }
    void onDeleted(const char* id, Row* row) { m_events.deleted.fire(id, row); }
    // Nothing is wired to the rows.
    void unwireAll() noexcept {}

private:
    ReceiverEvents m_events;
};

}  // namespace velqor2
