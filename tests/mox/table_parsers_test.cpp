#include <gtest/gtest.h>

#include <cfenv>
#include <clocale>
#include <cstring>
#include <random>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "../support/DecimalCommaLocale.h"
#include "MoxTestSupport.h"
#include "protocol/mox/Base64.h"
#include "protocol/mox/MoxColumns.h"
#include "protocol/mox/TableParsers.h"
#include "velqor2/Constants.h"

// The six table parsers: each reply fixture sets every column the table's map reads and checks
// the record it gives; the modes (reader rows, table rows, both) for every parser; and what the
// parsers make of short, long, headless and garbage input.

namespace {

using mox_test::line;
using mox_test::parse;
using mox_test::reply;
using mox_test::kStamp;
using mox_test::stampSerial;
using velqor2::mox::TableRowList;

// A table listener that counts what it is told (its count is not owned: it lives on the stack).
class CountingListener final : public IZelTableListener {
public:
    int addRef() override { return ++refs; }
    // Reaching zero must not delete anything here, because the object is not on the heap; the
    // count is just returned.
    int release() override { return --refs; }
    // The log keeps the kind of event and the id in order of arrival, so one comparison checks
    // number, order and target of the notifications.
    void onAdded(const char* id, IZelRow*) override { log.push_back(std::string("added ") + id); }
    void onChanged(const char* id, IZelRow*) override {
        log.push_back(std::string("changed ") + id);
    }
    void onDeleted(const char*, IZelRow*) override {}
    void onStatusChanged(ZelTableStatus) override {}
    void onEachRow(const char*, IZelRow*) override {}
    // Starts at 1 for the owner's own hold, so balanced addRef and release calls by a table do not
    // bring the count to zero.
    int refs = 1;
    std::vector<std::string> log;
};

// What every parser needs around it: instruments 1 (EUR/USD) and 2 (USD/JPY) for the offers.
struct ParserFixture : ::testing::Test {
    ParserFixture() {
        // The sell and buy adjustments differ, so an offer row that mixed them up would show a
        // wrong bid or ask. Instrument 2 keeps adjustments of zero.
        instruments->add(mox_test::instrument("1", "EUR/USD", 0.0001, 0.0002));
        instruments->add(mox_test::instrument("2", "USD/JPY"));
    }
    // Has to stay declared before the factory: members are initialized in declaration order, and
    // the factory's initializer reads this pointer.
    RefPtr<InstrumentsTable> instruments = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    OfferRowFactory factory{instruments.get()};
};

// --- One case per parser for the tests of the modes: its classes, a row line of id whose probe
// column holds n, and that column's value in the record.

struct OffersCase {
    using Parser = OffersParser;
    using Row = OfferRow;
    using Table = OffersTable;
    using IRow = IZelOfferTableRow;
    // These ids have to be among the fixture's instruments, because an offer whose instrument is
    // unknown gets no row.
    static constexpr const char* kIds[] = {"1", "2"};
    static std::string row(const char* id, int n) {
        // Column 17 is the volume, and a width of 18 makes it the last column of the line.
        return line({{0, id}, {17, std::to_string(n)}}, 18);
    }
    static int probe(const Row* row) { return row->record()->Volume; }
    static Parser make(ParserFixture& f, TableRowList<Row>* reader, Table* table,
                       ZelTableManagerMode mode) {
        // The offers parser takes the row factory as an extra argument, which is the reason this
        // case is written out instead of using PlainCase.
        return Parser(reader, &f.factory, table, mode);
    }
};

// ProbeColumn and Probe have to name the same thing, one as a column of the reply and the other as
// a member of the record. For orders that is column 14 and Order::Amount, so row("A", 5) must come
// back as an amount of 5.
template <class P, class R, class T, class I, int Width, int ProbeColumn, auto Probe>
struct PlainCase {
    using Parser = P;
    using Row = R;
    using Table = T;
    using IRow = I;
    // Any two different ids will do here, since these rows need no instrument.
    static constexpr const char* kIds[] = {"A", "B"};
    static std::string row(const char* id, int n) {
        return line({{0, id}, {ProbeColumn, std::to_string(n)}}, Width);
    }
    // Probe is a pointer to a data member, applied to the row's record, so one function serves
    // records of different types.
    static int probe(const Row* row) { return row->record()->*Probe; }
    static Parser make(ParserFixture&, TableRowList<Row>* reader, Table* table,
                       ZelTableManagerMode mode) {
        return Parser(reader, table, mode);
    }
};

using AccountsCase = PlainCase<AccountsParser, AccountRow, AccountsTable, IZelAccountTableRow, 46,
                               37, &Account::AmountLimit>;
using OrdersCase =
    PlainCase<OrdersParser, OrderRow, OrdersTable, IZelOrderTableRow, 59, 14, &Order::Amount>;
using TradesCase =
    PlainCase<TradesParser, TradeRow, TradesTable, IZelTradeTableRow, 33, 13, &Trade::Amount>;
using ClosedTradesCase = PlainCase<ClosedTradesParser, ClosedTradeRow, ClosedTradesTable,
                                   IZelClosedTradeTableRow, 38, 17, &ClosedTrade::Amount>;

// Messages have no integer column: the probe is the text's length.
template <class P>
struct MessagesCase {
    using Parser = P;
    using Row = MessageRow;
    using Table = MessagesTable;
    using IRow = IZelMessageTableRow;
    static constexpr const char* kIds[] = {"M1", "M2"};
    static std::string row(const char* id, int n) {
        // A probe of 5 becomes the text "ttttt". It contains no envelope, so the decoding parser
        // leaves it as it is and both message parsers can share this case.
        return line({{0, id}, {7, std::string(static_cast<size_t>(n), 't')}}, 9);
    }
    static int probe(const Row* row) { return static_cast<int>(row->record()->Text.size()); }
    static Parser make(ParserFixture&, TableRowList<Row>* reader, Table* table,
                       ZelTableManagerMode mode) {
        return Parser(reader, table, mode);
    }
};

// One set of helpers, one reader list and one table for a single test of a single case. The tests
// choose which of the two to pass to run and then look at what has arrived in them.
template <class Case>
struct TableParserModes : ParserFixture {
    using Row = typename Case::Row;
    using Table = typename Case::Table;

