/*
 * Passes construction and comparison of a closed-trade row on to RowBase.
 */
#include "tables/ClosedTradeRow.h"

ClosedTradeRow::ClosedTradeRow(ClosedTrade* record, bool plain) : RowBase(record, plain) {}

ClosedTradeRow::~ClosedTradeRow() = default;

bool ClosedTradeRow::compareRows(ClosedTradeRow* other) noexcept { return compareWith(other); }
