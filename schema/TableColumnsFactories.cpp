#include "schema/TableColumnsFactories.h"

#include <memory>

#include "schema/Column.h"
#include "schema/TableColumnCollection.h"
#include "tables/AccountRow.h"
#include "tables/ClosedTradeRow.h"
#include "tables/MessageRow.h"
#include "tables/OfferRow.h"
#include "tables/OrderRow.h"
#include "tables/SummariesRow.h"
#include "tables/TradeRow.h"

namespace {

// Appends the column of type and id bound to the members Cell and Changed of Row. The column
// calls them only on rows of Row's table (Column checks tableType), so the downcast from IZelRow
// is always to the row's own class.
template <class Row, const void* (Row::*Cell)() const, bool (Row::*Changed)() const>
void append(TableColumnCollection* columns, IZelTableColumn::ZelTableColumnType type,
            const char* id) {
    auto column = std::make_unique<Column>(
        type, id, Row::kTable, nullptr,
        [](IZelRow* row) -> const void* { return (static_cast<Row*>(row)->*Cell)(); },
        [](IZelRow* row) -> bool { return (static_cast<Row*>(row)->*Changed)(); });
    columns->add(column.release());
}

}  // namespace

// Expands one column-list entry of the row class named Row in the enclosing function.
#define VELQOR_APPEND_COLUMN(Name, Kind)                                                 \
    append<Row, &Row::get##Name##AsVariant, &Row::is##Name##Changed>(columns,           \
                                                                      IZelTableColumn::Kind, \
                                                                      #Name);

// The two factory functions of a table whose row class is RowClass.
#define VELQOR_SCHEMA_FACTORY(Factory, RowClass, SERVER, CALCULATED)                \
    void Factory::create(TableColumnCollection* columns) {                         \
        using Row = RowClass;                                                      \
        SERVER(VELQOR_APPEND_COLUMN)                                               \
    }                                                                              \
    void Factory::createColumnsForTables(TableColumnCollection* columns) {         \
        using Row = RowClass;                                                      \
        SERVER(VELQOR_APPEND_COLUMN)                                               \
        CALCULATED(VELQOR_APPEND_COLUMN)                                           \
    }

VELQOR_SCHEMA_FACTORY(OfferColumnsFactory, OfferRow, VELQOR_OFFER_SERVER_COLUMNS,
                      VELQOR_OFFER_CALCULATED_COLUMNS)
VELQOR_SCHEMA_FACTORY(AccountColumnsFactory, AccountRow, VELQOR_ACCOUNT_SERVER_COLUMNS,
                      VELQOR_ACCOUNT_CALCULATED_COLUMNS)
VELQOR_SCHEMA_FACTORY(OrderColumnsFactory, OrderRow, VELQOR_ORDER_SERVER_COLUMNS,
                      VELQOR_ORDER_CALCULATED_COLUMNS)
VELQOR_SCHEMA_FACTORY(TradeColumnsFactory, TradeRow, VELQOR_TRADE_SERVER_COLUMNS,
                      VELQOR_TRADE_CALCULATED_COLUMNS)
VELQOR_SCHEMA_FACTORY(ClosedTradeColumnsFactory, ClosedTradeRow,
                      VELQOR_CLOSEDTRADE_SERVER_COLUMNS, VELQOR_CLOSEDTRADE_CALCULATED_COLUMNS)
VELQOR_SCHEMA_FACTORY(MessageColumnsFactory, MessageRow, VELQOR_MESSAGE_SERVER_COLUMNS,
                      VELQOR_MESSAGE_CALCULATED_COLUMNS)

void SummariesColumnsFactory::createColumnsForTables(TableColumnCollection* columns) {
    using Row = SummariesRow;
    VELQOR_SUMMARIES_CALCULATED_COLUMNS(VELQOR_APPEND_COLUMN)
}