    // The two values differ by default, so a test can see that the rows are in the right order and
    // not mixed up.
    std::string twoRows(int first = 5, int second = 7) const {
        return reply({Case::row(Case::kIds[0], first), Case::row(Case::kIds[1], second)});
    }
    void run(const std::string& text, TableRowList<Row>* reader, Table* table,
             ZelTableManagerMode mode) {
        // A new parser is made for each run and is gone when run returns, so nothing carries over
        // between runs except what reached the reader or the table.
        auto parser = Case::make(*this, reader, table, mode);
        parse(text, parser);
    }
    // The table's row of id, with a reference; null when it has none.
    RefPtr<Row> tableRow(const char* id) {
        typename Case::IRow* found = nullptr;
        // findRow passes a reference along with the pointer. Adopting it takes that reference
        // over; adding another one would leave the row with a count that does not come back to
        // zero.
        return table->findRow(id, found) ? RefPtr<Row>::adopt(static_cast<Row*>(found))
                                         : RefPtr<Row>();
    }
    // Cell 0 is the id in all the row types used here, so this works without knowing the name of
    // the id field.
    static std::string idOf(Row* row) { return static_cast<const char*>(row->getCell(0)); }

    CountingListener listener;  // before the table, which holds it while subscribed
    TableRowList<Row> reader;
    RefPtr<Table> table = RefPtr<Table>::adopt(new Table(nullptr));
};

using ParserCases = ::testing::Types<OffersCase, AccountsCase, OrdersCase, TradesCase,
                                     ClosedTradesCase, MessagesCase<MessagesParser>,
                                     MessagesCase<MessagesParserWithDecoding>>;
// Each typed test below is run seven times, once per entry of the list; the two message parsers
// count as separate cases.
TYPED_TEST_SUITE(TableParserModes, ParserCases);

TYPED_TEST(TableParserModes, NoTablesGivesReaderRowsInReplyOrder) {
    // The members belong to a base class that depends on the type parameter, so they have to be
    // named through this.
    this->run(this->twoRows(), &this->reader, this->table.get(), NoTables);
    ASSERT_EQ(this->reader.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(this->idOf(this->reader.at(i)), TypeParam::kIds[i]);
        // Plainness is how these tests tell the two kinds of row apart: rows given to a reader are
        // plain, rows stored in a table are not.
        EXPECT_TRUE(this->reader.at(i)->isPlain());
    }
    EXPECT_EQ(TypeParam::probe(this->reader.at(0)), 5);
    EXPECT_EQ(TypeParam::probe(this->reader.at(1)), 7);
    EXPECT_EQ(this->table->size(), 0);  // mode 0 leaves a given table alone
}

TYPED_TEST(TableParserModes, TablesOnlyStoresTableRowsById) {
    // Both destinations are passed on purpose, so that the mode alone decides which of them is
    // filled.
    this->run(this->twoRows(), &this->reader, this->table.get(), TablesOnly);
    EXPECT_EQ(this->reader.size(), 0u);  // mode 1 gives a given reader nothing
    ASSERT_EQ(this->table->size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Rows are fetched by id and not by position, so this test does not depend on the order in
        // which the table keeps them.
        RefPtr<typename TypeParam::Row> row = this->tableRow(TypeParam::kIds[i]);
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->isPlain());
        EXPECT_EQ(TypeParam::probe(row.get()), i == 0 ? 5 : 7);
    }
}

TYPED_TEST(TableParserModes, TablesAndReadersGivesTwoRowsOverEqualRecords) {
    this->run(this->twoRows(), &this->reader, this->table.get(), TablesAndReaders);
    ASSERT_EQ(this->reader.size(), 2u);
    ASSERT_EQ(this->table->size(), 2);
    for (size_t i = 0; i < 2; ++i) {
        typename TypeParam::Row* readerRow = this->reader.at(i);
        RefPtr<typename TypeParam::Row> tableRow = this->tableRow(TypeParam::kIds[i]);
        ASSERT_TRUE(tableRow);
        // Two separate rows are not enough; the records must be separate as well. With a shared
        // record, a later change to the table row would show through in the row the reader holds.
        EXPECT_NE(readerRow, tableRow.get());
        EXPECT_NE(readerRow->record(), tableRow->record());
        EXPECT_TRUE(readerRow->isPlain());
        EXPECT_FALSE(tableRow->isPlain());
        // compareRows gives a true value when the contents differ, so false is the result wanted
        // here.
        EXPECT_FALSE(readerRow->compareRows(tableRow.get())) << "the contents differ";
    }
}

