#pragma once

#include "cppevents/Event.h"
#include "velqor2/Rows.h"

namespace velqor2 {

// A row event of a live table as the application's listeners receive it: (row id, row).
using RowEvent = Cpp::Event<const char*, IZelRow*>;

// The three events a table's receiver fires to the listeners, lent to the table's calculator,
// which fires them once the calculated fields that depend on a change are worked out. They live
// as long as the receiver, which owns the calculator.
struct ReceiverEvents {
    RowEvent& added;
    RowEvent& changed;
    RowEvent& deleted;
};

}  // namespace velqor2
