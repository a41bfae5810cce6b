#pragma once

// The calculate event of a table row: an event of the signal/slot kit, owned by the row, that
// the calculated-field wiring connects to its table's calculation and that the row fires to have
// itself recomputed (AccountRow, OrderRow, TradeRow and SummariesRow; null while a row is a
// reader row).
//
// The rows use nothing of the event but its construction, its destruction (which ends every
// connection made to it) and fire(args...). Where the kit is part of the build, the event is the
// kit's own Cpp::Event. Where it is not yet, the event is a placeholder with no way to connect a
// handler, so that firing it calls nothing, which is what firing an event without connections
// does.

#if __has_include("cppevents/Event.h")

#include "cppevents/Event.h"

namespace velqor2 {
template <class... Args>
using CalculateEvent = Cpp::Event<Args...>;
}  // namespace velqor2

#else

namespace velqor2 {
template <class... Args>
class CalculateEvent {
public:
    void fire(Args...) const noexcept {}
};
}  // namespace velqor2

#endif
