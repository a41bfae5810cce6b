#pragma once

#include "tables/InstrumentDependents.h"
#include "tables/RowBase.h"
#include "tables/Trade.h"

class TradeRow;
namespace velqor2 {
struct OfferTrades;
}

// Parameters: fire the table's changed event afterwards, the trade is being removed, the row.
using TradeCalculateEvent = velqor2::CalculateEvent<bool, bool, TradeRow*>;

// Row of the open-trades table (table 3) over one Trade record.
class TradeRow final : public velqor2::RowBase<TradeRow, IZelTradeTableRow, Trade, Trades,
                                               TradeCalculateEvent>,
                       private velqor2::InstrumentLink {
    using Col = TradeColumn;

public:
    TradeRow(Trade* record, bool plain);
    ~TradeRow() override;

    VELQOR_TRADE_SERVER_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)
    VELQOR_TRADE_CALCULATED_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)

    // See RowBase::compareWith.
    bool compareRows(TradeRow* other) noexcept;

    // Has the row recomputed: fires its calculate event with (true, false, this row). What the
    // row's instrument does for it when it changes (instrumentLink); nothing for a reader row.
    void fireTradeCalculateFields();

    // The row's place among the rows its instrument recalculates (see InstrumentDependents).
    velqor2::InstrumentLink& instrumentLink() noexcept { return *this; }

    // The row's place among the open trades of its offer, kept by the trades calculation
    // (TradesCalculator) while the row is in a live table: the group and its slot there.
    struct OfferLink {
        velqor2::OfferTrades* group = nullptr;
        uint32_t slot = 0;
    };
    OfferLink& offerLink() noexcept { return m_offer; }

private:
    OfferLink m_offer;
};
