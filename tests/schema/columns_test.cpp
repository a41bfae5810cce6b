/*
 * Tests Column and TableColumnCollection on objects made by hand, with no registry involved.
 * Columns come from messageColumn and carry accessors that count their calls in g_accessorCalls,
 * so a test can see whether an accessor was reached at all. Reference counts are read with
 * countOf, and much of what is checked is ownership: a collection takes over the columns added to
 * it, and lookups lend or share them.
 */
#include <gtest/gtest.h>

#include <climits>

#include "schema/Column.h"
#include "schema/TableColumnCollection.h"
#include "tables/MessageRow.h"
#include "tables/OfferRow.h"

// Columns and collections built by hand, outside the registry.

namespace {

// The count cannot be read directly, so one reference is taken and given back, and release reports
// what remains. With one holder it goes from 1 to 2 and back, and the answer is 1.
int countOf(IAddRef* object) {
    object->addRef();
    return object->release();
}

// Shared by the three accessors below and never reset by them, so a test sets it to 0 before it
// counts.
int g_accessorCalls = 0;

// The cast is unchecked: it relies on the column passing on only rows of its own table.
const void* countingCell(IZelRow* row) {
    ++g_accessorCalls;
    return static_cast<MessageRow*>(row)->getMsgIDAsVariant();
}
// Answers true, and countingValidity false, the opposite of what a column without accessors says.
// A result can thus be traced to the accessor.
bool countingChange(IZelRow*) {
    ++g_accessorCalls;
    return true;
}
bool countingValidity(IZelRow*) {
    ++g_accessorCalls;
    return false;
}

// The caller gets the one reference to the new column and must either release it or pass it on to
// a collection.
Column* messageColumn(const char* id) {
    return new Column(IZelTableColumn::String, id, Messages, countingValidity, countingCell,
                      countingChange);
}

class CollectionTest : public ::testing::Test {
protected:
    // Releases the columns as well, as add took over their references; the tests release only what
    // get and find returned.
    void TearDown() override { collection->release(); }
    TableColumnCollection* collection = new TableColumnCollection();
};

TEST_F(CollectionTest, EmptyCollectionFindsNothing) {
    EXPECT_EQ(collection->size(), 0);
    EXPECT_EQ(collection->get(0), nullptr);
    EXPECT_EQ(collection->getColumn(0), nullptr);
    EXPECT_EQ(collection->find("MsgID"), nullptr);
    EXPECT_EQ(collection->find(""), nullptr);
    EXPECT_EQ(collection->find(nullptr), nullptr);
}

TEST_F(CollectionTest, ColumnsKeepTheirOrderAndIndexesOutsideAnswerNull) {
    Column* a = messageColumn("A");
    Column* b = messageColumn("B");
    Column* c = messageColumn("C");
    collection->add(a);
    collection->add(b);
    collection->add(c);
    ASSERT_EQ(collection->size(), 3);

    IZelTableColumn* second = collection->get(1);
    EXPECT_EQ(second, b);
    second->release();
    IZelTableColumn* third = collection->find("C");
    EXPECT_EQ(third, collection->getColumn(2));
    third->release();

    // Covers both sides of the valid range 0 to 2: just below, the size itself, one beyond, and
    // the extremes of int.
    for (int index : {-1, 3, 4, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(collection->get(index), nullptr);
        EXPECT_EQ(collection->getColumn(index), nullptr);
    }
    // A failed lookup adds no reference.
    EXPECT_EQ(countOf(a), 1);
    EXPECT_EQ(countOf(c), 1);
}

TEST_F(CollectionTest, FindIsExactAndCaseSensitive) {
    collection->add(messageColumn("MsgID"));
    // One id is the beginning of the other, and "Msg" begins both, so a comparison by prefix would
    // be noticed.
    collection->add(messageColumn("MsgIDs"));
    IZelTableColumn* found = collection->find("MsgID");
    EXPECT_EQ(found, collection->getColumn(0));
    found->release();
    EXPECT_EQ(collection->find("msgid"), nullptr);
    EXPECT_EQ(collection->find("Msg"), nullptr);
}

// The count goes from 1, held by the collection, to 2 after get and 3 after find, and back to 1
// once both are released.
TEST_F(CollectionTest, GetAndFindAddOneReferenceForTheCaller) {
    Column* column = messageColumn("A");
    collection->add(column);
    EXPECT_EQ(countOf(column), 1);
    IZelTableColumn* got = collection->get(0);
    EXPECT_EQ(countOf(column), 2);
    IZelTableColumn* found = collection->find("A");
    EXPECT_EQ(countOf(column), 3);
    got->release();
    found->release();
    EXPECT_EQ(countOf(column), 1);
    // getColumn lends without counting.
    collection->getColumn(0);
    EXPECT_EQ(countOf(column), 1);
}

TEST(CollectionLifetime, ColumnHeldByACallerOutlivesItsCollection) {
    auto* collection = new TableColumnCollection();
    collection->add(messageColumn("A"));
    collection->add(messageColumn("B"));
    IZelTableColumn* kept = collection->get(1);
    // An answer of 0 means the collection is gone. Column "A" went with it, while "B" lives on
    // through the reference held in kept.
    EXPECT_EQ(collection->release(), 0);
    EXPECT_EQ(countOf(kept), 1);
    EXPECT_STREQ(kept->getID(), "B");
    EXPECT_EQ(kept->getType(), IZelTableColumn::String);
    EXPECT_EQ(kept->release(), 0);
}

TEST(ColumnTest, CopiesItsId) {
    char id[] = "Subject";
    Column* column = messageColumn(id);
    // Changes the caller's buffer after construction; a column that had stored just the pointer
    // would now answer "Xubject".
    id[0] = 'X';
    EXPECT_STREQ(column->getID(), "Subject");
    column->release();
    Column* unnamed = messageColumn(nullptr);
    EXPECT_STREQ(unnamed->getID(), "");
    unnamed->release();
}

TEST(ColumnTest, EmptyAccessorsAnswerNullTrueAndFalse) {
    // The last three arguments are the validity, cell and change accessors, all left out here. The
    // column lives on the stack, so it is not released.
    Column column(IZelTableColumn::String, "MsgID", Messages, nullptr, nullptr, nullptr);
    MessageRow* row = new MessageRow(new Message(), true);
    EXPECT_EQ(column.getCell(row), nullptr);
    EXPECT_TRUE(column.isValid(row));
    EXPECT_FALSE(column.isCellChanged(row));
    row->release();
}

TEST(ColumnTest, CallsItsAccessorsOnRowsOfItsOwnTableOnly) {
    Column* column = messageColumn("MsgID");
    auto* message = new Message();
    message->MsgID = "m-1";
    MessageRow* own = new MessageRow(message, true);
    // A row of the offers table, which the accessors would wrongly cast to MessageRow if the
    // column passed it on.
    OfferRow* other = new OfferRow(new Offer(), true);

    g_accessorCalls = 0;
    EXPECT_STREQ(static_cast<const char*>(column->getCell(own)), "m-1");
    EXPECT_TRUE(column->isCellChanged(own));
    EXPECT_FALSE(column->isValid(own));
    EXPECT_EQ(g_accessorCalls, 3);

    // A row of another table, or none, never reaches the accessors.
    g_accessorCalls = 0;
    EXPECT_EQ(column->getCell(other), nullptr);
    EXPECT_FALSE(column->isCellChanged(other));
    // The accessor would answer false too, so this result alone proves nothing; the call count at
    // the end does.
    EXPECT_FALSE(column->isValid(other));
    EXPECT_EQ(column->getCell(nullptr), nullptr);
    EXPECT_FALSE(column->isCellChanged(nullptr));
    EXPECT_FALSE(column->isValid(nullptr));
    EXPECT_EQ(g_accessorCalls, 0);

    own->release();
    other->release();
    column->release();
}

}  // namespace
