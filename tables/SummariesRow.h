#pragma once

#include "tables/RowBase.h"
#include "tables/Summaries.h"

class SummariesRow;

// Parameters: the old and the new gross P/L of a trade of the offer, whether the trade is on
// the buy side, its commission and its rollover interest, the row.
using SummariesCalculateEvent =
    velqor2::CalculateEvent<double, double, bool, double, double, SummariesRow*>;

// Row of the summary table (table 6) over one Summaries record. Summary rows are built by the
// summary calculation as table rows; the server never replaces them, so they have no row
// comparison.
class SummariesRow final : public velqor2::RowBase<SummariesRow, IZelSummaryTableRow, Summaries,
                                                   Summary, SummariesCalculateEvent> {
    using Col = SummariesColumn;

public:
    SummariesRow(Summaries* record, bool plain);
    ~SummariesRow() override;

    VELQOR_SUMMARIES_CALCULATED_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)
};
