/*
 * Checks compareRows by building pairs of rows over fresh records, altering chosen fields, and
 * reading the flags back through the row and the raw mask words. The typed tests walk the columns
 * of six row types with forEachColumn; the tests after them pin down bit positions, text and
 * number equality, and what happens to the old row. A row starts with one reference and takes over
 * the record passed to it, so the tests release rows and leave records alone. The new row is the
 * one called and the old row is the argument; swapping them changes whose flags are written.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>

#include "tables/AccountRow.h"
#include "tables/ClosedTradeRow.h"
#include "tables/MessageRow.h"
#include "tables/OfferRow.h"
#include "tables/OrderRow.h"
#include "tables/TradeRow.h"

// When a server update replaces a row, the new row's change mask records which cells differ from
// the row it replaces.

namespace {

// Gives a field a value unequal to the one it holds: a text gets one more byte, a bool flips, a
// number goes up by one. The branches need if constexpr, since field + 1 would not compile for a
// text nor str() for a number.
template <class T>
void perturb(T& field) {
    if constexpr (std::is_same_v<T, velqor2::RecordText>) {
        field = field.str() + "x";
    } else if constexpr (std::is_same_v<T, bool>) {
        field = !field;
    } else {
        field = static_cast<T>(field + 1);
    }
}

template <class Row>
class CompareRowsTest : public ::testing::Test {};
using ComparedRows =
    ::testing::Types<OfferRow, AccountRow, OrderRow, TradeRow, ClosedTradeRow, MessageRow>;
TYPED_TEST_SUITE(CompareRowsTest, ComparedRows);

// For every column in turn: rows that differ in that field only mark exactly that column, in
// the new row only, calculated columns included.
TYPED_TEST(CompareRowsTest, MarksExactlyTheDifferingColumn) {
    using Record = typename TypeParam::RecordType;
    constexpr int count = decltype(Record::Changes)::kColumns;
    for (int changed = 0; changed < count; ++changed) {
        SCOPED_TRACE(changed);
        TypeParam* previous = new TypeParam(new Record(), false);
        TypeParam* next = new TypeParam(new Record(), false);
        Record::forEachColumn([&](int column, auto field) {
            // Both records start from the same defaults, so this is the only difference between
            // them. The column is picked at run time because the lambda is instantiated for the
            // member types of all columns.
            if (column == changed) perturb(next->record()->*field);
        });
        // Flags a neighbouring column of the old row, wrapping after the last: with 8 columns,
        // changed 7 flags column 0. If compareRows merged the old mask into the new one, this flag
        // would show up in the loop below.
        previous->record()->Changes.set((changed + 1) % count, true);

        EXPECT_TRUE(next->compareRows(previous));
        for (int column = 0; column < count; ++column) {
            EXPECT_EQ(next->isCellChanged(column), column == changed) << column;
        }
        // The old row is only read.
        EXPECT_TRUE(previous->record()->Changes.test((changed + 1) % count));
        EXPECT_EQ(previous->record()->Changes.any(), true);

        // Compared the other way round the same column differs.
        EXPECT_TRUE(previous->compareRows(next));
        EXPECT_TRUE(previous->isCellChanged(changed));
        previous->release();
        next->release();
    }
}

TYPED_TEST(CompareRowsTest, EqualRowsClearEveryFlag) {
    using Record = typename TypeParam::RecordType;
    constexpr int count = decltype(Record::Changes)::kColumns;
    TypeParam* previous = new TypeParam(new Record(), false);
    TypeParam* next = new TypeParam(new Record(), false);
    for (int column = 0; column < count; ++column) {
        // With all flags raised first, a comparison that only sets flags and never clears those of
        // equal columns would fail here.
        next->record()->Changes.set(column, true);
    }
    EXPECT_FALSE(next->compareRows(previous));
    EXPECT_FALSE(next->record()->Changes.any());
    previous->release();
    next->release();
}

TYPED_TEST(CompareRowsTest, NoPreviousRowLeavesTheFlagsAlone) {
    using Record = typename TypeParam::RecordType;
    TypeParam* row = new TypeParam(new Record(), false);
    // Raised beforehand to tell a mask that was left alone from one that was cleared.
    row->record()->Changes.set(1, true);
    EXPECT_FALSE(row->compareRows(nullptr));
    EXPECT_TRUE(row->record()->Changes.test(1));
    row->release();
}

// Two offer rows built afresh for each test. The records are declared before the rows because
// member initialisers run in declaration order; the record pointers are only for access, as the
// rows own them and TearDown releases the rows.
struct OfferPair : ::testing::Test {
    void TearDown() override {
        previous->release();
        next->release();
    }
    Offer* previousRecord = new Offer();
    Offer* nextRecord = new Offer();
    OfferRow* previous = new OfferRow(previousRecord, false);
    OfferRow* next = new OfferRow(nextRecord, false);
};

TEST_F(OfferPair, OnlyTheBidDiffers) {
    previousRecord->OfferID = nextRecord->OfferID = "1";
    previousRecord->Bid = 1.1;
    nextRecord->Bid = 1.2;
    EXPECT_TRUE(next->compareRows(previous));
    // Comparing the whole word also proves that no other column below 32 was flagged; Bid is
    // column 3, so the word is 8.
    EXPECT_EQ(nextRecord->Changes.word(0), 1u << 3);
}

TEST_F(OfferPair, FieldsThatAreNotColumnsTakeNoPart) {
    nextRecord->RawBid = 1;
    nextRecord->RawAsk = 2;
    nextRecord->UnitsPerPipCost = 3;
    EXPECT_FALSE(next->compareRows(previous));
}

TEST_F(OfferPair, TextsDifferByLengthOrByAByte) {
    struct Case {
        const char* before;
        const char* after;
        bool differs;
    };
    const Case cases[] = {
        {"EUR/USD", "EUR/USDX", true},
        {"EUR/USD", "EUR/USX", true},
        {"", "", false},
        {"EUR/USD", "EUR/USD", false},
        {"", "A", true},
    };
    // The cases share one pair of rows, so a flag left over from a differing case would fail the
    // equal case that follows it.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.before << "\" / \"" << c.after << '"');
        previousRecord->Instrument = c.before;
        nextRecord->Instrument = c.after;
        EXPECT_EQ(next->compareRows(previous), c.differs);
        EXPECT_EQ(next->isInstrumentChanged(), c.differs);
    }
    // A NUL inside a text counts as a byte like any other.
    previousRecord->Instrument = std::string("A\0B", 3);
    // The explicit length is needed: built from a plain C string, both texts would end at the NUL
    // and be equal.
    nextRecord->Instrument = std::string("A\0C", 3);
    EXPECT_TRUE(next->compareRows(previous));
}

TEST(CompareRows, DoublesDifferUnlessEqualSoNaNAlwaysDiffers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double before;
        double after;
        bool differs;
    };
    // Equality is that of the == operator: 0.0 and -0.0 are equal although their bits differ, so a
    // bytewise comparison would fail, and 1.5 against 1.5000001 shows there is no tolerance.
    const Case cases[] = {
        {nan, nan, true}, {1.5, nan, true}, {nan, 1.5, true},
        {0.0, -0.0, false}, {1.5, 1.5, false}, {1.5, 1.5000001, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " / " << c.after);
        OrderRow* previous = new OrderRow(new Order(), false);
        OrderRow* next = new OrderRow(new Order(), false);
        previous->record()->Rate = c.before;
        next->record()->Rate = c.after;
        EXPECT_EQ(next->compareRows(previous), c.differs);
        EXPECT_EQ(next->record()->Changes.word(0), c.differs ? 1u << 2 : 0u);
        previous->release();
        next->release();
    }
}

TEST(CompareRows, OrdersDifferingOnlyInLimitSetTheSecondWord) {
    OrderRow* previous = new OrderRow(new Order(), false);
    OrderRow* next = new OrderRow(new Order(), false);
    previous->record()->Limit = 1.25;
    EXPECT_TRUE(next->compareRows(previous));
    EXPECT_EQ(next->record()->Changes.word(0), 0u);
    // Limit is column 36: 36 / 32 picks word 1 and 36 % 32 picks bit 4, which is 16.
    EXPECT_EQ(next->record()->Changes.word(1), 16u);
    previous->release();
    next->release();
}

TEST(CompareRows, CopiesNothingFromTheOldRow) {
    // A row from the server holds 0 in its calculated columns: against an old row that held a
    // profit, the column counts as changed and the new row keeps its 0.
    TradeRow* previous = new TradeRow(new Trade(), false);
    TradeRow* next = new TradeRow(new Trade(), false);
    previous->record()->PL = 12.5;
    EXPECT_TRUE(next->compareRows(previous));
    // Column 19 is PL, the first one after the 19 plain trade columns, 0 to 18.
    EXPECT_TRUE(next->isCellChanged(19));
    EXPECT_EQ(next->getPL(), 0);
    EXPECT_EQ(previous->getPL(), 12.5);
    EXPECT_FALSE(previous->record()->Changes.any());
    previous->release();
    next->release();
}

}  // namespace
