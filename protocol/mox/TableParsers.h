#pragma once

// The parsers of MOX table replies: a result-set text whose line 0 is a header and whose every
// further line is one row of one table, its fields in the server's column order. Each line
// becomes one record and, at its end, a reader row for a table response reader, a row of a live
// table, or both, as the table-manager mode asks:
//
//   mode                  reader given                  table given
//   NoTables (0)          reader row over the record    -
//   TablesOnly (1)        -                             table row over the record
//   TablesAndReaders (2)  reader row over the record    table row over a copy of the record
//
// A table row is stored under its column-0 cell (the row's id) with the row map's
// insert_or_update: a new id adds the row (the table's added event), a known one replaces the
// stored row (its changed event). A record that ends in no row is destroyed. Offers go through
// the offer-row factory: an offer whose instrument is unknown gives no row at all.
//
// Who builds which (entry points of the readers and of the protocol provider):
//   - table readers of the response-reader factory: Parser(reader, nullptr, NoTables), the
//     messages reader with the plain MessagesParser;
//   - table-manager fillers of a refresh reply: Parser(nullptr, the manager's table, its mode),
//     the messages table with MessagesParserWithDecoding;
//   - the protocol provider at login, accounts and offers: Parser(nullptr, table, TablesOnly);
//   - update parsers derive from these (same column maps, their own onLineEnd; see record(),
//     takeRecord(), createRow()).
// Then: CResultSetTokenizer(text).tokenize(&parser).
//
// Column maps (field of a row line -> record field): see TableParsers.cpp; columns not listed
// and columns beyond the highest listed are read and ignored.
//
// Ownership: the parser takes no reference on the reader (its owner keeps it alive during the
// walk) nor on the table; rows handed to the reader carry one reference it takes over, rows
// stored in the table are adopted by its row map.
// Threads: a parser serves one walk on one thread; the table's events run on that thread.
// std::bad_alloc passes through (the line being ended is lost, nothing leaks).

#include <memory>
#include <utility>

#include "protocol/mox/RecordLineParser.h"
#include "session/base/RefPtr.h"
#include "session/responses/ParserSinks.h"
#include "tables/OfferRowFactory.h"
#include "tables/TGenericTables.h"
#include "velqor2/Enums.h"

namespace velqor2::mox {

template <class Record, class Row, class Table>
class TTableParser : public TRecordLineParser<Record> {
public:
    using Sink = ITableRowSink<Row>;

    // A field of a row line goes straight to the column map (the tokenizer gives its length);
    // the table parsers read no field any other way, so these are final.
    bool onNextField(int line, int field, const char* text) final {
        return onNextSizedField(line, field, text, std::char_traits<char>::length(text));
    }
    bool onNextSizedField(int line, int field, const char* text, std::size_t length) final {
        if (!this->isHeader(line)) {
            this->storeField(field, text, length);
        }
        return true;
    }
    bool onNextFieldInner(int, int column, const char* text) final {
        this->storeField(column, text, std::char_traits<char>::length(text));
        return true;
    }
    bool onLineFields(int line, const FieldText* fields, std::size_t count) final {
        if (!this->isHeader(line)) {
            this->storeFields(fields, count);
        }
        return true;
    }

    // The text naming the table in update lines ("OFFER", "ACCT", ...).
    const char* tag() const noexcept { return m_tag; }
    Sink* reader() const noexcept { return m_reader; }
    Table* table() const noexcept { return m_table; }
    ZelTableManagerMode mode() const noexcept { return m_mode; }

protected:
    TTableParser(ColumnMapView<Record> columns, const char* tag, Sink* reader, Table* table,
                 ZelTableManagerMode mode) noexcept
        : TRecordLineParser<Record>(columns, true),
          m_tag(tag),
          m_reader(reader),
          m_table(table),
          m_mode(mode) {}

    // A new row (count 1) over record, with the given reader-row flag; the row takes the record
    // out of its holder. Null when no row can be built (offers of unknown instruments), and then
    // the holder keeps the record.
    virtual Row* createRow(std::unique_ptr<Record>& record, bool plain) {
        return new Row(record.release(), plain);  // allocated before the record is released
    }

    void finishLine(int, std::unique_ptr<Record> record) override {
        const bool toReader = m_reader && (m_mode == NoTables || m_mode == TablesAndReaders);
        const bool toTable = m_table && (m_mode == TablesOnly || m_mode == TablesAndReaders);
        std::unique_ptr<Record> forTable;
        if (toReader && toTable) {
            forTable = std::make_unique<Record>(record.get());
        }
        if (toReader) {
            Row* row = createRow(record, true);
            if (row == nullptr) {
                return;  // no row for it anywhere: the record and its copy go
            }
            m_reader->appendRow(row);
        }
        if (toTable) {
            storeTableRow(forTable ? std::move(forTable) : std::move(record));
        }
    }

private:
    void storeTableRow(std::unique_ptr<Record> record) {
        Row* created = createRow(record, false);
        if (created == nullptr) {
            return;
        }
        RefPtr<Row> row = RefPtr<Row>::adopt(created);
        const char* key = m_table->keyOf(created);
        if (key != nullptr) {
            m_table->rows().insert_or_update(key, created);
            row.detach();  // adopted by the row map
        }
    }

