/*
 * Holds the registry to a handwritten list of the columns of seven tables, in the plain form from
 * getColumns and the full form from getColumnsForTable. The golden test walks that list and then
 * compares sizes, so neither a missing nor an additional column goes unnoticed. Further tests tie
 * column numbers to the bits of the change mask and to the fields of the records, for each row
 * type through a template. The Registry tests at the end cover unknown tables, ownership and
 * lookup by id. FormRef and RowRef give back the references these tests take.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "schema/Column.h"
#include "schema/ColumnsFactory.h"
#include "schema/TableColumnCollection.h"
#include "tables/AccountRow.h"
#include "tables/ClosedTradeRow.h"
#include "tables/MessageRow.h"
#include "tables/OfferRow.h"
#include "tables/OrderRow.h"
#include "tables/SummariesRow.h"
#include "tables/TradeRow.h"

// The column ids, types and order of the seven tables in both forms are an external interface
// (readers, the Java bridge and applications address cells by them). The table below is the
// reference, written out by hand; the registry must match it exactly.

namespace {

// Short names keep the table below one line per column.
constexpr auto I = IZelTableColumn::Integer;
constexpr auto D = IZelTableColumn::Double;
constexpr auto S = IZelTableColumn::String;
constexpr auto T = IZelTableColumn::Date;
constexpr auto B = IZelTableColumn::Boolean;

// Both marks a column found in the plain and the full form, FullOnly one that only the full form
// has. There is no mark for plain only, since the plain form is the beginning of the full one.
enum Form { Both, FullOnly };

struct GoldenColumn {
    ZelTable table;
    // Valid in each form that has the column: within a table the FullOnly entries come last, so
    // they do not shift the others.
    int index;
    const char* id;
    IZelTableColumn::ZelTableColumnType type;
    Form form;
};

// Adding, moving or retyping a column means changing its line here, the numbers after it and the
// counts below. Equal ids in different tables are independent: UsedMargin is a double for Accounts
// and an integer for Trades.
const GoldenColumn kGolden[] = {
    {Offers, 0, "OfferID", S, Both},
    {Offers, 1, "Instrument", S, Both},
    {Offers, 2, "QuoteID", S, Both},
    {Offers, 3, "Bid", D, Both},
    {Offers, 4, "Ask", D, Both},
    {Offers, 5, "Low", D, Both},
    {Offers, 6, "High", D, Both},
    {Offers, 7, "Volume", I, Both},
    {Offers, 8, "Time", T, Both},
    {Offers, 9, "BidTradable", S, Both},
    {Offers, 10, "AskTradable", S, Both},
    {Offers, 11, "SellInterest", D, Both},
    {Offers, 12, "BuyInterest", D, Both},
    {Offers, 13, "ContractCurrency", S, Both},
    {Offers, 14, "Digits", I, Both},
    {Offers, 15, "PointSize", D, Both},
    {Offers, 16, "SubscriptionStatus", S, Both},
    {Offers, 17, "InstrumentType", I, Both},
    {Offers, 18, "ContractMultiplier", I, Both},
    {Offers, 19, "TradingStatus", S, Both},
    {Offers, 20, "ValueDate", S, Both},
    {Offers, 21, "PipCost", D, FullOnly},

    {Accounts, 0, "AccountID", S, Both},
    {Accounts, 1, "AccountName", S, Both},
    {Accounts, 2, "AccountKind", S, Both},
    {Accounts, 3, "Balance", D, Both},
    {Accounts, 4, "NonTradeEquity", D, Both},
    {Accounts, 5, "M2MEquity", D, Both},
    {Accounts, 6, "UsedMargin", D, Both},
    {Accounts, 7, "UsedMargin3", D, Both},
    {Accounts, 8, "MarginCallFlag", S, Both},
    {Accounts, 9, "LastMarginCallDate", T, Both},
    {Accounts, 10, "MaintenanceType", S, Both},
    {Accounts, 11, "AmountLimit", I, Both},
    {Accounts, 12, "BaseUnitSize", I, Both},
    {Accounts, 13, "MaintenanceFlag", B, Both},
    {Accounts, 14, "ManagerAccountID", S, Both},
    {Accounts, 15, "LevarageProfileID", S, Both},
    {Accounts, 16, "Equity", D, FullOnly},
    {Accounts, 17, "DayPL", D, FullOnly},
    {Accounts, 18, "UsableMargin", D, FullOnly},
    {Accounts, 19, "GrossPL", D, FullOnly},

    {Orders, 0, "OrderID", S, Both},
    {Orders, 1, "RequestID", S, Both},
    {Orders, 2, "Rate", D, Both},
    {Orders, 3, "ExecutionRate", D, Both},
    {Orders, 4, "RateMin", D, Both},
    {Orders, 5, "RateMax", D, Both},
    {Orders, 6, "TradeID", S, Both},
    {Orders, 7, "AccountID", S, Both},
    {Orders, 8, "AccountName", S, Both},
    {Orders, 9, "OfferID", S, Both},
    {Orders, 10, "NetQuantity", B, Both},
    {Orders, 11, "BuySell", S, Both},
    {Orders, 12, "Stage", S, Both},
    {Orders, 13, "Type", S, Both},
    {Orders, 14, "Status", S, Both},
    {Orders, 15, "StatusTime", T, Both},
    {Orders, 16, "Amount", I, Both},
    {Orders, 17, "Lifetime", D, Both},
    {Orders, 18, "AtMarket", D, Both},
    {Orders, 19, "TrailStep", I, Both},
    {Orders, 20, "TrailRate", D, Both},
    {Orders, 21, "TimeInForce", S, Both},
    {Orders, 22, "AccountKind", S, Both},
    {Orders, 23, "RequestTXT", S, Both},
    {Orders, 24, "ContingentOrderID", S, Both},
    {Orders, 25, "ContingencyType", I, Both},
    {Orders, 26, "PrimaryID", S, Both},
    {Orders, 27, "OriginAmount", I, Both},
    {Orders, 28, "FilledAmount", I, Both},
    {Orders, 29, "WorkingIndicator", B, Both},
    {Orders, 30, "PegType", S, Both},
    {Orders, 31, "PegOffset", D, Both},
    {Orders, 32, "ExpireDate", T, Both},
    {Orders, 33, "ValueDate", S, Both},
    {Orders, 34, "Parties", S, Both},
    {Orders, 35, "Stop", D, FullOnly},
    {Orders, 36, "Limit", D, FullOnly},

    {Trades, 0, "TradeID", S, Both},
    {Trades, 1, "AccountID", S, Both},
    {Trades, 2, "AccountName", S, Both},
    {Trades, 3, "AccountKind", S, Both},
    {Trades, 4, "OfferID", S, Both},
    {Trades, 5, "Amount", I, Both},
    {Trades, 6, "BuySell", S, Both},
    {Trades, 7, "OpenRate", D, Both},
    {Trades, 8, "OpenTime", T, Both},
    {Trades, 9, "OpenQuoteID", S, Both},
    {Trades, 10, "OpenOrderID", S, Both},
    {Trades, 11, "OpenOrderReqID", S, Both},
    {Trades, 12, "OpenOrderRequestTXT", S, Both},
    {Trades, 13, "Commission", D, Both},
    {Trades, 14, "RolloverInterest", D, Both},
    {Trades, 15, "TradeIDOrigin", S, Both},
    {Trades, 16, "UsedMargin", I, Both},
    {Trades, 17, "ValueDate", S, Both},
    {Trades, 18, "Parties", S, Both},
    {Trades, 19, "PL", D, FullOnly},
    {Trades, 20, "GrossPL", D, FullOnly},
    {Trades, 21, "Close", D, FullOnly},
    {Trades, 22, "Stop", D, FullOnly},
    {Trades, 23, "Limit", D, FullOnly},

    {ClosedTrades, 0, "TradeID", S, Both},
    {ClosedTrades, 1, "AccountID", S, Both},
    {ClosedTrades, 2, "AccountName", S, Both},
    {ClosedTrades, 3, "AccountKind", S, Both},
    {ClosedTrades, 4, "OfferID", S, Both},
    {ClosedTrades, 5, "Amount", I, Both},
    {ClosedTrades, 6, "BuySell", S, Both},
    {ClosedTrades, 7, "GrossPL", D, Both},
    {ClosedTrades, 8, "Commission", D, Both},
    {ClosedTrades, 9, "RolloverInterest", D, Both},
    {ClosedTrades, 10, "OpenRate", D, Both},
    {ClosedTrades, 11, "OpenQuoteID", S, Both},
    {ClosedTrades, 12, "OpenTime", T, Both},
    {ClosedTrades, 13, "OpenOrderID", S, Both},
    {ClosedTrades, 14, "OpenOrderReqID", S, Both},
    {ClosedTrades, 15, "OpenOrderRequestTXT", S, Both},
    {ClosedTrades, 16, "OpenOrderParties", S, Both},
    {ClosedTrades, 17, "CloseRate", D, Both},
    {ClosedTrades, 18, "CloseQuoteID", S, Both},
    {ClosedTrades, 19, "CloseTime", T, Both},
    {ClosedTrades, 20, "CloseOrderID", S, Both},
    {ClosedTrades, 21, "CloseOrderReqID", S, Both},
    {ClosedTrades, 22, "CloseOrderRequestTXT", S, Both},
    {ClosedTrades, 23, "CloseOrderParties", S, Both},
    {ClosedTrades, 24, "TradeIDOrigin", S, Both},
    {ClosedTrades, 25, "TradeIDRemain", S, Both},
    {ClosedTrades, 26, "ValueDate", S, Both},

    {Messages, 0, "MsgID", S, Both},
    {Messages, 1, "Time", T, Both},
    {Messages, 2, "From", S, Both},
    {Messages, 3, "Type", S, Both},
    {Messages, 4, "Feature", S, Both},
    {Messages, 5, "Text", S, Both},
    {Messages, 6, "Subject", S, Both},
    {Messages, 7, "HTMLFragmentFlag", B, Both},

    {Summary, 0, "OfferID", S, FullOnly},
    {Summary, 1, "DefaultSortOrder", I, FullOnly},
    {Summary, 2, "Instrument", S, FullOnly},
    {Summary, 3, "SellNetPL", D, FullOnly},
    {Summary, 4, "SellAmountK", D, FullOnly},
    {Summary, 5, "SellAvgOpen", D, FullOnly},
    {Summary, 6, "BuyClose", D, FullOnly},
    {Summary, 7, "SellClose", D, FullOnly},
    {Summary, 8, "BuyAvgOpen", D, FullOnly},
    {Summary, 9, "BuyAmountK", D, FullOnly},
    {Summary, 10, "BuyNetPL", D, FullOnly},
    {Summary, 11, "AmountK", D, FullOnly},
    {Summary, 12, "GrossPL", D, FullOnly},
    {Summary, 13, "NetPL", D, FullOnly},
};

// Column counts per table: {plain, full}.
const int kCounts[7][2] = {{21, 22}, {16, 20}, {35, 37}, {19, 24}, {27, 27}, {8, 8}, {0, 14}};

// A collection of the registry, released at the end of the scope.
struct FormRef {
    // Takes over the reference the registry handed out and adds none. A null collection is
    // allowed, for a table that lacks the form.
    explicit FormRef(TableColumnCollection* c) : collection(c) {}
    ~FormRef() {
        if (collection) collection->release();
    }
    // A copy would release the same reference a second time. plainForm and fullForm can still
    // return a FormRef by value, because it is built directly in the caller's object.
    FormRef(const FormRef&) = delete;
    FormRef& operator=(const FormRef&) = delete;
    // Does not check for null, so a form that may be missing has to be tested first.
    TableColumnCollection* operator->() const { return collection; }
    explicit operator bool() const { return collection != nullptr; }
    TableColumnCollection* collection;
};

// Takes an int so that loops over the table numbers can call it; for Summary the result is empty.
FormRef plainForm(int table) {
    return FormRef(ColumnsFactory::getInst()->getColumns(static_cast<ZelTable>(table)));
}
FormRef fullForm(int table) {
    return FormRef(ColumnsFactory::getInst()->getColumnsForTable(static_cast<ZelTable>(table)));
}

// One default row of each table, and a record whose every field has its own value, for cell
// checks: rows are what the columns are asked about.
IZelRow* newRow(int table, bool plain) {
    // The row gets the new record and the form it is to present. Summary has no case of its own
    // and is handled by the default.
    switch (table) {
        case Offers: return new OfferRow(new Offer(), plain);
        case Accounts: return new AccountRow(new Account(), plain);
        case Orders: return new OrderRow(new Order(), plain);
        case Trades: return new TradeRow(new Trade(), plain);
        case ClosedTrades: return new ClosedTradeRow(new ClosedTrade(), plain);
        case Messages: return new MessageRow(new Message(), plain);
        default: return new SummariesRow(new Summaries(), plain);
    }
}

// Releases without a null check, unlike FormRef, since newRow answers with a row for any number.
struct RowRef {
    explicit RowRef(IZelRow* r) : row(r) {}
    ~RowRef() { row->release(); }
    RowRef(const RowRef&) = delete;
    RowRef& operator=(const RowRef&) = delete;
    IZelRow* row;
};

TEST(SchemaGolden, EveryColumnOfEveryTableInBothForms) {
    // Counts the entries checked per table and form, with 0 for plain and 1 for full, to be
    // compared with kCounts at the end.
    int checked[7][2] = {};
    for (const GoldenColumn& golden : kGolden) {
        SCOPED_TRACE(::testing::Message() << "table " << golden.table << " column " << golden.index
                                          << " " << golden.id);
        for (int form = 0; form < 2; ++form) {
            const bool plain = form == 0;
            // The plain form has no column at this index; that the id cannot be found there either
            // is checked after the loop.
            if (plain && golden.form == FullOnly) {
                continue;
            }
            // Fetched anew for each entry and given back at the end of the round, so the registry
            // is asked again and again for the same form.
            FormRef columns = plain ? plainForm(golden.table) : fullForm(golden.table);
            ASSERT_TRUE(columns);
            Column* column = columns->getColumn(golden.index);
            ASSERT_NE(column, nullptr);
            EXPECT_STREQ(column->getID(), golden.id);
            EXPECT_EQ(column->getType(), golden.type);
            EXPECT_EQ(column->table(), golden.table);
            IZelTableColumn* found = columns->find(golden.id);
            // If two columns shared an id, find would answer the same one for both, and the entry
            // of the other would fail here.
            EXPECT_EQ(found, column) << "ids are unique within a form";
            if (found) found->release();
            ++checked[golden.table][form];
        }
        // Summary is left out because it has no plain form to search; its FormRef would be empty
        // and the call would go through a null pointer.
        if (golden.form == FullOnly && golden.table != Summary) {
            FormRef plain = plainForm(golden.table);
            EXPECT_EQ(plain->find(golden.id), nullptr);
        }
    }
    for (int table = 0; table < 7; ++table) {
        SCOPED_TRACE(table);
        // First the list is compared with the counts, then the registry's sizes. Trades, for
        // instance, needs 19 plain and 24 full entries, and a 25th column in the registry would
        // show only in the size.
        EXPECT_EQ(checked[table][0], kCounts[table][0]);
        EXPECT_EQ(checked[table][1], kCounts[table][1]);
        EXPECT_EQ(fullForm(table)->size(), kCounts[table][1]);
        if (table != Summary) {
            EXPECT_EQ(plainForm(table)->size(), kCounts[table][0]);
        }
    }
}

TEST(SchemaGolden, PlainFormIsAPrefixOfTheFullFormWithItsOwnColumnObjects) {
    // Stops at Messages, as Summary has no plain form to compare.
    for (int table = Offers; table <= Messages; ++table) {
        SCOPED_TRACE(table);
        FormRef plain = plainForm(table);
        FormRef full = fullForm(table);
        ASSERT_NE(plain.collection, full.collection);
        // One row in the full form serves both collections: what a column reads depends on the
        // row's record, not on the collection the column is from.
        RowRef row(newRow(table, false));
        for (int i = 0; i < plain->size(); ++i) {
            Column* p = plain->getColumn(i);
            Column* f = full->getColumn(i);
            ASSERT_NE(f, nullptr);
            // The column objects are separate although they describe the same thing, so a
            // reference to one does not keep the other alive.
            EXPECT_NE(p, f);
            EXPECT_STREQ(p->getID(), f->getID());
            EXPECT_EQ(p->getType(), f->getType());
            // The same accessors: the same cell of the same row.
            EXPECT_EQ(p->getCell(row.row), f->getCell(row.row));
        }
    }
}

// Bit i of the change mask is column i of the full form, across both words of the order mask.
template <class Row>
void expectEachBitIsItsColumn() {
    using Record = typename Row::RecordType;
    // Taken from the type of the mask, so the loop follows the record. The check against the size
    // of the full form makes sure that mask and schema agree on the number.
    constexpr int count = decltype(Record::Changes)::kColumns;
    Row* row = new Row(new Record(), false);
    FormRef full = fullForm(Row::kTable);
    ASSERT_EQ(full->size(), count);
    for (int bit = 0; bit < count; ++bit) {
        // Clears all words first, so exactly one bit is set in each round.
        row->record()->Changes = {};
        row->record()->Changes.set(bit, true);
        // Ties the bit number to its place in the words: bit 36, for example, belongs to word 1 as
        // bit 4, so that word must be 0x10.
        EXPECT_EQ(row->record()->Changes.word(bit / 32), 1u << (bit % 32));
        for (int column = 0; column < count; ++column) {
            // Each bit is checked against all columns, so a bit that marks its own column and
            // another one too is caught. The row is asked as well as the column, since both answer
            // the same question for callers.
            EXPECT_EQ(full->getColumn(column)->isCellChanged(row), column == bit)
                << "bit " << bit << " column " << column;
            EXPECT_EQ(row->isCellChanged(column), column == bit);
        }
    }
    row->release();
}

// Covers all seven record types. Only the orders have more than 32 columns and so need the second
// word.
TEST(SchemaGolden, ChangeBitIOfEveryTableIsColumnI) {
    expectEachBitIsItsColumn<OfferRow>();
    expectEachBitIsItsColumn<AccountRow>();
    expectEachBitIsItsColumn<OrderRow>();
    expectEachBitIsItsColumn<TradeRow>();
    expectEachBitIsItsColumn<ClosedTradeRow>();
    expectEachBitIsItsColumn<MessageRow>();
    expectEachBitIsItsColumn<SummariesRow>();
}

TEST(SchemaGolden, OrderMaskWordsMapToTheirColumns) {
    OrderRow* row = new OrderRow(new Order(), false);
    // A reference into the record, so each change of the mask is seen by the row at once.
    auto& mask = row->record()->Changes;
    mask.setWord(1, 1u);  // word 1 bit 0: ExpireDate
    EXPECT_TRUE(row->isCellChanged(32));
    EXPECT_FALSE(row->isCellChanged(0));
    // The other word is cleared before each step; otherwise the column of the previous step would
    // still count as changed.
    mask.setWord(1, 0);
    mask.setWord(0, 1u);
    EXPECT_TRUE(row->isCellChanged(0));
    EXPECT_FALSE(row->isCellChanged(32));
    // The highest bit of word 0 is column 31, the last one before the second word begins. The
    // row's own query for PegOffset must agree with the one by number.
    mask.setWord(0, 0x80000000u);
    EXPECT_TRUE(row->isPegOffsetChanged());
    EXPECT_TRUE(row->isCellChanged(31));
    mask.setWord(0, 0);
    // 0x18 is 8 + 16, so bits 3 and 4 of word 1, and 32 + 3 and 32 + 4 give columns 35 and 36.
    mask.setWord(1, 0x18u);  // bits 3 and 4: Stop and Limit
    for (int column = 0; column < 37; ++column) {
        EXPECT_EQ(row->isCellChanged(column), column == 35 || column == 36) << column;
    }
    row->release();
}

// Each column of the full form reads the record field of the same number, and every cell of a
// fresh record is empty or zero, valid and unchanged.
template <class Row>
void expectCellsAreTheirFields() {
    using Record = typename Row::RecordType;
    Row* row = new Row(new Record(), false);
    FormRef full = fullForm(Row::kTable);
    // Collects the address of each cell, to show afterwards that no two columns read the same
    // place.
    std::set<const void*> cells;
    // The record names its fields itself as pointers to members. Their types differ, so the lambda
    // is generic and is compiled once for each field type.
    Record::forEachColumn([&](int column, auto field) {
        SCOPED_TRACE(column);
        // Has to be a reference: the checks compare addresses, and a copy would have an address of
        // its own.
        const auto& value = row->record()->*field;
        const void* cell = full->getColumn(column)->getCell(row);
        cells.insert(cell);
        // The same cell must come from the column and from the row asked by number, since callers
        // use either way.
        EXPECT_EQ(cell, row->getCell(column));
        EXPECT_TRUE(full->getColumn(column)->isValid(row));
        EXPECT_FALSE(row->isCellChanged(column));
        // A string cell points to the characters, another cell to the field itself. The choice is
        // made at compile time, as a number has no c_str.
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) {
            EXPECT_EQ(cell, value.c_str());
            EXPECT_STREQ(static_cast<const char*>(cell), "");
        } else {
            EXPECT_EQ(cell, &value);
            // Compares with a value-initialised object of the field's type, so 0 for numbers and
            // false for flags.
            EXPECT_EQ(value, std::decay_t<decltype(value)>{});
        }
    });
    // Two columns reading one field would put the same address in twice and leave the set smaller
    // than the form. A column that the record's own list skips would leave it smaller too.
    EXPECT_EQ(static_cast<int>(cells.size()), full->size()) << "every column has its own cell";
    row->release();
}

TEST(SchemaGolden, EveryColumnReadsItsOwnRecordField) {
    expectCellsAreTheirFields<OfferRow>();
    expectCellsAreTheirFields<AccountRow>();
    expectCellsAreTheirFields<OrderRow>();
    expectCellsAreTheirFields<TradeRow>();
    expectCellsAreTheirFields<ClosedTradeRow>();
    expectCellsAreTheirFields<MessageRow>();
    expectCellsAreTheirFields<SummariesRow>();
}

// A cell is an untyped pointer, so a reader has to know the width from the column type. Each cell
// here is read through a pointer of the width its type promises: four bytes for Integer, one for
// Boolean, a double for Double.
TEST(SchemaGolden, CellsHaveTheWidthOfTheirType) {
    auto* order = new Order();
    order->Amount = 10000;
    order->WorkingIndicator = true;
    OrderRow* orderRow = new OrderRow(order, false);
    // Column 16 is Amount. Reading it as 32 bits is correct only while the field has that size.
    EXPECT_EQ(*static_cast<const int32_t*>(orderRow->getCell(16)), 10000);
    EXPECT_EQ(*static_cast<const unsigned char*>(orderRow->getCell(29)), 1);
    // NetQuantity was not set, so the flag must read as 0, next to WorkingIndicator, which reads
    // as 1.
    EXPECT_EQ(*static_cast<const unsigned char*>(orderRow->getCell(10)), 0);
    orderRow->release();

    auto* trade = new Trade();
    trade->UsedMargin = 150;
    TradeRow* tradeRow = new TradeRow(trade, true);
    // The temporary form is released at the end of this line. The column stays valid because find
    // added a reference for the caller, which is given back below.
    IZelTableColumn* usedMargin = plainForm(Trades)->find("UsedMargin");
    ASSERT_NE(usedMargin, nullptr);
    EXPECT_EQ(usedMargin->getType(), IZelTableColumn::Integer);
    // The row was made in the plain form and is read through a column of that form, without asking
    // the row for its cell.
    EXPECT_EQ(*static_cast<const int32_t*>(static_cast<Column*>(usedMargin)->getCell(tradeRow)),
              150);
    usedMargin->release();
    tradeRow->release();

    auto* summary = new Summaries();
    summary->DefaultSortOrder = 7;
    summary->SellAmountK = 2.5;
    SummariesRow* summaryRow = new SummariesRow(summary, false);
    // Column 1 is DefaultSortOrder, an integer, and column 4 is SellAmountK, a double, as in the
    // list above.
    EXPECT_EQ(*static_cast<const int32_t*>(summaryRow->getCell(1)), 7);
    EXPECT_EQ(*static_cast<const double*>(summaryRow->getCell(4)), 2.5);
    summaryRow->release();
}

TEST(Registry, LookupsOfTablesWithoutAForm) {
    ColumnsFactory* registry = ColumnsFactory::getInst();
    EXPECT_EQ(registry->getColumns(Summary), nullptr);
    // 7 is the first number after the last table. The negative and extreme values would show a
    // lookup that checks only one end of the range.
    for (int table : {7, -1, 100, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(registry->getColumns(static_cast<ZelTable>(table)), nullptr);
        EXPECT_EQ(registry->getColumnsForTable(static_cast<ZelTable>(table)), nullptr);
        // The static functions are asked as well as the registry, so a bad number is refused in
        // both places.
        EXPECT_EQ(ColumnsFactory::createColumns(static_cast<ZelTable>(table)), nullptr);
        EXPECT_EQ(ColumnsFactory::createColumnsForTables(static_cast<ZelTable>(table)), nullptr);
    }
    EXPECT_EQ(ColumnsFactory::createColumns(Summary), nullptr);
    // Summary exists in the full form only, so this call gives a collection where the one before
    // gave null.
    TableColumnCollection* summary = ColumnsFactory::createColumnsForTables(Summary);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->size(), 14);
    // The collection was made for this caller alone, so its release is the last one and answers 0.
    // One from the registry would still be held there.
    EXPECT_EQ(summary->release(), 0);
}

TEST(Registry, HandsOutOneCollectionPerFormWithAReferenceEach) {
    ColumnsFactory* registry = ColumnsFactory::getInst();
    TableColumnCollection* first = registry->getColumnsForTable(Orders);
    first->addRef();
    // Reads the present count by taking and giving back a reference. The number itself is not
    // fixed, since other holders may exist; only the change matters.
    const int before = first->release();
    TableColumnCollection* second = registry->getColumnsForTable(Orders);
    EXPECT_EQ(first, second);
    second->addRef();
    // The second call gave out the same object with one more reference: if the count was 2 before,
    // it is 3 now.
    EXPECT_EQ(second->release(), before + 1);
    first->release();
    second->release();
}

TEST(Registry, FindsByIdInTheFormItWasAskedFor) {
    struct Case {
        // Each case gives the expected index in both forms. PointSize is 15 in either, as the
        // plain form begins the full one, while Stop of Orders exists only in the full form at 35.
        ZelTable table;
        const char* id;
        int plainIndex;  // -1: not in the plain form
        int fullIndex;   // -1: not in the full form
    };
    // Some ids are near misses: "msgid" differs from a real id only in case, "BuyAmount" lacks the
    // last letter of "BuyAmountK", and "Parties" belongs to Orders and Trades but not to
    // ClosedTrades.
    const Case cases[] = {
        {Offers, "PipCost", -1, 21},          {Offers, "PointSize", 15, 15},
        {Accounts, "Equity", -1, 16},         {Accounts, "GrossPL", -1, 19},
        {Orders, "Stop", -1, 35},             {Orders, "Limit", -1, 36},
        {Trades, "PL", -1, 19},               {Trades, "UsedMargin", 16, 16},
        {ClosedTrades, "TradeIDRemain", 25, 25}, {ClosedTrades, "Parties", -1, -1},
        {ClosedTrades, "UsedMargin", -1, -1}, {Messages, "msgid", -1, -1},
        {Messages, "HTMLFragmentFlag", 7, 7}, {Summary, "BuyAmount", -1, -1},
        {Summary, "NetPL", -1, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        for (int form = 0; form < 2; ++form) {
            // There is no plain form of Summary to search, so the -1 in those cases is not used.
            if (form == 0 && c.table == Summary) continue;
            FormRef columns = form == 0 ? plainForm(c.table) : fullForm(c.table);
            const int expected = form == 0 ? c.plainIndex : c.fullIndex;
            IZelTableColumn* found = columns->find(c.id);
            if (expected < 0) {
                EXPECT_EQ(found, nullptr);
            } else {
                // Compares with the column at the expected index, so an id found at the wrong
                // place fails too. getColumn adds no reference; only the one from find is
                // released.
                EXPECT_EQ(found, columns->getColumn(expected));
            }
            if (found) found->release();
        }
    }
}

}  // namespace
