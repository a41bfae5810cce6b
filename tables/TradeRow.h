#pragma once

#include "tables/RowBase.h"
#include "tables/Trade.h"

class TradeRow;

// Parameters: fire the table's changed event afterwards, the trade is being removed, the row.
using TradeCalculateEvent = velqor2::CalculateEvent<bool, bool, TradeRow*>;

// Row of the open-trades table (table 3) over one Trade record.
class TradeRow final : public velqor2::RowBase<TradeRow, IZelTradeTableRow, Trade, Trades,
                                               TradeCalculateEvent> {
    using Col = TradeColumn;

public:
    TradeRow(Trade* record, bool plain);
    ~TradeRow() override;

    VELQOR_TRADE_SERVER_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)
    VELQOR_TRADE_CALCULATED_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)

    // See RowBase::compareWith.
    bool compareRows(TradeRow* other) noexcept;

    // Has the row recomputed: fires its calculate event with (true, false, this row). Connected
    // to the changed event of the row's instrument; does nothing for a reader row.
    void fireTradeCalculateFields();
};