    const char* const m_tag;
    Sink* const m_reader;
    Table* const m_table;
    const ZelTableManagerMode m_mode;
};

}  // namespace velqor2::mox

// Offers (table 0). Rows are built by the offer-row factory (not owned; null gives no rows),
// which completes each offer from its instrument and adjusts the raw prices.
class OffersParser : public velqor2::mox::TTableParser<Offer, OfferRow, OffersTable> {
public:
    static constexpr const char* kTag = "OFFER";
    OffersParser(Sink* reader, OfferRowFactory* factory, OffersTable* table,
                 ZelTableManagerMode mode) noexcept;
    ~OffersParser() override;

    static velqor2::mox::ColumnMapView<Offer> columns() noexcept;
    OfferRowFactory* offerRowFactory() const noexcept { return m_factory; }

protected:
    OfferRow* createRow(std::unique_ptr<Offer>& record, bool plain) override;

private:
    OfferRowFactory* const m_factory;
};

// Accounts (table 1).
class AccountsParser : public velqor2::mox::TTableParser<Account, AccountRow, AccountsTable> {
public:
    static constexpr const char* kTag = "ACCT";
    AccountsParser(Sink* reader, AccountsTable* table, ZelTableManagerMode mode) noexcept;
    ~AccountsParser() override;
    static velqor2::mox::ColumnMapView<Account> columns() noexcept;
};

// Orders (table 2). Its column map also serves the last-order-update parser.
class OrdersParser : public velqor2::mox::TTableParser<Order, OrderRow, OrdersTable> {
public:
    static constexpr const char* kTag = "ORDER";
    OrdersParser(Sink* reader, OrdersTable* table, ZelTableManagerMode mode) noexcept;
    ~OrdersParser() override;
    static velqor2::mox::ColumnMapView<Order> columns() noexcept;
};

// Open trades (table 3).
class TradesParser : public velqor2::mox::TTableParser<Trade, TradeRow, TradesTable> {
public:
    static constexpr const char* kTag = "TRADE";
    TradesParser(Sink* reader, TradesTable* table, ZelTableManagerMode mode) noexcept;
    ~TradesParser() override;
    static velqor2::mox::ColumnMapView<Trade> columns() noexcept;
};

// Closed trades (table 4).
class ClosedTradesParser
    : public velqor2::mox::TTableParser<ClosedTrade, ClosedTradeRow, ClosedTradesTable> {
public:
    static constexpr const char* kTag = "CLSDTRADE";
    ClosedTradesParser(Sink* reader, ClosedTradesTable* table, ZelTableManagerMode mode) noexcept;
    ~ClosedTradesParser() override;
    static velqor2::mox::ColumnMapView<ClosedTrade> columns() noexcept;
};

// Messages (table 5): the text (column 7) as the server sent it; HTMLFragmentFlag stays false.
class MessagesParser : public velqor2::mox::TTableParser<Message, MessageRow, MessagesTable> {
public:
    static constexpr const char* kTag = "MAIL";
    static constexpr int kTextColumn = 7;
    MessagesParser(Sink* reader, MessagesTable* table, ZelTableManagerMode mode) noexcept;
    ~MessagesParser() override;
    static velqor2::mox::ColumnMapView<Message> columns() noexcept;

protected:
    MessagesParser(velqor2::mox::ColumnMapView<Message> columns, Sink* reader, MessagesTable* table,
                   ZelTableManagerMode mode) noexcept;
};

// Messages with their text decoded (BizUtils::decodeMessageText): Text := the plain text, the
// empty text when it cannot be decoded; HTMLFragmentFlag := whether it was an HTML fragment
// (its column map's store of column 7 decodes).
class MessagesParserWithDecoding : public MessagesParser {
public:
    MessagesParserWithDecoding(Sink* reader, MessagesTable* table,
                               ZelTableManagerMode mode) noexcept;
    ~MessagesParserWithDecoding() override;
};

extern template class velqor2::mox::TTableParser<Offer, OfferRow, OffersTable>;
extern template class velqor2::mox::TTableParser<Account, AccountRow, AccountsTable>;
extern template class velqor2::mox::TTableParser<Order, OrderRow, OrdersTable>;
extern template class velqor2::mox::TTableParser<Trade, TradeRow, TradesTable>;
extern template class velqor2::mox::TTableParser<ClosedTrade, ClosedTradeRow, ClosedTradesTable>;
extern template class velqor2::mox::TTableParser<Message, MessageRow, MessagesTable>;
