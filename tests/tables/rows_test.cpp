/*
 * Checks the row classes that wrap the records: column lists, cell access by number, typed
 * getters, change and validity queries, calculate events and reference counting. The second
 * constructor argument chooses the form: true makes a reader row, which lists only the plain
 * columns, and false a table row, which lists the calculated ones too and, for orders, accounts,
 * trades and summaries, has a calculate event. Cells and getters answer for the full form in both
 * cases. A row is born with one reference and owns its record, so a record pointer kept by a test
 * is good only until the row's last release.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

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

namespace {

// Reads the reference count without changing it: the release undoes the addRef, and its result is
// the count from before. The caller must hold a reference, or the release would be the last one.
int countOf(IAddRef* object) {
    object->addRef();
    return object->release();
}

// Returns how many columns the row lists, or -1 when it has no collection. The collection comes
// with a reference that must be given back, so the size is read before the release.
int columnCount(IZelRow* row) {
    IZelTableColumnCollection* columns = row->columns();
    if (!columns) return -1;
    const int size = columns->size();
    columns->release();
    return size;
}

TEST(Rows, ReaderRowsListThePlainFormTableRowsTheFullForm) {
    struct Case {
        IZelRow* reader;
        IZelRow* table;
        int plain;
        int full;
    };
    // The position in this array is the expected table type, 0 for offers up to 6 for summaries,
    // so the cases cannot be reordered or a new one put between them.
    const Case cases[] = {
        {new OfferRow(new Offer(), true), new OfferRow(new Offer(), false), 21, 22},
        {new AccountRow(new Account(), true), new AccountRow(new Account(), false), 16, 20},
        {new OrderRow(new Order(), true), new OrderRow(new Order(), false), 35, 37},
        {new TradeRow(new Trade(), true), new TradeRow(new Trade(), false), 19, 24},
        {new ClosedTradeRow(new ClosedTrade(), true), new ClosedTradeRow(new ClosedTrade(), false),
         27, 27},
        {new MessageRow(new Message(), true), new MessageRow(new Message(), false), 8, 8},
        // The summary table has no plain form.
        {new SummariesRow(new Summaries(), true), new SummariesRow(new Summaries(), false), -1, 14},
    };
    int table = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(table);
        EXPECT_EQ(c.reader->tableType(), table);
        EXPECT_EQ(c.table->tableType(), table);
        EXPECT_EQ(columnCount(c.reader), c.plain);
        EXPECT_EQ(columnCount(c.table), c.full);
        ++table;
        c.reader->release();
        c.table->release();
    }
}

TEST(Rows, CellsOutsideTheFullFormAreNullAndUnchanged) {
    IZelRow* rows[] = {
        new OfferRow(new Offer(), true),         new AccountRow(new Account(), false),
        new OrderRow(new Order(), true),         new TradeRow(new Trade(), false),
        new ClosedTradeRow(new ClosedTrade(), true), new MessageRow(new Message(), false),
        new SummariesRow(new Summaries(), false),
    };
    // These are full-form counts even for the reader rows above: a reader offer row lists 21
    // columns but still answers column 21.
    const int full[] = {22, 20, 37, 24, 27, 8, 14};
    for (int table = 0; table < 7; ++table) {
        SCOPED_TRACE(table);
        IZelRow* row = rows[table];
        // The numbers cover the first one past the end, its successor, one beyond two 32-bit mask
        // words, and both ends of int, where careless index arithmetic would overflow or turn
        // negative.
        for (int column : {-1, full[table], full[table] + 1, 64, INT_MAX, INT_MIN}) {
            EXPECT_EQ(row->getCell(column), nullptr) << column;
            EXPECT_FALSE(row->isCellChanged(column)) << column;
        }
        // The last full column must still answer, so the bound is neither one too small nor taken
        // from the plain form.
        EXPECT_NE(row->getCell(full[table] - 1), nullptr);
        row->release();
    }
}

TEST(Rows, CellZeroIsTheKeyText) {
    auto* offer = new Offer();
    offer->OfferID = "1";
    auto* account = new Account();
    account->AccountID = "A-1";
    auto* order = new Order();
    order->OrderID = "O-1";
    auto* trade = new Trade();
    trade->TradeID = "T-1";
    auto* closed = new ClosedTrade();
    closed->TradeID = "C-1";
    auto* message = new Message();
    message->MsgID = "M-1";
    auto* summary = new Summaries();
    summary->OfferID = "S-1";
    struct Case {
        IZelRow* row;
        const char* key;
    };
    const Case cases[] = {
        {new OfferRow(offer, true), "1"},       {new AccountRow(account, false), "A-1"},
        {new OrderRow(order, true), "O-1"},     {new TradeRow(trade, false), "T-1"},
        {new ClosedTradeRow(closed, true), "C-1"}, {new MessageRow(message, true), "M-1"},
        {new SummariesRow(summary, false), "S-1"},
    };
    for (const Case& c : cases) {
        // A cell is an untyped pointer into the record, and for a text column it points at the
        // characters themselves, so it can be read as a C string.
        EXPECT_STREQ(static_cast<const char*>(c.row->getCell(0)), c.key);
        c.row->release();
    }
}

TEST(Rows, PlainRowAnswersCalculatedCellsThroughTheFullForm) {
    auto* account = new Account();
    account->Equity = 5000.25;
    AccountRow* reader = new AccountRow(account, true);
    // The table row gets a copy of the record, because a row destroys its record and two rows on
    // one record would destroy it twice.
    AccountRow* table = new AccountRow(new Account(account), false);
    // Equity is column 16, the first after the 16 plain account columns. The reader row does not
    // list it, yet returns the address of the field itself.
    EXPECT_EQ(reader->getCell(16), &account->Equity);
    EXPECT_EQ(*static_cast<const double*>(table->getCell(16)), 5000.25);
    EXPECT_NE(table->getCell(16), reader->getCell(16)) << "the copy has its own record";
    EXPECT_EQ(reader->getEquity(), 5000.25);
    reader->release();
    table->release();
}

TEST(Rows, TypedGettersReadTheirFields) {
    auto* order = new Order();
    order->OrderID = "O-7";
    order->Rate = 1.2345;
    order->NetQuantity = true;
    order->StatusTime = 45000.5;
    order->Amount = 10000;
    order->Parties = "p";
    order->Limit = 1.3;
    OrderRow* row = new OrderRow(order, true);
    EXPECT_STREQ(row->getOrderID(), "O-7");
    EXPECT_EQ(row->getRate(), 1.2345);
    EXPECT_TRUE(row->getNetQuantity());
    EXPECT_EQ(row->getStatusTime(), 45000.5);
    EXPECT_EQ(row->getAmount(), 10000);
    EXPECT_STREQ(row->getParties(), "p");
    EXPECT_EQ(row->getLimit(), 1.3) << "a reader row answers the calculated getters too";
    // A text that was not set reads as an empty string, not as null.
    EXPECT_STREQ(row->getTimeInForce(), "");
    // The cell of a column and its typed getter read the same field.
    EXPECT_EQ(row->getCell(2), row->getRateAsVariant());
    EXPECT_EQ(*static_cast<const double*>(row->getCell(2)), row->getRate());
    // Column 10 is NetQuantity; a bool cell is a single byte holding 0 or 1, so it must not be
    // read as an int.
    EXPECT_EQ(*static_cast<const unsigned char*>(row->getCell(10)), 1);
    row->release();

    auto* message = new Message();
    message->HTMLFragmentFlag = true;
    message->Subject = "hello";
    MessageRow* messageRow = new MessageRow(message, true);
    // Subject is column 6 and HTMLFragmentFlag column 7, the last of the eight message columns.
    EXPECT_EQ(*static_cast<const unsigned char*>(messageRow->getCell(7)), 1);
    EXPECT_STREQ(static_cast<const char*>(messageRow->getCell(6)), "hello");
    EXPECT_TRUE(messageRow->getHTMLFragmentFlag());
    messageRow->release();
}

TEST(Rows, ChangeQueriesReadTheRecordMask) {
    OrderRow* row = new OrderRow(new Order(), false);
    row->record()->Changes.set(OrderColumn::Limit, true);
    // Limit is column 36, bit 36 - 32 = 4 of the second mask word; its neighbour Stop, column 35,
    // must stay clear.
    EXPECT_TRUE(row->isCellChanged(36));
    EXPECT_TRUE(row->isLimitChanged());
    EXPECT_EQ(row->record()->Changes.word(1), 1u << 4);
    EXPECT_FALSE(row->isCellChanged(35));
    EXPECT_FALSE(row->isStopChanged());
    row->release();

    ClosedTradeRow* closed = new ClosedTradeRow(new ClosedTrade(), true);
    closed->record()->Changes.set(17, true);
    // Column 17 is the close rate. Walking all 27 columns shows that the query reads exactly one
    // bit and does not spill over to others.
    for (int column = 0; column < 27; ++column) {
        EXPECT_EQ(closed->isCellChanged(column), column == 17) << column;
    }
    EXPECT_TRUE(closed->isCloseRateChanged());
    closed->release();
}

TEST(Rows, OfferValidityFlagsBelongToTheRowNotToTheSchema) {
    OfferRow* row = new OfferRow(new Offer(), true);
    // Offer cells count as valid until setValid says otherwise.
    EXPECT_TRUE(row->isBidValid());
    EXPECT_TRUE(row->isPipCostValid());
    row->setValid(OfferColumn::Bid, false);
    row->setValid(OfferColumn::ValueDate, false);
    row->setValid(99, false);  // no such column: ignored
    EXPECT_FALSE(row->isBidValid());
    EXPECT_FALSE(row->isValueDateValid());
    EXPECT_TRUE(row->isAskValid());
    // Column 22 is one past the last offer column, and a number without a column is reported as
    // not valid.
    EXPECT_FALSE(row->isValid(22));
    // The schema binds no validity test: every offer cell is valid through its column.
    TableColumnCollection* full = ColumnsFactory::getInst()->getColumnsForTable(Offers);
    // The row marked Bid invalid above, yet the column still answers true, so code that needs the
    // row's own flag must ask the row.
    EXPECT_TRUE(full->getColumn(OfferColumn::Bid)->isValid(row));
    full->release();
    row->release();
}

TEST(Rows, CalculateEventExistsForTableRowsOnly) {
    OrderRow* reader = new OrderRow(new Order(), true);
    EXPECT_EQ(reader->calculateEvent(), nullptr);
    reader->fireOrderCalculateFields();  // nothing to fire
    // Turns the reader row into a table row in place: it creates the event and switches the column
    // list from 35 to 37 entries.
    reader->makeTableRow();
    EXPECT_FALSE(reader->isPlain());
    OrderCalculateEvent* event = reader->calculateEvent();
    EXPECT_NE(event, nullptr);
    reader->makeTableRow();
    // The same pointer after a second call means that handlers already connected to the event are
    // not lost.
    EXPECT_EQ(reader->calculateEvent(), event) << "made once";
    EXPECT_EQ(columnCount(reader), 37);
    reader->release();

    AccountRow* account = new AccountRow(new Account(), false);
    EXPECT_NE(account->calculateEvent(), nullptr);
    account->release();
    TradeRow* trade = new TradeRow(new Trade(), false);
    EXPECT_NE(trade->calculateEvent(), nullptr);
    trade->fireTradeCalculateFields();
    trade->release();
    SummariesRow* summary = new SummariesRow(new Summaries(), false);
    EXPECT_NE(summary->calculateEvent(), nullptr);
    summary->release();

    // Rows without a calculate event only change their flag.
    MessageRow* message = new MessageRow(new Message(), true);
    message->makeTableRow();
    EXPECT_FALSE(message->isPlain());
    // Messages have no calculated columns, so the list keeps its 8 entries after the switch.
    EXPECT_EQ(columnCount(message), 8);
    message->release();
}

TEST(Rows, CalculateTriggersFireTheRowsEvent) {
    Cpp::ConnectionScope scope;
    OrderRow* order = new OrderRow(new Order(), false);
    TradeRow* trade = new TradeRow(new Trade(), false);
    int orderCalls = 0;
    int tradeCalls = 0;
    // The handlers capture the counters and row pointers by reference, so the connections must end
    // before those variables do; releasing the rows below sees to that.
    order->calculateEvent()->connectCallable(scope, [&](bool fire, OrderRow* row) {
        EXPECT_TRUE(fire);
        EXPECT_EQ(row, order);
        ++orderCalls;
    });
    // The trade event carries one more argument than the order event, a remove flag, which is
    // false when the row itself fires.
    trade->calculateEvent()->connectCallable(scope, [&](bool fire, bool remove, TradeRow* row) {
        EXPECT_TRUE(fire);
        EXPECT_FALSE(remove);
        EXPECT_EQ(row, trade);
        ++tradeCalls;
    });
    order->fireOrderCalculateFields();
    trade->fireTradeCalculateFields();
    EXPECT_EQ(orderCalls, 1);
    EXPECT_EQ(tradeCalls, 1);
    // Destroying the rows ends the connections made to their events.
    order->release();
    trade->release();
    // The scope is still alive here, so a count of 0 shows that the connections went with the rows
    // and not with the scope.
    EXPECT_EQ(scope.scopedConnectionCount(), 0u);
}

TEST(Rows, LastReleaseDestroysTheRowAnotherHolderKeepsItReadable) {
    auto* trade = new Trade();
    trade->TradeID = "T-9";
    TradeRow* row = new TradeRow(trade, false);
    EXPECT_EQ(row->addRef(), 2);  // an application holds it too
    EXPECT_EQ(row->release(), 1);  // the table drops it
    EXPECT_STREQ(row->getTradeID(), "T-9");
    // The count goes 1, 2, 1 above, and countOf takes it to 2 and back without destroying the row.
    EXPECT_EQ(countOf(row), 1);
    EXPECT_EQ(row->release(), 0);  // the record goes with the row
}

}  // namespace
