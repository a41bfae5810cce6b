#pragma once

#include "tables/Order.h"
#include "tables/RowBase.h"

class OrderRow;

// Parameters: fire the table's changed event afterwards, the row.
using OrderCalculateEvent = velqor2::CalculateEvent<bool, OrderRow*>;

// Row of the orders table (table 2) over one Order record.
class OrderRow final : public velqor2::RowBase<OrderRow, IZelOrderTableRow, Order, Orders,
                                               OrderCalculateEvent> {
    using Col = OrderColumn;

public:
    OrderRow(Order* record, bool plain);
    ~OrderRow() override;

    VELQOR_ORDER_SERVER_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)
    VELQOR_ORDER_CALCULATED_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)

    // See RowBase::compareWith; true when either mask word ends non-zero.
    bool compareRows(OrderRow* other) noexcept;

    // Has the row recomputed: fires its calculate event with (true, this row). Connected to the
    // changed event of the row's instrument; does nothing for a reader row.
    void fireOrderCalculateFields();
};
