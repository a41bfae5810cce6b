#pragma once

#include <new>

#include "schema/Column.h"
#include "schema/ColumnsFactory.h"
#include "schema/TableColumnCollection.h"
#include "session/base/RefPtr.h"
#include "session/responses/ParserSinks.h"
#include "tables/TGenericTables.h"
#include "velqor2/Readers.h"

// The rows of one table reply (a refresh), as the public table reader of that table: the reader
// rows a table parser built, in reply order, with the table's plain column collection.
//
// IReader is the public reader interface (IZelOffersTableResponseReader ...), IRow the row
// interface getRow returns and N the table number. The parser fills the reader through sink()
// before the reader is handed out; afterwards it is read-only and may be read from any thread.
//
// Indexes are checked: a row or column outside the reader gives null (getCell, getRow) or false
// (isCellValid).
//
// Ownership: counted, starting at 1. The reader holds one reference on each row and one on its
// column collection; getRow and columns add one for the caller. Rows stay valid while held, also
// after the reader is released.
template <class IReader, class IRow, ZelTable N>
class TGenericTableResponseReader final : public TThreadSafeAddRefImpl<IReader> {
public:
    using Row = typename velqor2::TableRowOf<N>::type;

    // std::bad_alloc when the column registry cannot be built.
    TGenericTableResponseReader()
        : m_columns(RefPtr<TableColumnCollection>::adopt(ColumnsFactory::getInst()->getColumns(N))) {}
    ~TGenericTableResponseReader() override = default;

    int size() override { return static_cast<int>(m_rows.size()); }
    IZelTableColumnCollection* columns() override { return m_columns.share(); }
    const void* getCell(int row, int column) override {
        Row* found = rowAt(row);
        const Column* bound = columnAt(column);
        return found && bound ? bound->getCell(found) : nullptr;
    }
    bool isCellValid(int row, int column) override {
        Row* found = rowAt(row);
        const Column* bound = columnAt(column);
        return found && bound && bound->isValid(found);
    }
    ZelTable tableType() override { return N; }
    IRow* getRow(int index) override {
        Row* found = rowAt(index);
        if (found != nullptr) {
            found->addRef();
        }
        return found;
    }

    // Where the table parser appends the reader rows (fill side only).
    velqor2::mox::ITableRowSink<Row>* sink() noexcept { return &m_rows; }

private:
    Row* rowAt(int index) const noexcept {
        return index >= 0 && static_cast<std::size_t>(index) < m_rows.size()
                   ? m_rows.at(static_cast<std::size_t>(index))
                   : nullptr;
    }
    const Column* columnAt(int column) const noexcept {
        return m_columns ? m_columns->getColumn(column) : nullptr;
    }

    velqor2::mox::TableRowList<Row> m_rows;
    const RefPtr<TableColumnCollection> m_columns;
};

using OffersTableResponseReader =
    TGenericTableResponseReader<IZelOffersTableResponseReader, IZelOfferRow, Offers>;
using AccountsTableResponseReader =
    TGenericTableResponseReader<IZelAccountsTableResponseReader, IZelAccountRow, Accounts>;
using OrdersTableResponseReader =
    TGenericTableResponseReader<IZelOrdersTableResponseReader, IZelOrderRow, Orders>;
using TradesTableResponseReader =
    TGenericTableResponseReader<IZelTradesTableResponseReader, IZelTradeRow, Trades>;
using ClosedTradesTableResponseReader =
    TGenericTableResponseReader<IZelClosedTradesTableResponseReader, IZelClosedTradeRow, ClosedTrades>;
using MessagesTableResponseReader =
    TGenericTableResponseReader<IZelMessagesTableResponseReader, IZelMessageRow, Messages>;

extern template class TGenericTableResponseReader<IZelOffersTableResponseReader, IZelOfferRow, Offers>;
extern template class TGenericTableResponseReader<IZelAccountsTableResponseReader, IZelAccountRow, Accounts>;
extern template class TGenericTableResponseReader<IZelOrdersTableResponseReader, IZelOrderRow, Orders>;
extern template class TGenericTableResponseReader<IZelTradesTableResponseReader, IZelTradeRow, Trades>;
extern template class TGenericTableResponseReader<IZelClosedTradesTableResponseReader, IZelClosedTradeRow,
                                                  ClosedTrades>;
extern template class TGenericTableResponseReader<IZelMessagesTableResponseReader, IZelMessageRow, Messages>;