TYPED_TEST(TableParserModes, TheLaterOfTwoLinesWithOneIdStaysInTheTable) {
    CountingListener& listener = this->listener;
    // Subscribing has to come before the parse, or the first line's insertion would go unlogged.
    // Insert and Update are subscribed separately.
    this->table->subscribeUpdate(Insert, &listener);
    this->table->subscribeUpdate(Update, &listener);
    const char* id = TypeParam::kIds[0];
    // The same id comes twice, with probes 5 and 9. The reader gets a row for each line, while the
    // table keeps one row and the later value.
    const std::string text = reply({TypeParam::row(id, 5), TypeParam::row(id, 9)});
    this->run(text, &this->reader, this->table.get(), TablesAndReaders);
    EXPECT_EQ(this->reader.size(), 2u);
    ASSERT_EQ(this->table->size(), 1);
    // The second line must be announced as a change. A table that dropped the row and added it
    // again would log a second "added" and fail here.
    EXPECT_EQ(listener.log, (std::vector<std::string>{std::string("added ") + id,
                                                      std::string("changed ") + id}));
    RefPtr<typename TypeParam::Row> row = this->tableRow(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(TypeParam::probe(row.get()), 9);
}

TYPED_TEST(TableParserModes, NothingToFillOrNowhereToPutIt) {
    for (ZelTableManagerMode mode : {NoTables, TablesOnly, TablesAndReaders}) {
        // The texts are an empty one, a header with its line feed and a header that ends without
        // one. None of them holds a row in any mode.
        for (const std::string& text : {std::string(), std::string("0;\n"), std::string("0;")}) {
            this->run(text, &this->reader, this->table.get(), mode);
        }
        this->run(this->twoRows(), nullptr, nullptr, mode);  // records built and dropped
    }
    // Here the mode and the destination do not match: mode 0 has just a table and mode 1 just a
    // reader. The parser must not fall back on the one it was given.
    this->run(this->twoRows(), nullptr, this->table.get(), NoTables);
    this->run(this->twoRows(), &this->reader, nullptr, TablesOnly);
    // Reader and table are shared by all the runs above, so these two checks cover every one of
    // them at once.
    EXPECT_EQ(this->reader.size(), 0u);
    EXPECT_EQ(this->table->size(), 0);

    // A mode-2 parse with only a table fills the table.
    this->run(this->twoRows(), nullptr, this->table.get(), TablesAndReaders);
    EXPECT_EQ(this->table->size(), 2);
}

// --- Column maps: a line with every mapped column set, and the record it gives.

using TableParsers = ParserFixture;

// The record of the reader's one row (a default record, and a failure, when it has another
// number of rows).
template <class Row>
const typename Row::RecordType& onlyRecord(const TableRowList<Row>& reader) {
    // The function returns a reference, so the fallback record has to outlive the call; a local
    // one would leave the caller with a dangling reference.
    static const typename Row::RecordType none;
    // An ASSERT can't be used in a function that returns a value. The failure is recorded here and
    // the test goes on with the fallback, so nothing indexes an empty reader.
    EXPECT_EQ(reader.size(), 1u);
    return reader.size() == 1 ? *reader.at(0)->record() : none;
}

// The records a reply's one line gives in every mode: the reader row of mode 0, the table row
// of mode 1, and the reader and table rows of mode 2 (the rows held, so the records stay).
template <class Row>
struct EveryMode {
    // The order is that of the parses: reader row of mode 0, table row of mode 1, then reader row
    // and table row of mode 2.
    std::vector<RefPtr<Row>> rows;
    // The pointers are borrowed from the rows, so the EveryMode object has to be kept in a
    // variable for as long as they are used.
    std::vector<const typename Row::RecordType*> records() const {
        std::vector<const typename Row::RecordType*> all;
        for (const RefPtr<Row>& row : rows) {
            all.push_back(row->record());
        }
        return all;
    }
};

// Extra holds the arguments that a parser takes between its reader and its table. It is the row
// factory for offers and empty for the others.
template <class Parser, class Table, class... Extra>
EveryMode<typename Table::Row> parseInEveryMode(const std::string& text, Extra... extra) {
    using Row = typename Table::Row;
    EveryMode<Row> parsed;
    for (ZelTableManagerMode mode : {NoTables, TablesOnly, TablesAndReaders}) {
        // Reader and table are made anew for each mode, so a row can be traced to one mode and the
        // ids do not collide in a shared table. Both go away at the end of the pass, while the
        // collected references keep the rows.
        TableRowList<Row> reader;
        RefPtr<Table> table = RefPtr<Table>::adopt(new Table(nullptr));
        Parser parser(&reader, extra..., table.get(), mode);
        parse(text, parser);
        for (const RefPtr<Row>& row : reader.rows()) {
            // Copying the pointer adds a reference, because the reader list still holds its own.
            parsed.rows.push_back(row);
        }
        for (int i = 0; i < table->size(); ++i) {
            // getRow hands out a reference of its own, so this one is adopted where the reader's
            // row above is copied.
            parsed.rows.push_back(RefPtr<Row>::adopt(static_cast<Row*>(table->getRow(i))));
        }
    }
    // One row from mode 0, one from mode 1 and two from mode 2. Without this count, a mode that
    // gave nothing would pass unnoticed, because the callers just loop over what is there.
    EXPECT_EQ(parsed.rows.size(), 4u);
    return parsed;
}

TEST_F(TableParsers, OfferColumns) {
    // Columns 2, 3, 7 and 12 hold values that none of the checks expects, so reading a neighbour
    // of a mapped column gives a visible difference. The other column tests use "x" and "9" in the
    // same way.
    const std::string text = reply({line({{0, "1"}, {1, "Q1"}, {2, "x"}, {3, "9"}, {4, kStamp},
                                          {5, "1.2345"}, {6, "1.2347"}, {7, "8"}, {12, "8"},
                                          {13, "T"}, {14, "D"}, {15, "1.25"}, {16, "1.2"},
                                          {17, "12345"}},
                                         20)});
    // The pointer to the factory becomes the extra argument, placed between reader and table.
    const auto parsed = parseInEveryMode<OffersParser, OffersTable>(text, &factory);
    for (const Offer* record : parsed.records()) {
        const Offer& offer = *record;
        EXPECT_EQ(offer.OfferID, "1");
        EXPECT_EQ(offer.QuoteID, "Q1");
        EXPECT_DOUBLE_EQ(offer.Time, stampSerial());
        EXPECT_DOUBLE_EQ(offer.RawBid, 1.2345);
        EXPECT_DOUBLE_EQ(offer.RawAsk, 1.2347);
        EXPECT_EQ(offer.BidTradable, "T");
        EXPECT_EQ(offer.AskTradable, "D");
        EXPECT_DOUBLE_EQ(offer.High, 1.25);
        EXPECT_DOUBLE_EQ(offer.Low, 1.2);
        EXPECT_EQ(offer.Volume, 12345);
        // From the instrument, through the offer-row factory.
        EXPECT_EQ(offer.Instrument, "EUR/USD");
        // The sell adjustment goes to the bid and the buy adjustment to the ask: 1.2345 + 0.0001 =
        // 1.2346 and 1.2347 + 0.0002 = 1.2349. RawBid and RawAsk keep the values of the reply.
        EXPECT_DOUBLE_EQ(offer.Bid, 1.2345 + 0.0001);
        EXPECT_DOUBLE_EQ(offer.Ask, 1.2347 + 0.0002);
    }
}

TEST_F(TableParsers, AccountColumns) {
    const std::string text = reply({line({{0, "A1"}, {1, "x"}, {4, "10000.5"}, {5, "250.25"},
                                          {6, "W"}, {7, "acct"}, {12, "M1"}, {13, "32"},
                                          {14, kStamp}, {15, "300.5"}, {16, "9900.75"},
                                          {17, "100.5"}, {34, "Y"}, {37, "50000"}, {38, "7"},
                                          {39, "1000"}, {40, "Y"}, {45, "LP1"}},
                                         46)});
    // No extra argument is passed, so the pack is empty and the parser is built from reader, table
    // and mode.
    const auto parsed = parseInEveryMode<AccountsParser, AccountsTable>(text);
    for (const Account* record : parsed.records()) {
        const Account& account = *record;
        EXPECT_EQ(account.AccountID, "A1");
        EXPECT_DOUBLE_EQ(account.Balance, 10000.5);
        EXPECT_DOUBLE_EQ(account.UsedMargin, 250.25);
        EXPECT_EQ(account.MarginCallFlag, "W");
        EXPECT_EQ(account.AccountName, "acct");
        EXPECT_EQ(account.ManagerAccountID, "M1");
        EXPECT_EQ(account.AccountKind, "32");
        EXPECT_DOUBLE_EQ(account.LastMarginCallDate, stampSerial());
        EXPECT_DOUBLE_EQ(account.UsedMargin3, 300.5);
        EXPECT_DOUBLE_EQ(account.M2MEquity, 9900.75);
        EXPECT_DOUBLE_EQ(account.NonTradeEquity, 100.5);
        // The "Y" of column 34 is kept as text, while the "Y" of column 40 becomes the boolean
        // MaintenanceFlag below.
        EXPECT_EQ(account.MaintenanceType, "Y");
        EXPECT_EQ(account.AmountLimit, 50000);
        EXPECT_EQ(account.BaseUnitSize, 1000);
        EXPECT_TRUE(account.MaintenanceFlag);
        EXPECT_EQ(account.LevarageProfileID, "LP1");
        EXPECT_DOUBLE_EQ(account.Equity, 0);  // calculated columns are not read
    }
}

TEST_F(TableParsers, OrderColumns) {
    // Column 4 has a time stamp of 14 digits and column 55 one of 17, whose last three digits are
    // milliseconds, so both forms are covered in one line.
    const std::string text = reply({line({{0, "O1"}, {1, "x"}, {2, "R1"}, {3, "txt"}, {4, kStamp},
                                          {5, "9"}, {6, "1.5"}, {7, "1.2345"}, {8, "9"}, {9, "T1"},
                                          {10, "A1"}, {11, "acct"}, {12, "1"}, {13, "B"},
                                          {14, "1000"}, {15, "O"}, {25, "0.5"}, {26, "32"},
                                          {27, "3"}, {28, "1.5"}, {29, "GTC"}, {32, "SE"},
                                          {33, "W"}, {38, "2000"}, {39, "500"}, {41, "1.2"},
                                          {43, "Y"}, {45, "C1"}, {46, "0.25"}, {47, "1.1"},
                                          {49, "1.3"}, {51, "M"}, {52, "Y"}, {53, "2"}, {54, "P1"},
                                          {55, "03122012153045123"}, {56, "20120315"}, {57, "9"},
                                          {58, "[p]"}},
                                         59)});
    const auto parsed = parseInEveryMode<OrdersParser, OrdersTable>(text);
    for (const Order* record : parsed.records()) {
        const Order& order = *record;
        EXPECT_EQ(order.OrderID, "O1");
        EXPECT_EQ(order.RequestID, "R1");
        EXPECT_EQ(order.RequestTXT, "txt");
        EXPECT_DOUBLE_EQ(order.StatusTime, stampSerial());
        EXPECT_DOUBLE_EQ(order.Lifetime, 1.5);
        EXPECT_DOUBLE_EQ(order.Rate, 1.2345);
        EXPECT_EQ(order.TradeID, "T1");
        EXPECT_EQ(order.AccountID, "A1");
        EXPECT_EQ(order.AccountName, "acct");
        EXPECT_EQ(order.OfferID, "1");
        EXPECT_EQ(order.BuySell, "B");
        EXPECT_EQ(order.Amount, 1000);
        EXPECT_EQ(order.Stage, "O");
        EXPECT_DOUBLE_EQ(order.AtMarket, 0.5);
        EXPECT_EQ(order.AccountKind, "32");
        EXPECT_EQ(order.TrailStep, 3);
        EXPECT_DOUBLE_EQ(order.TrailRate, 1.5);
        EXPECT_EQ(order.TimeInForce, "GTC");
        EXPECT_EQ(order.Type, "SE");
        EXPECT_EQ(order.Status, "W");
        EXPECT_EQ(order.OriginAmount, 2000);
        EXPECT_EQ(order.FilledAmount, 500);
        EXPECT_DOUBLE_EQ(order.ExecutionRate, 1.2);
        // Columns 43 and 52 are flags: their "Y" turns into true, unlike the letters of columns
        // 13, 15 and 33, which stay text.
        EXPECT_TRUE(order.WorkingIndicator);
        EXPECT_EQ(order.ContingentOrderID, "C1");
        EXPECT_DOUBLE_EQ(order.PegOffset, 0.25);
        EXPECT_DOUBLE_EQ(order.RateMin, 1.1);
        EXPECT_DOUBLE_EQ(order.RateMax, 1.3);
        EXPECT_EQ(order.PegType, "M");
        EXPECT_TRUE(order.NetQuantity);
        EXPECT_EQ(order.ContingencyType, 2);
        EXPECT_EQ(order.PrimaryID, "P1");
        // The stamp 03122012153045123 reads as month 03, day 12, year 2012, time 15:30:45 and 123
        // milliseconds.
        EXPECT_DOUBLE_EQ(order.ExpireDate, mox_test::serial(2012, 3, 12, 15, 30, 45, 123));
        EXPECT_EQ(order.ValueDate, "20120315");
        EXPECT_EQ(order.Parties, "[p]");
    }
}

TEST_F(TableParsers, TradeColumns) {
    const std::string text = reply({line({{0, "T1"}, {1, "x"}, {4, "A1"}, {5, "acct"}, {6, "1"},
                                          {7, "-0.5"}, {8, "2.5"}, {9, kStamp}, {10, "1.2345"},
                                          {11, "Q1"}, {12, "S"}, {13, "10000"}, {14, "9"},
                                          {20, "25"}, {21, "32"}, {22, "O1"}, {23, "R1"},
                                          {24, "txt"}, {25, "9"}, {27, "T0"}, {28, "20120315"},
                                          {32, "[p]"}},
                                         33)});
    // The trade line gives four rows as well, and each of them has to pass the whole list below.
    const auto parsed = parseInEveryMode<TradesParser, TradesTable>(text);
    for (const Trade* record : parsed.records()) {
        const Trade& trade = *record;
        EXPECT_EQ(trade.TradeID, "T1");
        EXPECT_EQ(trade.AccountID, "A1");
        EXPECT_EQ(trade.AccountName, "acct");
        EXPECT_EQ(trade.OfferID, "1");
        EXPECT_DOUBLE_EQ(trade.RolloverInterest, -0.5);
        EXPECT_DOUBLE_EQ(trade.Commission, 2.5);
        EXPECT_DOUBLE_EQ(trade.OpenTime, stampSerial());
        EXPECT_DOUBLE_EQ(trade.OpenRate, 1.2345);
        EXPECT_EQ(trade.OpenQuoteID, "Q1");
        EXPECT_EQ(trade.BuySell, "S");
        EXPECT_EQ(trade.Amount, 10000);
        EXPECT_EQ(trade.UsedMargin, 25);
        EXPECT_EQ(trade.AccountKind, "32");
        EXPECT_EQ(trade.OpenOrderID, "O1");
        EXPECT_EQ(trade.OpenOrderReqID, "R1");
        EXPECT_EQ(trade.OpenOrderRequestTXT, "txt");
        EXPECT_EQ(trade.TradeIDOrigin, "T0");
        EXPECT_EQ(trade.ValueDate, "20120315");
        EXPECT_EQ(trade.Parties, "[p]");
        // The profit stays at zero although unmapped columns of the line hold "9", so none of them
        // may leak into it.
        EXPECT_DOUBLE_EQ(trade.PL, 0);
    }
}

TEST_F(TableParsers, ClosedTradeColumns) {
    // Opening and closing values differ in each pair (times, rates, quotes, orders, requests,
    // texts, parties), so a parser that exchanged the two sides of a trade would fail.
    const std::string text = reply({line({{0, "C1"}, {1, "x"}, {4, "A1"}, {5, "acct"}, {6, "1"},
                                          {7, "-0.5"}, {8, "2.5"}, {9, "12.75"}, {10, kStamp},
                                          {11, "03132012080000"}, {12, "1.2"}, {13, "Q1"},
                                          {14, "1.3"}, {15, "Q2"}, {16, "B"}, {17, "1000"},
                                          {18, "9"}, {24, "32"}, {25, "O1"}, {26, "R1"},
                                          {27, "open"}, {28, "O2"}, {29, "R2"}, {30, "close"},
                                          {31, "9"}, {32, "T0"}, {33, "20120315"}, {34, "9"},
                                          {35, "T9"}, {36, "[p1]"}, {37, "[p2]"}},
                                         38)});
    const auto parsed = parseInEveryMode<ClosedTradesParser, ClosedTradesTable>(text);
    for (const ClosedTrade* record : parsed.records()) {
        const ClosedTrade& closed = *record;
        EXPECT_EQ(closed.TradeID, "C1");
        EXPECT_EQ(closed.AccountID, "A1");
        EXPECT_EQ(closed.AccountName, "acct");
        EXPECT_EQ(closed.OfferID, "1");
        EXPECT_DOUBLE_EQ(closed.RolloverInterest, -0.5);
        EXPECT_DOUBLE_EQ(closed.Commission, 2.5);
        // For a closed trade the gross profit comes from the reply itself, in column 9.
        EXPECT_DOUBLE_EQ(closed.GrossPL, 12.75);
        EXPECT_DOUBLE_EQ(closed.OpenTime, stampSerial());
        // The closing stamp 03132012080000 is the day after the opening one, at 08:00:00, with
        // leading zeros in the hour.
        EXPECT_DOUBLE_EQ(closed.CloseTime, mox_test::serial(2012, 3, 13, 8, 0, 0));
        EXPECT_DOUBLE_EQ(closed.OpenRate, 1.2);
        EXPECT_EQ(closed.OpenQuoteID, "Q1");
        EXPECT_DOUBLE_EQ(closed.CloseRate, 1.3);
        EXPECT_EQ(closed.CloseQuoteID, "Q2");
        EXPECT_EQ(closed.BuySell, "B");
        EXPECT_EQ(closed.Amount, 1000);
        EXPECT_EQ(closed.AccountKind, "32");
        EXPECT_EQ(closed.OpenOrderID, "O1");
        EXPECT_EQ(closed.OpenOrderReqID, "R1");
        EXPECT_EQ(closed.OpenOrderRequestTXT, "open");
        EXPECT_EQ(closed.CloseOrderID, "O2");
        EXPECT_EQ(closed.CloseOrderReqID, "R2");
        EXPECT_EQ(closed.CloseOrderRequestTXT, "close");
        EXPECT_EQ(closed.TradeIDOrigin, "T0");
        EXPECT_EQ(closed.ValueDate, "20120315");
        EXPECT_EQ(closed.TradeIDRemain, "T9");
        EXPECT_EQ(closed.OpenOrderParties, "[p1]");
        EXPECT_EQ(closed.CloseOrderParties, "[p2]");
    }
}

TEST_F(TableParsers, MessageColumnsPlainAndDecoded) {
    // A base64 envelope around an HTML envelope, with text outside the HTML envelope.
    const std::string html = "before<HTML-DATA><b>hi</b></HTML-DATA>after";
    unsigned long length = 0;
    // The encoder allocates the result and gives its size through the last argument. The string
    // below is built from pointer and size, so it does not rely on a terminator.
    unsigned char* encoded = base64_encode(reinterpret_cast<const unsigned char*>(html.data()),
                                           html.size(), &length);
    std::string envelope = "<BASE64-DATA>" + std::string(reinterpret_cast<char*>(encoded), length) +
                           "</BASE64-DATA>";
    // The buffer belongs to the caller and is released with free, after its contents have been
    // copied into the envelope.
    std::free(encoded);
    // A line feed inside the field would end the line for the tokenizer and cut the message in
    // two. The 43 bytes of the text become 60 characters of base64, followed by the line feed that
    // is taken out here.
    envelope.erase(envelope.find('\n'), 1);  // the encoder's final line feed ends no field here
    const std::string text = reply({line({{0, "M1"}, {1, "x"}, {2, "x"}, {3, kStamp}, {4, "desk"},
                                          {5, "1"}, {6, "f"}, {7, envelope}, {8, "subj"}},
                                         9)});

    // The plain parser passes the envelope through unchanged and does not set the HTML flag, even
    // though the text contains HTML once decoded.
    const auto plain = parseInEveryMode<MessagesParser, MessagesTable>(text);
    for (const Message* raw : plain.records()) {
        EXPECT_EQ(raw->MsgID, "M1");
        EXPECT_DOUBLE_EQ(raw->Time, stampSerial());
        EXPECT_EQ(raw->From, "desk");
        EXPECT_EQ(raw->Type, "1");
        EXPECT_EQ(raw->Feature, "f");
        EXPECT_EQ(raw->Text, envelope);
        EXPECT_FALSE(raw->HTMLFragmentFlag);
        EXPECT_EQ(raw->Subject, "subj");
    }
    const auto decoding = parseInEveryMode<MessagesParserWithDecoding, MessagesTable>(text);
    for (const Message* decoded : decoding.records()) {
        EXPECT_EQ(decoded->MsgID, "M1");
        // The envelopes come off from the outside in: base64 is decoded first, then the part
        // between the HTML marks is cut out. The words "before" and "after" are lost with the
        // marks.
        EXPECT_EQ(decoded->Text, "<b>hi</b>");
        EXPECT_TRUE(decoded->HTMLFragmentFlag);
        EXPECT_EQ(decoded->Subject, "subj");
    }

    // Undecodable base64 (five counted characters) gives the empty text; a plain text stays.
    TableRowList<MessageRow> more;
    MessagesParserWithDecoding again(&more, nullptr, NoTables);
    // The line with the bad envelope comes first, so the second check also shows that a failed
    // decoding leaves nothing behind for the next message.
    parse(reply({line({{0, "M2"}, {7, "<BASE64-DATA>abcde</BASE64-DATA>"}}, 9),
                 line({{0, "M3"}, {7, "plain text"}}, 9)}),
          again);
    ASSERT_EQ(more.size(), 2u);
    EXPECT_EQ(more.at(0)->record()->Text, "");
    EXPECT_FALSE(more.at(0)->record()->HTMLFragmentFlag);
    EXPECT_EQ(more.at(1)->record()->Text, "plain text");
}

// --- Conversions.

TEST_F(TableParsers, FlagsIntegersAndDates) {
    struct Case {
        const char* flag;
        const char* integer;
        const char* date;
        bool expectedFlag;
        int32_t expectedInteger;
        double expectedDate;
    };
    // A flag is true when its first character is a capital Y, so "Yes" and "YN" count but "y" and
    // " Y" do not. An integer may have leading blanks and ends at the first character that does
    // not fit: "12abc" is 12 and "abc" is 0. A date must consist of digits throughout, so a
    // letter, a blank or a minus sign inside 14 characters gives 0.
    const Case cases[] = {
        {"Y", "1000", kStamp, true, 1000, stampSerial()},
        {"Yes", " 42", "03122012153045123", true, 42,
         mox_test::serial(2012, 3, 12, 15, 30, 45, 123)},
        {"y", "-7", "0312201215304", false, -7, 0},          // a 13-digit text is no time stamp
        {"N", "12abc", "0312201215304x", false, 12, 0},
        {"", "abc", "", false, 0, 0},
        {"n", "99999999999", "13122012153045", false, INT32_MAX, 0},  // clamped; month 13
        {"YN", "-99999999999", "03122012 53045", true, INT32_MIN, 0},
        {" Y", "999999999999999999999999999", "-3122012153045", false, INT32_MAX, 0},
    };
    for (const Case& c : cases) {
        TableRowList<AccountRow> reader;
        AccountsParser parser(&reader, nullptr, NoTables);
        // Each case fills three account columns, 14 with the date, 39 with the integer and 40 with
        // the flag. They are converted independently, so a bad date does not disturb the other
        // two.
        parse(reply({line({{0, "A"}, {14, c.date}, {39, c.integer}, {40, c.flag}}, 46)}), parser);
        // The reference points into the reader's row, so the reader has to live until the checks
        // are done.
        const Account& account = onlyRecord(reader);
        EXPECT_EQ(account.MaintenanceFlag, c.expectedFlag) << c.flag;
        EXPECT_EQ(account.BaseUnitSize, c.expectedInteger) << c.integer;
        EXPECT_DOUBLE_EQ(account.LastMarginCallDate, c.expectedDate) << c.date;
    }
}

// Server numbers have a decimal point, whatever the application's locale says.
TEST_F(TableParsers, NumbersIgnoreTheProcessLocale) {
    ASSERT_NE(zel2_locale, nullptr) << "the load hook creates the locale";
    // The name is copied into a string because the buffer setlocale returns may be overwritten by
    // the next call, and that call is about to follow.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!useDecimalCommaLocale()) {
        // The skip below leaves the test at once, so the old locale is set again before it.
        std::setlocale(LC_NUMERIC, saved.c_str());
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    }
    // Shows that the decimal comma is really in force. Without this, the checks below would also
    // pass under a locale with a decimal point and prove nothing.
    ASSERT_EQ(std::strtod("1,5", nullptr), 1.5) << "the process locale has a decimal comma";
    TableRowList<AccountRow> reader;
    AccountsParser parser(&reader, nullptr, NoTables);
    // The two columns catch opposite mistakes. Under the process locale "1234.5678" would stop at
    // the point and give 1234, and "1,5" would give 1.5 instead of 1.
    parse(reply({line({{0, "A"}, {4, "1234.5678"}, {5, "1,5"}}, 46)}), parser);
    // The text is parsed by now, so the locale goes back before the checks and later tests do not
    // run with a decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
    const Account& account = onlyRecord(reader);
    EXPECT_DOUBLE_EQ(account.Balance, 1234.5678);
    EXPECT_DOUBLE_EQ(account.UsedMargin, 1.0);  // a comma ends the number
}

