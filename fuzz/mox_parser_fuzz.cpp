// One MOX parser on arbitrary reply text; the build picks the parser (MOX_FUZZ_PARSER, one
// program per parser). For the six table parsers the first byte picks the table-manager mode
// (byte % 3: reader rows, table rows, both) and, for messages, whether the text is decoded
// ((byte / 3) % 2); the rest is the text. Checks that every reader row and every table row the
// parse gives has its id cell and the reader-row flag of where it went.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "protocol/mox/AccountPropertiessParser.h"
#include "protocol/mox/InstrumentsParser.h"
#include "protocol/mox/LastOrderUpdatesParser.h"
#include "protocol/mox/MarketRateParser.h"
#include "protocol/mox/TableParsers.h"
#include "session/responses/ParserSinks.h"
#include "tables/OrderRow.h"

#define MOX_FUZZ_OFFERS 0
#define MOX_FUZZ_ACCOUNTS 1
#define MOX_FUZZ_ORDERS 2
#define MOX_FUZZ_TRADES 3
#define MOX_FUZZ_CLOSED_TRADES 4
#define MOX_FUZZ_MESSAGES 5
#define MOX_FUZZ_INSTRUMENTS 6
#define MOX_FUZZ_MARGINS 7
#define MOX_FUZZ_PRICE_HISTORY 8
#define MOX_FUZZ_LAST_ORDER_UPDATE 9

#ifndef MOX_FUZZ_PARSER
#error "MOX_FUZZ_PARSER names the parser of this program"
#endif

namespace {

[[noreturn]] void fail() { std::abort(); }

#if MOX_FUZZ_PARSER == MOX_FUZZ_OFFERS
// Instruments of the offers the seeds name.
InstrumentsTable* sharedInstruments() {
    static InstrumentsTable* const table = [] {
        auto* instruments = new InstrumentsTable();
        const char* const ids[] = {"1", "2", "3", "4", "10", "101"};
        for (const char* id : ids) {
            auto record = std::make_unique<Instrument>();
            record->OfferID = id;
            record->Symbol = std::string("SYM") + id;
            record->SellAdj = 0.0001;
            record->PriceStream = "S1";
            instruments->add(std::move(record));
        }
        return instruments;
    }();
    return table;
}
#endif

template <class Row>
void checkRow(Row* row, bool plain) {
    if (row == nullptr || row->getCell(0) == nullptr || row->isPlain() != plain) {
        fail();
    }
}

// Parses text with parser (built over the reader and the table) and checks what it gave.
template <class Parser, class Table, class... Extra>
void parseTable(const std::string& text, ZelTableManagerMode mode, Extra... extra) {
    using Row = typename Table::Row;
    velqor2::mox::TableRowList<Row> reader;
    RefPtr<Table> table = RefPtr<Table>::adopt(new Table(nullptr));
    {
        Parser parser(&reader, extra..., table.get(), mode);
        CResultSetTokenizer(text.c_str()).tokenize(&parser);
    }
    if ((mode == TablesOnly && reader.size() != 0) || (mode == NoTables && table->size() != 0)) {
        fail();
    }
    for (const RefPtr<Row>& row : reader.rows()) {
        checkRow(row.get(), true);
    }
    for (int i = 0; i < table->size(); ++i) {
        RefPtr<Row> row = RefPtr<Row>::adopt(static_cast<Row*>(table->getRow(i)));
        checkRow(row.get(), false);
    }
}

struct LastOrder final : velqor2::mox::ILastOrderUpdateSink {
    void add(IZelOrderRow* row) override {
        order = RefPtr<OrderRow>::adopt(static_cast<OrderRow*>(row));
    }
    void setUpdateType(ZelTableUpdateType type) override {
        if (type < -1 || type > Delete) {
            fail();
        }
    }
    RefPtr<OrderRow> order;
};

struct Bars final : velqor2::mox::IMarketRateSink {
    void add(std::unique_ptr<MarketRate> rate) override { bars.push_back(std::move(rate)); }
    std::vector<std::unique_ptr<MarketRate>> bars;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t control = data[0];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    [[maybe_unused]] const auto mode = static_cast<ZelTableManagerMode>(control % 3);
    [[maybe_unused]] const bool decoded = (control / 3) % 2 != 0;

#if MOX_FUZZ_PARSER == MOX_FUZZ_OFFERS
    OfferRowFactory factory(sharedInstruments());
    parseTable<OffersParser, OffersTable>(text, mode, &factory);
#elif MOX_FUZZ_PARSER == MOX_FUZZ_ACCOUNTS
    parseTable<AccountsParser, AccountsTable>(text, mode);
#elif MOX_FUZZ_PARSER == MOX_FUZZ_ORDERS
    parseTable<OrdersParser, OrdersTable>(text, mode);
#elif MOX_FUZZ_PARSER == MOX_FUZZ_TRADES
    parseTable<TradesParser, TradesTable>(text, mode);
#elif MOX_FUZZ_PARSER == MOX_FUZZ_CLOSED_TRADES
    parseTable<ClosedTradesParser, ClosedTradesTable>(text, mode);
#elif MOX_FUZZ_PARSER == MOX_FUZZ_MESSAGES
    if (decoded) {
        parseTable<MessagesParserWithDecoding, MessagesTable>(text, mode);
    } else {
        parseTable<MessagesParser, MessagesTable>(text, mode);
    }
#elif MOX_FUZZ_PARSER == MOX_FUZZ_INSTRUMENTS
    RefPtr<InstrumentsTable> instruments = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    InstrumentsParser parser(instruments.get(), nullptr, mode);
    CResultSetTokenizer(text.c_str()).tokenize(&parser);
    for (int column = -1; column < 64; ++column) {
        parser.setInvalidFieldState(column);  // no record between lines: nothing
    }
#elif MOX_FUZZ_PARSER == MOX_FUZZ_MARGINS
    RefPtr<AccountsPropertiesTable> margins =
        RefPtr<AccountsPropertiesTable>::adopt(new AccountsPropertiesTable());
    AccountPropertiessParser parser(margins.get(), nullptr, mode);
    CResultSetTokenizer(text.c_str()).tokenize(&parser);
#elif MOX_FUZZ_PARSER == MOX_FUZZ_PRICE_HISTORY
    Bars bars;
    MarketRateParser parser(&bars);
    CResultSetTokenizer(text.c_str()).tokenize(&parser);
#elif MOX_FUZZ_PARSER == MOX_FUZZ_LAST_ORDER_UPDATE
    LastOrder last;
    LastOrderUpdatesParser parser(&last);
    CResultSetTokenizer(text.c_str()).tokenize(&parser);
    if (last.order) {
        checkRow(last.order.get(), true);
    }
#else
#error "unknown MOX_FUZZ_PARSER"
#endif
    return 0;
}
