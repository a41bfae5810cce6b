#pragma once

#include "tables/ClosedTrade.h"
#include "tables/RowBase.h"

// Row of the closed-trades table (table 4) over one ClosedTrade record.
class ClosedTradeRow final : public velqor2::RowBase<ClosedTradeRow, IZelClosedTradeTableRow,
                                                     ClosedTrade, ClosedTrades> {
    using Col = ClosedTradeColumn;

public:
    ClosedTradeRow(ClosedTrade* record, bool plain);
    ~ClosedTradeRow() override;

    VELQOR_CLOSEDTRADE_SERVER_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)

    // See RowBase::compareWith.
    bool compareRows(ClosedTradeRow* other) noexcept;
};
