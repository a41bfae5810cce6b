#include "tables/OrderRow.h"

OrderRow::OrderRow(Order* record, bool plain) : RowBase(record, plain) {}

OrderRow::~OrderRow() = default;

bool OrderRow::compareRows(OrderRow* other) noexcept { return compareWith(other); }

void OrderRow::fireOrderCalculateFields() { fireCalculate(true, this); }
