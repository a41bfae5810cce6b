#include "tables/TradeRow.h"

TradeRow::TradeRow(Trade* record, bool plain) : RowBase(record, plain) {}

TradeRow::~TradeRow() = default;

bool TradeRow::compareRows(TradeRow* other) noexcept { return compareWith(other); }

void TradeRow::fireTradeCalculateFields() { fireCalculate(true, false, this); }
