#pragma once

#include "tables/InstrumentDependents.h"
#include "tables/Order.h"
#include "tables/RowBase.h"

class OrderRow;

// Parameters: fire the table's changed event afterwards, the row.
using OrderCalculateEvent = velqor2::CalculateEvent<bool, OrderRow*>;

// Row of the orders table (table 2) over one Order record.
class OrderRow final : public velqor2::RowBase<OrderRow, IZelOrderTableRow, Order, Orders,
                                               OrderCalculateEvent>,
                       private velqor2::InstrumentLink {
    using Col = OrderColumn;

public:
    OrderRow(Order* record, bool plain);
    ~OrderRow() override;

    VELQOR_ORDER_SERVER_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)
    VELQOR_ORDER_CALCULATED_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)

    // See RowBase::compareWith; true when either mask word ends non-zero.
    bool compareRows(OrderRow* other) noexcept;

    // Has the row recomputed: fires its calculate event with (true, this row). What the row's
    // instrument does for it when it changes (instrumentLink); nothing for a reader row.
    void fireOrderCalculateFields();

    // The row's place among the rows its instrument recalculates (see InstrumentDependents).
    velqor2::InstrumentLink& instrumentLink() noexcept { return *this; }
};
