#pragma once

#include <array>
#include <memory>
#include <string>

#include "protocol/mox/ResultSetTokenizer.h"
#include "protocol/mox/TableParsers.h"
#include "protocol/mox/UpdateInstrumentsParser.h"
#include "protocol/mox/UpdateTableParsers.h"
#include "session/base/RefPtr.h"
#include "session/responses/TablesUpdatesReader.h"

// Reads a MOX update message (a server push) into a tables-updates reader.
//
// Update message: line 0 is a header whose field 1 is the server time (a MOX time stamp; the
// other fields are not read). Every further line changes one row:
//
//     field 0    table tag: "OFFER", "ACCT", "ORDER", "TRADE", "CLSDTRADE", "MAIL", "INSTRMT"
//     field 1    update type by its first character: I insert, U update, D delete
//     field 2..  the table's columns: field c is column c - 2 of the table's column map
//
// Each line goes to the update parser of its tag (UpdateTableParsers.h, UpdateInstrumentsParser)
// and, when it yields a row, the reader receives add(row, table) and then setUpdateType(type).
// A line with an unknown tag, an update type other than I, U or D (capital letters only), or no
// update type at all yields nothing, and neither does an offer (or instrument) line whose
// instrument is unknown; none of them changes the reader's lists. Messages are decoded as the
// messages table keeps them.
//
//     auto reader = RefPtr<TablesUpdatesReader>::adopt(new TablesUpdatesReader());
//     OfferRowFactory offers(instruments);
//     MoxMessageProcessor processor(reader.get(), &offers, marker);
//     CResultSetTokenizer(text).tokenize(&processor);
//
// A processor may read one text after another: setReader gives it the reader of the next text
// (each line starts afresh, so nothing of a text carries over to the next).
//
// Ownership: holds the reader with a reference; the offer-row factory is lent; the marker (null:
// "!=") is copied. Threads: one walk at a time, on one thread.
class MoxMessageProcessor final : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    MoxMessageProcessor(TablesUpdatesReader* reader, OfferRowFactory* factory, const char* marker);
    ~MoxMessageProcessor() override;
    MoxMessageProcessor(const MoxMessageProcessor&) = delete;
    MoxMessageProcessor& operator=(const MoxMessageProcessor&) = delete;

    // The reader the next text fills (a reference is added; null lets the held one go).
    void setReader(TablesUpdatesReader* reader);

    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override {}
    bool onLineBegin(int line) override;
    bool onLineEnd(int line) override;
    bool onNextField(int line, int field, const char* text) override;
    bool onNextSizedField(int line, int field, const char* text, std::size_t length) override;
    bool onLineFields(int line, const FieldText* fields, std::size_t count) override;

    // The update type a field text stands for: Insert, Update or Delete for a text starting with
    // I, U or D; -1 for anything else.
    static ZelTableUpdateType updateTypeOf(const char* text) noexcept;

private:
    // The parser a line goes to, by its tag.
    enum class Route { None, Offers, Accounts, Orders, Trades, ClosedTrades, Messages, Instruments };

    static Route routeOf(const char* tag, std::size_t length) noexcept;
    // f(parser) for the parser of the current line (its class known here, so the calls are
    // direct); result when there is none.
    template <class F>
    bool onCurrent(F&& f, bool result);

    RefPtr<TablesUpdatesReader> m_reader;
    UpdateOffersParser m_offers;
    UpdateAccountsParser m_accounts;
    UpdateOrdersParser m_orders;
    UpdateTradesParser m_trades;
    UpdateClosedTradesParser m_closedTrades;
    UpdateMessagesParserWithDecoding m_messages;
    UpdateInstrumentsParser m_instruments;
    Route m_current = Route::None;
    ZelTableUpdateType m_updateType = static_cast<ZelTableUpdateType>(-1);
};

// Reads only the offer lines of an update message, whatever their update type, into an offers
// parser (one reader row per offer line of a known instrument); the header, the update types and
// the lines of other tables are not read.
//
// Ownership: owns the parser. Threads: one walk on one thread.
class OfferMoxMessageProcessor final : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    explicit OfferMoxMessageProcessor(std::unique_ptr<OffersParser> parser) noexcept;
    ~OfferMoxMessageProcessor() override;

    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override {}
    bool onLineBegin(int line) override;
    bool onLineEnd(int line) override;
    bool onNextField(int line, int field, const char* text) override;

private:
    const std::unique_ptr<OffersParser> m_parser;
    OffersParser* m_current = nullptr;
};