// Numbers are read exactly as the C library reads them with the C locale, whatever their form:
// the plain decimals the parsers read themselves, and everything they leave to strtod_l and
// strtol_l, compared bit for bit (signed zeros, NaN and infinities included), in every rounding
// mode for the doubles.
TEST(MoxNumbers, ReadExactlyAsTheCLibraryReadsThemWithTheCLocale) {
    // A C locale of the test's own, so the expected values do not depend on the locale object that
    // the library uses.
    const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    ASSERT_NE(c, nullptr);
    // The integers around 9007199254740992, which is 2 to the power 53, mark the end of exact
    // whole numbers in a double: ...993 lies halfway between two doubles and has to be rounded.
    // The rest covers more digits than a double holds, exponents past both ends of the range,
    // hexadecimal forms, leading blanks, several signs, and spelled-out infinities and NaNs.
    std::vector<std::string> doubles = {
        "", "-", "+", ".", "-.", "0", "-0", "0.0", "-0.0", "00012.5000", "1.", ".5", "-.5", "5.", "1.5", "-1.5",
        "1.23456", "1.1", "0.1", "0.3", "0.30000000000000004", "123456789", "1234567890123456789",
        "12345678901234567890", "9007199254740992", "9007199254740993", "9007199254740994",
        "90071992547409921", "0.9007199254740993", "1.2345678901234567890", "0.000000000000000000001",
        "99999999999999999999", "1e5", "1E-5", "1.5e", "1.5e+", "-2.5E10", "1e309", "-1e309", "4.9e-324",
        "1e-400", "2.2250738585072014e-308", "1.7976931348623157e308", "0x1A", "0X1p3", "-0x.8", "0x",
        " 1.5", "\t2", "\n3", "+1.5", "++1", "--1", "1.5abc", "1,5", "1.2.3", "1..2", "1.5\r", "1.5 ",
        "inf", "-inf", "INF", "Infinity", "-infinity", "infinit", "nan", "-nan", "NaN", "nan(123)",
        "nan(", "abc", "e5", "-e5", ".e5", "0.", "-0.", "000", "1.0000000000000000000",
        "0.00000000000000000001", "1.000000000000000000001", "7.0e0", "1.10000", "-1.10000"};
    // The fixed seed makes the same texts on every run, so a failure can be repeated.
    std::mt19937_64 random(42);
    for (int i = 0; i < 20000; ++i) {
        // Random plain decimals of up to 21 digits, the point anywhere, some negative.
        std::string text = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 21);
        // Gives a value from -1 to the number of digits. With 3 digits, 0 puts the point in front,
        // 1 and 2 put it inside, and -1 and 3 match no position, so the text has no point. A point
        // at the very end comes just from the fixed list.
        const int point = static_cast<int>(random() % (digits + 2)) - 1;
        for (int d = 0; d < digits; ++d) {
            if (d == point) {
                text += '.';
            }
            text += static_cast<char>('0' + random() % 10);
        }
        doubles.push_back(text);
    }
    // A decimal such as 0.1 lies between two doubles, and the rounding mode decides which one is
    // right. A shortcut that is correct to nearest can still be off by one step in the other
    // modes.
    for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        ASSERT_EQ(std::fesetround(mode), 0);
        for (const std::string& text : doubles) {
            // The expected value is computed inside the loop, under the same rounding mode as the
            // value it is compared with.
            const double want = strtod_l(text.c_str(), nullptr, c);
            const double got = velqor2::mox::toDouble(text.c_str(), text.size());
            // The bytes are compared because == would accept 0.0 for -0.0 and would reject a NaN
            // that equals the expected one bit for bit.
            if (std::memcmp(&want, &got, sizeof want) != 0) {
                // FAIL returns from the test, so the rounding mode is put back first; it would
                // otherwise stay in force for the tests that follow.
                std::fesetround(FE_TONEAREST);
                FAIL() << "\"" << text << "\" read as " << got << ", strtod_l gives " << want << " (mode " << mode << ")";
            }
        }
    }
    // Everything after this point, later tests included, expects the default mode again.
    std::fesetround(FE_TONEAREST);

    // The values sit on both sides of the 32-bit limits and of the 64-bit limits, because the
    // result may be cut off at either step: first by strtol_l, then by the narrowing to 32 bits.
    std::vector<std::string> integers = {
        "", "-", "+", "0", "-0", "007", "5", "-5", "+5", " 7", "\t7", "12abc", "1.9", "-1.9", "1e3", "0x10",
        "123456789", "-123456789", "1234567890", "2147483647", "2147483648", "-2147483648", "-2147483649",
        "99999999999", "-99999999999", "9223372036854775807", "9223372036854775808", "-9223372036854775809",
        "99999999999999999999", "--5", "- 5", "5 ", "5\r", "abc"};
    for (int i = 0; i < 5000; ++i) {
        std::string text = random() % 3 == 0 ? "-" : "";
        // Up to 12 digits, so some of the numbers fit 32 bits and others are far beyond them.
        const int digits = 1 + static_cast<int>(random() % 12);
        for (int d = 0; d < digits; ++d) {
            text += static_cast<char>('0' + random() % 10);
        }
        integers.push_back(text);
    }
    for (const std::string& text : integers) {
        const long wide = strtol_l(text.c_str(), nullptr, 10, c);
        // Out-of-range values stop at the nearest limit and do not wrap: 2147483648 becomes
        // 2147483647, and -2147483649 becomes -2147483648.
        const int32_t want = wide < INT32_MIN ? INT32_MIN : wide > INT32_MAX ? INT32_MAX : static_cast<int32_t>(wide);
        EXPECT_EQ(velqor2::mox::toInteger(text.c_str(), text.size()), want) << "\"" << text << "\"";
        // The overload without a length has to find the end of the text itself and must agree with
        // the one above.
        EXPECT_EQ(velqor2::mox::toInteger(text.c_str()), want) << "\"" << text << "\"";
    }
    // Freed at the end because both the double and the integer comparisons read with it.
    freelocale(c);
}

