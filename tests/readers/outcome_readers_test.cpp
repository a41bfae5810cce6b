/*
 * Hand-written reply texts go through a MoxResponseReaderFactory, and the tests check what the
 * resulting readers report. A text is first wrapped in a reference-counted response, by the shared
 * helper or, for price history, by history(), which adds the instrument, period and last-bar
 * values. The factory hands back a raw pointer with one reference, which the tests adopt. Only the
 * price-history test needs LiveTables, because the price adjustment is looked up in its
 * instruments.
 */
#include <gtest/gtest.h>

#include <string>

#include "ReadersTestSupport.h"
#include "session/responses/MarketDataSnapshotResponse.h"
#include "session/responses/MarketDataSnapshotResponseReader.h"
#include "session/responses/OrderResponseReader.h"

// The readers of command, order and last-order-update replies and of price history, as the MOX
// reader factory fills them.

namespace {

using namespace readers_test;

struct CommandCase {
    const char* text;
    bool successful;
    // Compared as a string, so a reply without an error text must give an empty string, not null.
    const char* description;
};

TEST(CommandResponseReader, ReadsTheOutcomeOfLineZero) {
    MoxResponseReaderFactory factory;
    // Only line zero decides, and text after a zero code is not an error description. Unlike 5, -1
    // fails even without a text, and so does a code too long for an int.
    const CommandCase cases[] = {
        {"0;\n", true, ""},
        {"0;ignored;\n1;more\n", true, ""},
        {"17;Insufficient margin;\n", false, "Insufficient margin"},
        {"-1\n", false, ""},
        // A non-zero code without an error text counts as success, as does a code that is no
        // number; replies that reach the reader begin with '0' in practice.
        {"5\n", true, ""},
        {"abc\n", true, ""},
        {"", false, ""},
        {";\n", false, ""},
        {"99999999999999999999;x;\n", false, "x"},
    };
    for (const CommandCase& c : cases) {
        // The temporary response loses this reference at the end of the statement, so the reader
        // must still answer without the caller keeping the response.
        auto reader = RefPtr<IZelCommandResponseReader>::adopt(
            factory.createCommandResponseReader(response(CommandResult, c.text).get()));
        ASSERT_TRUE(reader) << c.text;
        EXPECT_EQ(reader->isSuccessful(), c.successful) << c.text;
        EXPECT_STREQ(reader->getErrorDescription(), c.description) << c.text;
    }
    // No response gives no reader, whereas an empty reply gives one that reports failure.
    EXPECT_EQ(factory.createCommandResponseReader(nullptr), nullptr);
}

TEST(OrderResponseReader, ReadsTheOutcomeAndTheNewOrder) {
    MoxResponseReaderFactory factory;
    // Line one carries the order id and the dealer flag, which only a capital Y sets. Success also
    // needs an id, so "0;" alone fails. After "17;Rejected;" the order line is ignored, but after
    // -1 without a text O3 and its flag are still read.
    struct Case {
        const char* text;
        bool successful;
        const char* orderID;
        bool dealer;
        const char* description;
    } cases[] = {
        {"0;\nO12;Y;\n", true, "O12", true, ""},
        {"0;\nO12;y;\n", true, "O12", false, ""},
        {"0;\nO12;N\n", true, "O12", false, ""},
        {"0;\nO12\n", true, "O12", false, ""},
        {"17;Rejected;\nO12;Y;\n", false, "", false, "Rejected"},
        {"0;\n", false, "", false, ""},
        {"-1\nO3;Y\n", false, "O3", true, ""},
        {"", false, "", false, ""},
    };
    for (const Case& c : cases) {
        auto reader = RefPtr<IZelOrderResponseReader>::adopt(
            factory.createOrderResponseReader(response(OrderCreated, c.text).get()));
        ASSERT_TRUE(reader) << c.text;
        EXPECT_EQ(reader->isSuccessful(), c.successful) << c.text;
        EXPECT_STREQ(reader->getOrderID(), c.orderID) << c.text;
        // The flag is read through the concrete class, so the cast relies on the factory creating
        // an OrderResponseReader.
        EXPECT_EQ(static_cast<OrderResponseReader*>(reader.get())->isUnderDealerIntervention(), c.dealer) << c.text;
        EXPECT_STREQ(reader->getErrorDescription(), c.description) << c.text;
    }
}

TEST(LastOrderUpdateResponseReader, GivesTheOrderAndItsUpdateType) {
    MoxResponseReaderFactory factory;
    auto empty = RefPtr<IZelLastOrderUpdateResponseReader>::adopt(
        factory.createLastOrderUpdateResponseReader(response(LastOrderUpdateResult, "0;\n").get()));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getUpdateType(), -1);
    EXPECT_EQ(empty->getOrder(), nullptr);

