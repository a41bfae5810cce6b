#pragma once

// The update parsers of the six server tables: the table parsers (TableParsers.h) with another
// end of line. A MOX update message routes each of its lines, by the line's table tag, to one of
// these parsers (MoxMessageProcessor): the line's columns fill a record as in a table reply, and
// the end of the line turns the record into a reader row appended to the tables-updates reader.
//
// The MOX update processor drives them through IUpdateLineParser, one line at a time, with the
// line's table columns only (the tag and the update type are the processor's).
//
// Ownership: no reference on the tables-updates reader (the processor holds one). Threads: one
// walk on one thread.

#include <memory>

#include "protocol/mox/TableParsers.h"
#include "session/responses/TablesUpdatesReader.h"

namespace velqor2::mox {

// One table's parser of update lines, as the update processor drives it.
class IUpdateLineParser {
public:
    virtual ~IUpdateLineParser() = default;

    // Starts the record of update line line (1 and later).
    virtual void beginUpdateLine(int line) = 0;
    // Column column (the line's field minus 2) of the record, its text of length bytes; false
    // stops the whole walk.
    virtual bool updateField(int line, int column, const char* text, std::size_t length) = 0;
    // Columns 0 .. count-1 at once (by default one by one, stopping at the first false).
    virtual bool updateFields(int line, const FieldText* columns, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            if (!updateField(line, static_cast<int>(i), columns[i].text, columns[i].length)) {
                return false;
            }
        }
        return true;
    }
    // Ends the line: true when a row was appended to the reader (with its table), false when
    // the line gave none (its record is destroyed).
    virtual bool endUpdateLine(int line) = 0;
    // Ends the line without a row: its record is destroyed.
    virtual void dropUpdateLine() noexcept = 0;
    // The reader the rows of the lines that follow go to (not counted; null: none).
    virtual void setUpdates(TablesUpdatesReader* updates) noexcept = 0;
};

// Parser is the table parser (OffersParser ...) of Record and Row; the table number of the
// rows comes from the row class.
template <class Parser, class Record, class Row>
class TUpdateTableParser : public Parser, public IUpdateLineParser {
public:

    // args: the table parser's arguments after the reader and before the table (the offer-row
    // factory of the offers parser); the base parser gets no reader, no table and NoTables.
    template <class... Extra>
    explicit TUpdateTableParser(TablesUpdatesReader* updates, Extra... extra)
        : Parser(nullptr, extra..., nullptr, NoTables), m_updates(updates) {}

    void beginUpdateLine(int line) override { this->onLineBegin(line); }
    bool updateField(int, int column, const char* text, std::size_t length) override {
        this->storeField(column, text, length);
        return true;
    }
    bool updateFields(int, const FieldText* columns, std::size_t count) override {
        this->storeFields(columns, count);
        return true;
    }
    bool endUpdateLine(int) override {
        std::unique_ptr<Record> record = this->takeRecord();
        if (!record || m_updates == nullptr) {
            return false;
        }
        Row* row = this->createRow(record, true);
        if (row == nullptr) {
            return false;  // an offer of an unknown instrument: the record goes here
        }
        const RefPtr<Row> held = RefPtr<Row>::adopt(row);
        m_updates->add(row);  // as its class; the reader adds its own reference
        return true;
    }
    void dropUpdateLine() noexcept override { this->dropRecord(); }
    void setUpdates(TablesUpdatesReader* updates) noexcept override { m_updates = updates; }

private:
    TablesUpdatesReader* m_updates;
};

}  // namespace velqor2::mox

using UpdateOffersParser = velqor2::mox::TUpdateTableParser<OffersParser, Offer, OfferRow>;
using UpdateAccountsParser = velqor2::mox::TUpdateTableParser<AccountsParser, Account, AccountRow>;
using UpdateOrdersParser = velqor2::mox::TUpdateTableParser<OrdersParser, Order, OrderRow>;
using UpdateTradesParser = velqor2::mox::TUpdateTableParser<TradesParser, Trade, TradeRow>;
using UpdateClosedTradesParser = velqor2::mox::TUpdateTableParser<ClosedTradesParser, ClosedTrade,
                                                                 ClosedTradeRow>;
// Messages as the server sent them, and with their text decoded as the messages table keeps it.
using UpdateMessagesParser = velqor2::mox::TUpdateTableParser<MessagesParser, Message, MessageRow>;
using UpdateMessagesParserWithDecoding = velqor2::mox::TUpdateTableParser<MessagesParserWithDecoding, Message,
                                                                         MessageRow>;
