#pragma once

// The calculate event of a table row: an event of the signal/slot kit, owned by the row, that
// the calculated-field wiring connects to its table's calculation and that the row fires to have
// itself recomputed (AccountRow, OrderRow, TradeRow and SummariesRow; null while a row is a
// reader row). Destroying the event ends every connection made to it.

#include "cppevents/Event.h"

namespace velqor2 {
template <class... Args>
using CalculateEvent = Cpp::Event<Args...>;
}  // namespace velqor2
