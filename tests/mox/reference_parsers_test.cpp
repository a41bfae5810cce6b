/*
 * Feeds reply texts written by hand to four parsers and checks what comes out at the far end:
 * records in a table for instruments and margins, calls on a sink for price bars and last-order
 * updates. The helper parse runs a text through the tokenizer, which calls the parser, and the
 * parser fills the table or sink it was built with, so the tests look there for results.
 * Instrument, margin and order-update texts open with a header line that yields no record, while
 * price history starts with its first bar.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MoxTestSupport.h"
#include "protocol/mox/AccountPropertiessParser.h"
#include "protocol/mox/InstrumentsParser.h"
#include "protocol/mox/LastOrderUpdatesParser.h"
#include "protocol/mox/MarketRateParser.h"

// The parsers of the instruments, margin-requirements, price-history and last-order-update
// replies.

namespace {

using mox_test::line;
using mox_test::parse;
using mox_test::reply;

// An instruments line with all 41 columns, every mapped one set, the others junk.
std::string instrumentLine(const std::string& offerID, const std::string& digits = "5") {
    // Junk goes in first and the mapped values overwrite it, so a field read from a wrong column
    // shows up as "junk" or as a failed number instead of as an empty default.
    std::map<int, std::string> columns;
    for (int c = 0; c <= 40; ++c) {
        columns[c] = "junk";
    }
    // The interest columns put buy first (4 is BuyInterest, 5 is SellInterest), but the
    // adjustments put sell first (15 is SellAdj, 16 is BuyAdj). The two members of each pair have
    // different values, so a swap fails the test.
    const std::map<int, std::string> mapped = {
        {0, offerID},  {4, "0.25"},  {5, "-0.5"}, {9, "EUR/USD"}, {10, "USD"},  {12, digits},
        {13, "0.0001"}, {15, "0.00005"}, {16, "0.00007"}, {18, "T"}, {21, "1"}, {23, "S1"},
        {25, "1"},     {26, "81,Y,102,N"}, {27, "1.5"}, {28, "2.5"}, {29, "3.5"}, {30, "4.5"},
        {31, "50000000"}, {32, "1000"}, {33, "O"}, {36, "1000"}, {38, "extra"}, {40, "20120315"},
    };
    for (const auto& [column, text] : mapped) {
        columns[column] = text;
    }
    return line(columns, 41);
}

TEST(InstrumentsParser, FillsEveryMappedFieldAndReplacesByOfferId) {
    RefPtr<InstrumentsTable> table = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    {
        // The parser is gone when this block ends, so the records checked below have to be held by
        // the table. Both lines carry the symbol EUR/USD, and the size of 2 shows that the offer
        // id, not the symbol, tells records apart.
        InstrumentsParser parser(table.get(), nullptr, NoTables);
        parse(reply({instrumentLine("1"), instrumentLine("2")}), parser);
    }
    EXPECT_EQ(table->size(), 2u);
    // This pointer is held across the second parse below, which is what lets the last check
    // compare the old record with its replacement.
    const InstrumentsTable::InstrumentPtr first = table->find("1");
    ASSERT_TRUE(first);
    const Instrument& i = *first;
    EXPECT_EQ(i.OfferID, "1");
    EXPECT_DOUBLE_EQ(i.BuyInterest, 0.25);
    EXPECT_DOUBLE_EQ(i.SellInterest, -0.5);
    EXPECT_EQ(i.Symbol, "EUR/USD");
    EXPECT_EQ(i.ContractCurrency, "USD");
    EXPECT_EQ(i.Digits, 5);
    EXPECT_DOUBLE_EQ(i.PointSize, 0.0001);
    EXPECT_DOUBLE_EQ(i.SellAdj, 0.00005);
    EXPECT_DOUBLE_EQ(i.BuyAdj, 0.00007);
    EXPECT_EQ(i.SubscriptionStatus, "T");
    EXPECT_EQ(i.InstrumentType, 1);
    EXPECT_EQ(i.PriceStream, "S1");
    EXPECT_EQ(i.ContractMultiplier, 1);
    EXPECT_EQ(i.Permissions, "81,Y,102,N");
    EXPECT_DOUBLE_EQ(i.CondDistStopForTrade, 1.5);
    EXPECT_DOUBLE_EQ(i.CondDistLimitForTrade, 2.5);
    EXPECT_DOUBLE_EQ(i.CondDistEntryStop, 3.5);
    EXPECT_DOUBLE_EQ(i.CondDistEntryLimit, 4.5);
    EXPECT_EQ(i.MaxQuantity, 50000000);
    EXPECT_EQ(i.MinQuantity, 1000);
    EXPECT_EQ(i.TradingStatus, "O");
    EXPECT_EQ(i.BaseUnitSize, 1000);
    EXPECT_EQ(i.ExtraText, "extra");
    EXPECT_EQ(i.ValueDate, "20120315");
    EXPECT_EQ(i.InvalidFields, 0u);

    // A second reply for offer 1 puts a new record in the table instead of editing the old one:
    // the size stays 2, a new lookup gives 3 digits, and the record fetched earlier still gives 5.
    InstrumentsParser again(table.get(), nullptr, NoTables);
    parse(reply({instrumentLine("1", "3")}), again);
    EXPECT_EQ(table->size(), 2u);
    EXPECT_EQ(table->find("1")->Digits, 3);
    EXPECT_EQ(first->Digits, 5);  // a reader's record stays as it was
}

// An instrument without an offer id has nothing to be filed under: it is left out, and its
// symbol stays free for the instrument that has one.
TEST(InstrumentsParser, InstrumentsWithoutAnOfferIdAreLeftOut) {
    RefPtr<InstrumentsTable> table = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    InstrumentsParser parser(table.get(), nullptr, NoTables);
    // The line without an id comes first and has the same symbol as the line of offer 2. Had it
    // claimed EUR/USD, the lookup by symbol below would not lead to offer 2.
    parse(reply({instrumentLine(""), instrumentLine("2"), ";;;"}), parser);
    EXPECT_EQ(table->size(), 1u);
    EXPECT_EQ(table->find(""), nullptr);
    const InstrumentsTable::InstrumentPtr bySymbol = table->findByInstrument("EUR/USD");
    ASSERT_TRUE(bySymbol);
    EXPECT_EQ(bySymbol->OfferID, "2");
}

TEST(InstrumentsParser, InvalidFieldBitsByColumn) {
    // Deriving from the parser lets the test drive its line callbacks by hand, without any text,
    // and read the record while it is still being built.
    struct Probe : InstrumentsParser {
        Probe() : InstrumentsParser(nullptr, nullptr, NoTables) {}
        uint32_t bitsAfter(std::initializer_list<int> columns) {
            // Beginning a line starts a fresh record even though the previous one was not ended.
            // That is why the second call below expects bit 11 alone, without bit 10 from the
            // first.
            onLineBegin(1);
            for (int column : columns) {
                setInvalidFieldState(column);
            }
            return record()->InvalidFields;
        }
    } probe;
    // Bit numbers follow neither the column numbers nor their order: column 5 has bit 10 and
    // column 4 has bit 11.
    EXPECT_EQ(probe.bitsAfter({5}), 1u << 10);  // SellInterest
    EXPECT_EQ(probe.bitsAfter({4}), 1u << 11);  // BuyInterest
    EXPECT_EQ(probe.bitsAfter({1, 2, 3, 41, -1, 1000}), 0u);  // columns that fill nothing
    // Flags of one line add up: columns 0, 9 and 40 give bits 0, 1 and 23, which is 1 + 2 +
    // 8388608 = 8388611.
    EXPECT_EQ(probe.bitsAfter({0, 9, 40}), (1u << 0) | (1u << 1) | (1u << 23));
    probe.onLineEnd(1);  // no table: the record goes
    probe.setInvalidFieldState(5);  // no record: nothing
}

TEST(AccountPropertiessParser, FilesMarginsByProfileAndOffer) {
    RefPtr<AccountsPropertiesTable> table =
        RefPtr<AccountsPropertiesTable>::adopt(new AccountsPropertiesTable());
    AccountPropertiessParser parser(table.get(), nullptr, NoTables);
    // Both lines name offer 101, so the two records can be told apart by profile alone. The first
    // line has one column too many, which is ignored, and the second stops after its first margin.
    parse("0;\nP1;101;0.5;1.5;2.5;junk\nP2;101;1\n", parser);
    const AccountsPropertiesTable::RecordPtr p1 = table->find("P1", "101");
    ASSERT_TRUE(p1);
    EXPECT_DOUBLE_EQ(p1->Margin1, 0.5);
    EXPECT_DOUBLE_EQ(p1->Margin2, 1.5);
    EXPECT_DOUBLE_EQ(p1->Margin3, 2.5);
    const AccountsPropertiesTable::RecordPtr p2 = table->find("P2", "101");
    ASSERT_TRUE(p2);
    EXPECT_DOUBLE_EQ(p2->Margin1, 1);
    EXPECT_DOUBLE_EQ(p2->Margin2, 0);  // a short line leaves the defaults
    EXPECT_FALSE(table->find("0", ""));  // the header is no line

    // With no table to fill, the parse has no result to check; the test passes if it simply gets
    // through.
    AccountPropertiessParser dropped(nullptr, nullptr, NoTables);
    parse("0;\nP3;1;1;1;1\n", dropped);
}

TEST(MarketRateParser, EveryLineIsABarWithoutHeader) {
    mox_test::RateSink bars;
    MarketRateParser parser(&bars);
    // Columns run date, then bid open, close, high, low, then the same four for ask, then volume;
    // close stands before high. The last line shows that an unreadable date gives 0 without
    // spoiling the price after it.
    parse("20120312-15:30:00;1.1;1.2;1.3;1.0;1.11;1.21;1.31;1.01;100;junk\n"
          "20120312-15:31:00.500;2.1;2.2;2.3;2.0;2.11;2.21;2.31;2.01;200\n"
          "not a time;3.1\n",
          parser);
    ASSERT_EQ(bars.bars.size(), 3u);
    const MarketRate& first = *bars.bars[0];
    EXPECT_DOUBLE_EQ(first.Date, mox_test::serial(2012, 3, 12, 15, 30, 0));
    EXPECT_DOUBLE_EQ(first.BidOpen, 1.1);
    EXPECT_DOUBLE_EQ(first.BidClose, 1.2);
    EXPECT_DOUBLE_EQ(first.BidHigh, 1.3);
    EXPECT_DOUBLE_EQ(first.BidLow, 1.0);
    EXPECT_DOUBLE_EQ(first.AskOpen, 1.11);
    EXPECT_DOUBLE_EQ(first.AskClose, 1.21);
    EXPECT_DOUBLE_EQ(first.AskHigh, 1.31);
    EXPECT_DOUBLE_EQ(first.AskLow, 1.01);
    EXPECT_EQ(first.Volume, 100);
    EXPECT_DOUBLE_EQ(bars.bars[1]->Date, mox_test::serial(2012, 3, 12, 15, 31, 0, 500));
    EXPECT_DOUBLE_EQ(bars.bars[2]->Date, 0);
    EXPECT_DOUBLE_EQ(bars.bars[2]->BidOpen, 3.1);
    EXPECT_DOUBLE_EQ(bars.bars[2]->AskLow, 0);

    // The trailing line feed gives no empty bar; an empty text gives none; a blank line inside
    // is a bar of zeros.
    mox_test::RateSink more;
    MarketRateParser second(&more);
    parse("", second);
    EXPECT_EQ(more.bars.size(), 0u);
    // The same parser is used again after the empty text. Three line feeds end three lines here,
    // so the bars are 15:30, the blank one and 15:32.
    parse("20120312-15:30:00;1\n\n20120312-15:32:00;2\n", second);
    ASSERT_EQ(more.bars.size(), 3u);
    EXPECT_DOUBLE_EQ(more.bars[1]->Date, 0);
    EXPECT_DOUBLE_EQ(more.bars[1]->BidOpen, 0);
}

TEST(LastOrderUpdatesParser, TypeAndOrderShiftedByTwo) {
    struct Case {
        const char* type;
        int expected;
    };
    // The type is matched as a single letter in either case. Anything else, including an empty
    // text and a doubled letter, is reported as -1, which the sink can store because it keeps
    // plain ints.
    const Case cases[] = {{"d", Delete}, {"D", Delete}, {"u", Update}, {"I", Insert},
                          {"i", Insert}, {"X", -1},     {"", -1},      {"UU", -1}};
    for (const Case& c : cases) {
        mox_test::LastOrderSink sink;
        LastOrderUpdatesParser parser(&sink);
        // Line column n holds order column n - 2: column 2 is the order id (0), 16 the amount (14)
        // and 60 the parties (58). Column 0 is not used, and 61 lies past the last order column.
        std::map<int, std::string> columns = {{0, "any"}, {1, c.type}, {2, "O7"}, {16, "250"},
                                              {60, "[p]"}, {61, "junk"}};
        parse(reply({line(columns, 62)}), parser);
        // The expected vector has one element, so this also checks that the type was reported
        // exactly once for the line.
        EXPECT_EQ(sink.types, std::vector<int>{c.expected}) << c.type;
        ASSERT_NE(sink.order(), nullptr);  // the row is handed over whatever the type
        EXPECT_TRUE(sink.order()->isPlain());
        EXPECT_EQ(sink.order()->record()->OrderID, "O7");
        EXPECT_EQ(sink.order()->record()->Amount, 250);  // order column 14
        EXPECT_EQ(sink.order()->record()->Parties, "[p]");
    }

    mox_test::LastOrderSink empty;
    LastOrderUpdatesParser parser(&empty);
    // A reply with just its header must call neither method of the sink.
    parse("0;\n", parser);
    EXPECT_EQ(empty.order(), nullptr);
    EXPECT_TRUE(empty.types.empty());
}

}  // namespace
