/*
 * Gives InstrumentLink a callback that casts the link back to its order row and fires that row's
 * calculate event.
 */
#include "tables/OrderRow.h"

OrderRow::OrderRow(Order* record, bool plain)
    : RowBase(record, plain), InstrumentLink([](velqor2::InstrumentLink& link) {
          static_cast<OrderRow&>(link).fireOrderCalculateFields();
      }) {}

OrderRow::~OrderRow() = default;

bool OrderRow::compareRows(OrderRow* other) noexcept { return compareWith(other); }

void OrderRow::fireOrderCalculateFields() { fireCalculate(true, this); }
