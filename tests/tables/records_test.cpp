/*
 * Checks the plain data records behind the table rows: their empty state, their change masks,
 * their copies, the column numbers, and the two building blocks they use, writeCalculated and
 * RecordText. The generic tests reach the fields through forEachColumn, which passes a column
 * number and a pointer to member, so one test body serves records of different shape. Fields that
 * are not columns are invisible to that walk and get tests of their own. The numbers asserted here
 * fix the layout that cell access and mask bits rely on, so inserting or moving a column shows up
 * as a failure.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "tables/Account.h"
#include "tables/AccountProperties.h"
#include "tables/ClosedTrade.h"
#include "tables/Instrument.h"
#include "tables/Message.h"
#include "tables/Offer.h"
#include "tables/Order.h"
#include "tables/Summaries.h"
#include "tables/Trade.h"

namespace {

// Runs the same tests over seven record types, including Summaries, whose columns are all
// calculated ones.
template <class Record>
class TableRecordTest : public ::testing::Test {};
using TableRecords =
    ::testing::Types<Offer, Account, Order, Trade, ClosedTrade, Message, Summaries>;
TYPED_TEST_SUITE(TableRecordTest, TableRecords);

// Gives field a value that differs from its default, distinct per column.
template <class T>
void fill(T& field, int column) {
    // Even the shortest of these texts, "value of column 0", has 17 characters. It is therefore
    // too long to sit inside the field, and a copy that shared the block of its source would be
    // noticed.
    if constexpr (std::is_same_v<T, velqor2::RecordText>) {
        field = "value of column " + std::to_string(column);
    } else if constexpr (std::is_same_v<T, bool>) {
        field = true;
    } else {
        // Column 0 gives 3 and column 16 gives 51, so no number equals the default 0.
        field = static_cast<T>(column + 1) * static_cast<T>(3);
    }
}

TYPED_TEST(TableRecordTest, FreshRecordIsEmptyWithEveryFlagClear) {
    TypeParam record;
    int columns = 0;
    TypeParam::forEachColumn([&](int column, auto field) {
        // The running counter checks the order and counts the visits at once: a skipped, repeated
        // or swapped column breaks the equality, and the total is compared with kColumns below.
        EXPECT_EQ(column, columns++) << "columns are visited in column order";
        const auto& value = record.*field;
        EXPECT_EQ(value, std::decay_t<decltype(value)>{}) << column;
    });
    EXPECT_EQ(columns, decltype(record.Changes)::kColumns);
    EXPECT_FALSE(record.Changes.any());
    for (int word = 0; word < decltype(record.Changes)::kWords; ++word) {
        EXPECT_EQ(record.Changes.word(word), 0u);
    }
}

TYPED_TEST(TableRecordTest, ChangeFlagsSetAndReadPerColumn) {
    TypeParam record;
    auto& mask = record.Changes;
    constexpr int count = std::remove_reference_t<decltype(mask)>::kColumns;
    for (int column = 0; column < count; ++column) {
        mask.set(column, true);
        EXPECT_TRUE(mask.test(column));
        // Only one flag is raised at this point, so the whole word has a known value: column 35
        // must give word 1 the value 1 << 3, which is 8.
        EXPECT_EQ(mask.word(column / 32), 1u << (column % 32));
        for (int other = 0; other < count; ++other) {
            EXPECT_EQ(mask.test(other), other == column);
        }
        // Clearing the flag before the next round keeps the whole-word check above valid.
        mask.set(column, false);
        EXPECT_FALSE(mask.any());
    }
    // Numbers outside the columns have no flag.
    mask.set(count, true);
    mask.set(-1, true);
    EXPECT_FALSE(mask.any());
    EXPECT_FALSE(mask.test(count));
    EXPECT_FALSE(mask.test(-1));
}

// Copies are made for the table rows of table-manager mode 2 (the reader row keeps the parsed
// record): every field and the change mask are copied, and the two share nothing.
template <class Record>
void expectIndependentCopy() {
    // Both records live on the heap so that the source can be destroyed halfway through while the
    // copy is still examined.
    auto source = std::make_unique<Record>();
    Record::forEachColumn([&](int column, auto field) { fill(source.get()->*field, column); });
    source->Changes.set(0, true);
    // The first and last columns are flagged so that a mask of two words, such as Order's, has a
    // bit set in both.
    source->Changes.set(decltype(source->Changes)::kColumns - 1, true);

    auto copy = std::make_unique<Record>(source.get());
    Record::forEachColumn([&](int column, auto field) {
        EXPECT_EQ(copy.get()->*field, source.get()->*field) << column;
    });
    for (int word = 0; word < decltype(source->Changes)::kWords; ++word) {
        EXPECT_EQ(copy->Changes.word(word), source->Changes.word(word));
    }
    // Destroying the source leaves the copy whole.
    source.reset();
    // The source is gone, so the expected values are made again from the column number, which is
    // all that fill depends on. Text still pointing into the source would now be read after its
    // release.
    Record::forEachColumn([&](int column, auto field) {
        std::decay_t<decltype(copy.get()->*field)> expected{};
        fill(expected, column);
        EXPECT_EQ(copy.get()->*field, expected) << column;
    });

    // A null source is allowed and gives the same empty record as the default constructor. The
    // cast gives the argument the exact pointer type of the copying constructor.
    Record empty(static_cast<const Record*>(nullptr));
    Record::forEachColumn([&](int column, auto field) {
        const auto& value = empty.*field;
        EXPECT_EQ(value, std::decay_t<decltype(value)>{}) << column;
    });
    EXPECT_FALSE(empty.Changes.any());
}

TEST(RecordCopy, CopiesEveryColumnAndTheMaskIndependently) {
    expectIndependentCopy<Offer>();
    expectIndependentCopy<Account>();
    expectIndependentCopy<Order>();
    expectIndependentCopy<Trade>();
    expectIndependentCopy<ClosedTrade>();
    expectIndependentCopy<Message>();
}

// RawBid, RawAsk and UnitsPerPipCost are not visited by forEachColumn, so the generic copy test
// would not notice if the constructor forgot them.
TEST(RecordCopy, OfferCopiesItsFieldsThatAreNotColumns) {
    Offer source;
    source.RawBid = 1.1;
    source.RawAsk = 1.2;
    source.PipCost = 10;
    source.UnitsPerPipCost = 1000;
    source.Changes.set(OfferColumn::PipCost, true);
    Offer copy(&source);
    EXPECT_EQ(copy.RawBid, 1.1);
    EXPECT_EQ(copy.RawAsk, 1.2);
    EXPECT_EQ(copy.PipCost, 10);
    EXPECT_EQ(copy.UnitsPerPipCost, 1000);
    // Column 21 is PipCost, the last of the 22 offer columns and the only calculated one.
    EXPECT_TRUE(copy.Changes.test(21));
}

TEST(RecordCopy, TradeKeepsItsCalculatedColumns) {
    Trade source;
    source.PL = 12.5;
    source.GrossPL = 13;
    source.Close = 1.3;
    source.Stop = 1.2;
    source.Limit = 1.4;
    Trade copy(&source);
    EXPECT_EQ(copy.PL, 12.5);
    EXPECT_EQ(copy.GrossPL, 13);
    EXPECT_EQ(copy.Close, 1.3);
    EXPECT_EQ(copy.Stop, 1.2);
    EXPECT_EQ(copy.Limit, 1.4);
}

TEST(OrderMask, SpansTwoWords) {
    Order order;
    EXPECT_EQ(order.Changes.word(0), 0u);
    EXPECT_EQ(order.Changes.word(1), 0u);
    order.Changes.set(OrderColumn::Stop, true);
    // With 32 flags to a word, column 35 lands in word 1 at bit 35 - 32 = 3.
    EXPECT_EQ(OrderColumn::Stop, 35);
    EXPECT_EQ(order.Changes.word(0), 0u);
    EXPECT_EQ(order.Changes.word(1), 1u << 3);
    order.Changes.set(OrderColumn::PegOffset, true);
    // The top bit of word 0 makes PegOffset column 31; ExpireDate, column 32, opens word 1 at bit
    // 0. The pair covers both sides of the word boundary.
    EXPECT_EQ(order.Changes.word(0), 0x80000000u);
    order.Changes.set(OrderColumn::ExpireDate, true);
    EXPECT_EQ(order.Changes.word(1), (1u << 3) | 1u);
    EXPECT_EQ(order.Changes.word(2), 0u) << "no third word";
}

// PlainCount covers the columns a server sends and Count adds the calculated ones after them, so
// PlainCount is also the number of the first calculated column where there is one: 19 for trades.
TEST(ColumnNumbers, CountsOfBothForms) {
    EXPECT_EQ(OfferColumn::PlainCount, 21);
    EXPECT_EQ(OfferColumn::Count, 22);
    EXPECT_EQ(AccountColumn::PlainCount, 16);
    EXPECT_EQ(AccountColumn::Count, 20);
    EXPECT_EQ(OrderColumn::PlainCount, 35);
    EXPECT_EQ(OrderColumn::Count, 37);
    EXPECT_EQ(TradeColumn::PlainCount, 19);
    EXPECT_EQ(TradeColumn::Count, 24);
    EXPECT_EQ(ClosedTradeColumn::PlainCount, 27);
    EXPECT_EQ(ClosedTradeColumn::Count, 27);
    EXPECT_EQ(MessageColumn::PlainCount, 8);
    EXPECT_EQ(MessageColumn::Count, 8);
    EXPECT_EQ(SummariesColumn::PlainCount, 0);
    EXPECT_EQ(SummariesColumn::Count, 14);
    // Fourteen flags fit one 32-bit word, and the size check shows that the mask stores nothing
    // beside it.
    EXPECT_EQ(sizeof(Summaries::Changes), sizeof(uint32_t));
}

TEST(ReferenceRecords, InstrumentAndAccountPropertiesStartEmpty) {
    Instrument instrument;
    EXPECT_TRUE(instrument.OfferID.empty());
    EXPECT_TRUE(instrument.Symbol.empty());
    EXPECT_TRUE(instrument.ValueDate.empty());
    EXPECT_EQ(instrument.Digits, 0);
    EXPECT_EQ(instrument.SellAdj, 0);
    EXPECT_EQ(instrument.BaseUnitSize, 0);
    EXPECT_EQ(instrument.InvalidFields, 0u);
    // InvalidFields bit k belongs to field k: a marked symbol alone gives 2.
    EXPECT_EQ(1u << InstrumentField::Symbol, 2u);
    EXPECT_EQ(InstrumentField::ValueDate, 23);

    AccountProperties properties;
    EXPECT_TRUE(properties.LevarageProfileID.empty());
    EXPECT_TRUE(properties.OfferID.empty());
    EXPECT_EQ(properties.Margin1, 0);
    EXPECT_EQ(properties.Margin2, 0);
    EXPECT_EQ(properties.Margin3, 0);
}

// The write rule of every calculated column: the flag says whether the last write changed it.
TEST(CalculatedWrite, SetsTheFlagWhenTheValueChangesAndClearsItOtherwise) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double before;
        double written;
        bool changed;
    };
    // NaN is unequal to itself, so writing NaN over NaN counts as a change, while -0.0 over 0.0
    // does not.
    const Case cases[] = {
        {0, 12.5, true}, {12.5, 12.5, false}, {12.5, 0, true},
        {0.0, -0.0, false}, {nan, nan, true}, {1, nan, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " -> " << c.written);
        Trade trade;
        trade.PL = c.before;
        trade.Changes.set(TradeColumn::PL, !c.changed);  // the opposite of what must result
        EXPECT_EQ(velqor2::writeCalculated(trade.PL, c.written, trade.Changes, TradeColumn::PL),
                  c.changed);
        EXPECT_EQ(trade.Changes.test(TradeColumn::PL), c.changed);
        // NaN cannot be checked with ==, hence the separate test for it.
        EXPECT_TRUE(std::isnan(c.written) ? std::isnan(trade.PL) : trade.PL == c.written);
        EXPECT_FALSE(trade.Changes.test(TradeColumn::GrossPL));
    }
}

}  // namespace

// Record texts: up to 15 characters inside the field, longer ones in a block of their own; the
// characters handed out stay put while the field is not assigned again.
TEST(RecordText, HoldsTextsOfEveryLengthAndComparesAcrossBothForms) {
    // Lengths 15 and 16 sit on either side of the limit for text kept inside the field, and the
    // empty text and the 303-character one cover the extremes.
    for (const std::string& text : {std::string(), std::string("B"), std::string(15, 'a'),
                                    std::string(16, 'a'), std::string(300, 'z') + "end"}) {
        velqor2::RecordText field;
        field = text;
        EXPECT_EQ(field.size(), text.size());
        EXPECT_STREQ(field.c_str(), text.c_str());
        EXPECT_EQ(field.c_str()[text.size()], '\0');
        EXPECT_EQ(field.empty(), text.empty());
        const velqor2::RecordText copy(field);
        EXPECT_TRUE(copy == field);
        // Equal texts at different addresses: a copy has characters of its own, even when they are
        // in a separate block.
        EXPECT_NE(copy.c_str(), field.c_str());
        velqor2::RecordText moved(std::move(const_cast<velqor2::RecordText&>(copy)));
        EXPECT_TRUE(moved == text);
        // A text assigned from its own characters.
        field.assign(field.c_str() + (text.empty() ? 0 : 1));
        // Dropping the first character takes the 16-character text to 15, from a block to inside
        // the field, so the old characters must be read before their block is let go.
        EXPECT_EQ(field.view(), std::string_view(text).substr(text.empty() ? 0 : 1));
    }
    velqor2::RecordText shorter, longer;
    shorter = "EUR/USD";
    longer = "EUR/USD and more text";
    EXPECT_FALSE(shorter == longer);
    longer = "EUR/USD";  // back inside, after a block
    EXPECT_TRUE(shorter == longer);
    shorter = "EUR/USX";
    EXPECT_FALSE(shorter == longer);
    // A null pointer is accepted and leaves the field empty.
    shorter.assign(static_cast<const char*>(nullptr));
    EXPECT_TRUE(shorter.empty());
}