// --- Offers and their instruments.

TEST_F(TableParsers, AnOfferOfAnUnknownInstrumentGivesNoRowAnywhere) {
    // Reader and table are shared by the three passes, so their contents add up, which the counts
    // below take into account.
    TableRowList<OfferRow> reader;
    RefPtr<OffersTable> table = RefPtr<OffersTable>::adopt(new OffersTable(nullptr));
    for (ZelTableManagerMode mode : {NoTables, TablesOnly, TablesAndReaders}) {
        OffersParser parser(&reader, &factory, table.get(), mode);
        // The unknown offer comes first, so this also checks that leaving it out does not stop the
        // line after it from being read.
        parse(reply({line({{0, "99"}, {5, "1.5"}}, 18), line({{0, "2"}, {5, "101.5"}}, 18)}),
              parser);
    }
    ASSERT_EQ(reader.size(), 2u);  // modes 0 and 2, the known offer only
    EXPECT_EQ(reader.at(0)->record()->OfferID, "2");
    // Modes 1 and 2 both store offer 2, and the second time replaces or updates the row instead of
    // adding one.
    EXPECT_EQ(table->size(), 1);
    IZelOfferTableRow* unknown = nullptr;
    EXPECT_FALSE(table->findRow("99", unknown));

    // Without a factory no offer has a row.
    OffersParser none(&reader, nullptr, table.get(), TablesAndReaders);
    // Offer 1 has a known instrument, so the absent factory is the one reason for it to give no
    // row. The counts are the same as before the parse.
    parse(reply({line({{0, "1"}}, 18)}), none);
    EXPECT_EQ(reader.size(), 2u);
    EXPECT_EQ(table->size(), 1);
}