    // The tag x names no table and the lower-case u still reads as Update. Order column 14 is the
    // amount, hence 70.
    const std::string text = reply({"x;u;" + line({{0, "O5"}, {14, "70"}}, kOrderWidth)});
    auto reader = RefPtr<IZelLastOrderUpdateResponseReader>::adopt(
        factory.createLastOrderUpdateResponseReader(response(LastOrderUpdateResult, text).get()));
    EXPECT_EQ(reader->getUpdateType(), Update);
    // Held raw because getOrder adds a reference for the caller, whose count is checked once the
    // reader has gone.
    IZelOrderRow* order = reader->getOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_STREQ(order->getOrderID(), "O5");
    EXPECT_EQ(order->getAmount(), 70);
    reader.reset();
    EXPECT_EQ(order->release(), 0);  // the reader let its reference go; the caller's was the last
}

RefPtr<MarketDataSnapshotResponse> history(const std::string& text, const char* symbol, EPeriod period) {
    auto made = RefPtr<MarketDataSnapshotResponse>::adopt(new MarketDataSnapshotResponse(MarketDataResponse, "r1"));
    made->setResponse(text.c_str());
    made->setInstrument(symbol);
    made->setPeriod(period);
    made->setLastBarTime(41000.25);
    made->setLastBarVolume(12);
    return made;
}

TEST(MarketDataSnapshotReader, AdjustedBarsInAscendingTimeOrder) {
    LiveTables live;  // EUR/USD has a sell (bid) adjustment of 0.0001
    MoxResponseReaderFactory& factory = *live.session.factory();
    // Each line is a time, four bid prices, four ask prices and a volume, with the close second in
    // each group of four. The reader turns the order round, so index 0 is the 15:30 bar.
    const std::string newestFirst =
        "20120312-15:31:00;1.2000;1.2010;1.2020;1.1990;1.3000;1.3010;1.3020;1.2990;7\n"
        "20120312-15:30:00;1.1000;1.1010;1.1020;1.0990;1.4000;1.4010;1.4020;1.3990;5\n";
    auto reader = RefPtr<IZelMarketDataSnapshotResponseReader>::adopt(
        factory.createMarketDataSnapshotReader(history(newestFirst, "EUR/USD", PeriodTick).get()));
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->size(), 2);
    EXPECT_FALSE(reader->isBar());
    EXPECT_LT(reader->getDate(0), reader->getDate(1));
    EXPECT_EQ(reader->getVolume(0), 5);
    // The close 1.1010 plus the adjustment 0.0001; for ticks getBid gives this same close.
    EXPECT_DOUBLE_EQ(reader->getBidClose(0), 1.1011);
    EXPECT_DOUBLE_EQ(reader->getBid(0), 1.1011);
    EXPECT_DOUBLE_EQ(reader->getAskClose(0), 1.4010);  // no ask adjustment
    EXPECT_DOUBLE_EQ(reader->getAsk(1), 1.3010);
    EXPECT_DOUBLE_EQ(reader->getLastBarTime(), 41000.25);
    EXPECT_EQ(reader->getLastBarVolume(), 12);
    // Outside the bars: 0.
    EXPECT_EQ(reader->getBidOpen(2), 0.0);
    EXPECT_EQ(reader->getVolume(-1), 0);

    // An unknown instrument gives unadjusted prices; an empty reply the last-bar values alone.
    auto plain = RefPtr<IZelMarketDataSnapshotResponseReader>::adopt(
        factory.createMarketDataSnapshotReader(history(newestFirst, "XXX", static_cast<EPeriod>(1)).get()));
    EXPECT_TRUE(plain->isBar());
    EXPECT_DOUBLE_EQ(plain->getBidClose(0), 1.1010);
    auto empty = RefPtr<IZelMarketDataSnapshotResponseReader>::adopt(
        factory.createMarketDataSnapshotReader(history("", "EUR/USD", PeriodTick).get()));
    EXPECT_EQ(empty->size(), 0);
    EXPECT_EQ(empty->getLastBarVolume(), 12);
    // Only a price-history response has bars.
    EXPECT_EQ(factory.createMarketDataSnapshotReader(response(MarketDataResponse, newestFirst).get()), nullptr);

    // Without the factory: reversing no bars or a single one must do no harm, and the adjustment
    // counts once, 1.2 + 0.0002.
    MarketDataSnapshotResponseReader alone(0.0002, 0, PeriodTick);
    alone.reverse();
    auto bar = std::make_unique<MarketRate>();
    bar->BidClose = 1.2;
    alone.add(std::move(bar));
    alone.reverse();
    EXPECT_DOUBLE_EQ(alone.getBid(0), 1.2002);
}

}  // namespace
