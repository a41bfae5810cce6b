/*
 * Lets an open-trade row be recalculated through its instrument link: the callback casts the link
 * back to its row and fires the row's calculate event.
 */
#include "tables/TradeRow.h"

TradeRow::TradeRow(Trade* record, bool plain)
    : RowBase(record, plain), InstrumentLink([](velqor2::InstrumentLink& link) {
          static_cast<TradeRow&>(link).fireTradeCalculateFields();
      }) {}

TradeRow::~TradeRow() = default;

bool TradeRow::compareRows(TradeRow* other) noexcept { return compareWith(other); }

void TradeRow::fireTradeCalculateFields() { fireCalculate(true, false, this); }