TEST_F(TableParsers, CalculationsOnATableRowLeaveTheReaderRowAlone) {
    TableRowList<OfferRow> reader;
    RefPtr<OffersTable> table = RefPtr<OffersTable>::adopt(new OffersTable(nullptr));
    OffersParser parser(&reader, &factory, table.get(), TablesAndReaders);
    // In this mode a single line gives both rows, which start out with equal contents.
    parse(reply({line({{0, "1"}, {5, "1.2345"}}, 18)}), parser);
    IZelOfferTableRow* found = nullptr;
    ASSERT_TRUE(table->findRow("1", found));
    RefPtr<OfferRow> tableRow = RefPtr<OfferRow>::adopt(static_cast<OfferRow*>(found));
    // Writes a calculated value straight into the table row's record and passes that record's
    // change marks along with the column, in the way a calculation would.
    velqor2::writeCalculated(tableRow->record()->PipCost, 0.1, tableRow->record()->Changes,
                             OfferColumn::PipCost);
    EXPECT_DOUBLE_EQ(tableRow->getPipCost(), 0.1);
    // The reader's row still has the default, which holds just because the two rows have separate
    // records.
    EXPECT_DOUBLE_EQ(reader.at(0)->getPipCost(), 0.0);
    // Values that came from the reply stay equal in both rows: each has a bid of 1.2345 + 0.0001.
    EXPECT_DOUBLE_EQ(reader.at(0)->getBid(), tableRow->getBid());
}

