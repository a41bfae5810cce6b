// One MOX parser on arbitrary reply text; the build picks the parser (MOX_FUZZ_PARSER, one
// program per parser). For the six table parsers the first byte picks the table-manager mode
// (byte % 3: reader rows, table rows, both) and, for messages, whether the text is decoded
// ((byte / 3) % 2); the rest is the text. Checks that every reader row and every table row the
// parse gives has its id cell and the reader-row flag of where it went, and, against a plain
// reading of the same text (fuzz/FuzzSupport.h), that the reader got one row per row line with
// that line's fields in its cells, the table one row per id with the fields of the last line of
// that id, and that the number conversions read every field as the C library does. The live
// table is kept from input to input (emptied after each), so that an input does not pay for
// building one.
#include <cstddef>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>
#include <map>
#include <string_view>
#include <type_traits>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "protocol/mox/MoxColumns.h"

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

using fuzzsupport::fail;

#if MOX_FUZZ_PARSER == MOX_FUZZ_OFFERS
// Instruments of the offers the seeds name.
InstrumentsTable* sharedInstruments() {
    static InstrumentsTable* const table = [] {
        auto* instruments = new InstrumentsTable();
        fuzzsupport::addInstruments(*instruments, {"1", "2", "3", "4", "10", "101"});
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

// The number conversions of every field against the C library's reading of the same text: a
// double as strtod reads it, bit for bit; an integer as strtol reads it, clamped to 32 bits.
[[maybe_unused]] void checkConversions(const std::string& field) {
    const char* text = field.c_str();
    const double number = velqor2::mox::toDouble(text, field.size());
    const double expected = field.empty() ? 0.0 : std::strtod(text, nullptr);
    if (!fuzzsupport::sameValue(number, expected) || !fuzzsupport::sameValue(number, velqor2::mox::toDouble(text))) {
        fail();
    }
    const long wide = field.empty() ? 0 : std::strtol(text, nullptr, 10);
    const int32_t integer = wide < INT32_MIN ? INT32_MIN : wide > INT32_MAX ? INT32_MAX : static_cast<int32_t>(wide);
    if (velqor2::mox::toInteger(text, field.size()) != integer || velqor2::mox::toInteger(text) != integer) {
        fail();
    }
}

// The parser of the program, with its column map in reach of the differential check.
template <class Parser>
struct Probe final : Parser {
    using Parser::Parser;
    using Parser::columnMap;
};

// The number of the server's columns of a record (they come first).
template <class Record>
constexpr int serverColumns() {
    if constexpr (std::is_same_v<Record, Offer>) {
        return OfferColumn::PlainCount;
    } else if constexpr (std::is_same_v<Record, Account>) {
        return AccountColumn::PlainCount;
    } else if constexpr (std::is_same_v<Record, Order>) {
        return OrderColumn::PlainCount;
    } else if constexpr (std::is_same_v<Record, Trade>) {
        return TradeColumn::PlainCount;
    } else if constexpr (std::is_same_v<Record, ClosedTrade>) {
        return ClosedTradeColumn::PlainCount;
    } else {
        static_assert(std::is_same_v<Record, Message>);
        return MessageColumn::PlainCount;
    }
}

// The row a reader should get for one line of the text: a row over the record that storing each
// field of the plain reading into its column gives (for offers, built by the factory: null when
// the offer's instrument is unknown).
template <class Record>
std::unique_ptr<Record> expectedRecord(const fuzzsupport::PlainLine& fields,
                                       velqor2::mox::ColumnMapView<Record> columns) {
    auto record = std::make_unique<Record>();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        velqor2::mox::storeColumn(columns, *record, static_cast<int>(i), fields[i].c_str(),
                                  fields[i].size());
    }
    return record;
}
template <class Row>
RefPtr<Row> expectedRow(std::unique_ptr<typename Row::RecordType> record) {
    return RefPtr<Row>::adopt(new Row(record.release(), true));
}
template <class Row>
RefPtr<Row> expectedRow(std::unique_ptr<Offer> record, OfferRowFactory* factory) {
    OfferRow* row = factory->create(record.get(), true);
    if (row != nullptr) {
        record.release();  // adopted by the row
    }
    return RefPtr<Row>::adopt(row);
}

// Parses text with parser (built over the reader and the table) and checks what it gave against
// the plain reading of the text: the reader has, in order, one row per row line (the lines after
// the header, but for offers of unknown instruments), each with the record the line's fields give;
// the table has one row per id, with the server's columns of the last line of that id.
template <class Parser, class Table, class... Extra>
void parseTable(const std::string& text, ZelTableManagerMode mode, Extra... extra) {
    using Row = typename Table::Row;
    using Record = typename Row::RecordType;
    static fuzzsupport::ReusedTable<Table> live;
    static std::vector<fuzzsupport::PlainLine> lines;
    velqor2::mox::TableRowList<Row> reader;
    Table* const table = live.get();
    velqor2::mox::ColumnMapView<Record> columns;
    {
        Probe<Parser> parser(&reader, extra..., table, mode);
        columns = parser.columnMap();
        CResultSetTokenizer(text.c_str()).tokenize(&parser);
    }

    fuzzsupport::splitPlainly(text.c_str(), lines);
    std::vector<RefPtr<Row>> expected;
    for (std::size_t line = 0; line < lines.size(); ++line) {
        for (const std::string& field : lines[line]) {
            checkConversions(field);
        }
        if (line > 0) {
            if (RefPtr<Row> row = expectedRow<Row>(expectedRecord(lines[line], columns), extra...)) {
                expected.push_back(std::move(row));
            }
        }
    }

    const bool toReader = mode == NoTables || mode == TablesAndReaders;
    const bool toTable = mode == TablesOnly || mode == TablesAndReaders;
    if (reader.size() != (toReader ? expected.size() : 0)) {
        fail();
    }
    for (std::size_t i = 0; i < reader.size(); ++i) {
        checkRow(reader.at(i), true);
        if (!fuzzsupport::sameColumns(*reader.at(i)->record(), *expected[i]->record(), INT_MAX)) {
            fail();
        }
    }
    std::map<std::string_view, Row*> lastOfId;
    if (toTable) {
        for (const RefPtr<Row>& row : expected) {
            lastOfId[static_cast<const char*>(row->getCell(0))] = row.get();
        }
    }
    std::vector<std::string_view> stored;
    fuzzsupport::forEachRow(*table, [&](Row* row) {
        checkRow(row, false);
        const auto found = lastOfId.find(static_cast<const char*>(row->getCell(0)));
        if (found == lastOfId.end() ||
            !fuzzsupport::sameColumns(*row->record(), *found->second->record(), serverColumns<Record>())) {
            fail();
        }
        stored.push_back(found->first);
    });
    if (stored.size() != lastOfId.size()) {
        fail();
    }
    live.reset(stored);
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