// --- Input the server should not send.

TEST_F(TableParsers, ShortLongHeadlessAndGarbageLines) {
    // Each of these is 1048576 characters long, far more than a number or a date needs, to show
    // that field length has no small limit.
    const std::string digits(1u << 20, '7');
    const std::string letters(1u << 20, 'q');
    // The first part is given its length explicitly. The bytes include control characters and an
    // unfinished UTF-8 sequence, but no semicolon and no line feed, so the whole of it stays one
    // field.
    const std::string garbage = std::string("\x01\xff\x80\r\t", 5) + "\xc3(";
    const std::string text =
        reply({"O1",                                                              // only an id
               line({{0, "O2"}, {4, digits}, {14, digits}, {15, letters}, {16, digits}}, 59),
               garbage + ";" + garbage + ";" + garbage + ";;" + garbage,          // garbage
               "",                                                                // no fields
               std::string(80, ';')});                                            // all empty
    TableRowList<OrderRow> reader;
    OrdersParser parser(&reader, nullptr, NoTables);
    parse(text, parser);
    // Every line after the header gives a row, the empty one and the one with nothing but
    // separators included. A parser that skipped blank lines would shift the indexes used below.
    ASSERT_EQ(reader.size(), 5u);
    const Order& shortLine = *reader.at(0)->record();
    EXPECT_EQ(shortLine.OrderID, "O1");
    // Columns that the line does not reach keep the record's defaults: 0 for numbers and dates, an
    // empty text for strings.
    EXPECT_EQ(shortLine.Amount, 0);
    EXPECT_EQ(shortLine.AccountID, "");
    EXPECT_DOUBLE_EQ(shortLine.StatusTime, 0);
    const Order& longFields = *reader.at(1)->record();
    EXPECT_EQ(longFields.Amount, INT32_MAX);  // clamped
    // The text arrives in full length, without being cut.
    EXPECT_EQ(longFields.Stage, letters);
    EXPECT_DOUBLE_EQ(longFields.StatusTime, 0);  // all digits, but month 77
    const Order& junk = *reader.at(2)->record();
    // Unreadable bytes are kept as they are in text columns, without any conversion or check of
    // the encoding.
    EXPECT_EQ(junk.OrderID, garbage);
    EXPECT_EQ(junk.RequestID, garbage);
    // The same bytes in column 4, which is a date, give 0.
    EXPECT_DOUBLE_EQ(junk.StatusTime, 0);
    EXPECT_EQ(reader.at(3)->record()->OrderID, "");
    // The line has 80 separators, well past the 59 columns of an order, and the surplus is
    // ignored.
    EXPECT_EQ(reader.at(4)->record()->Parties, "");

    // Without its header, the first row is taken for the header.
    TableRowList<OrderRow> headless;
    OrdersParser second(&headless, nullptr, NoTables);
    // O1 is lost without any error, so a caller has to make sure the header is there; O2 is the
    // first line to give a row.
    parse("O1;\nO2;\n", second);
    ASSERT_EQ(headless.size(), 1u);
    EXPECT_EQ(headless.at(0)->record()->OrderID, "O2");
}

}  // namespace
