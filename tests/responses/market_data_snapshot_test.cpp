/*
 * Checks how market data snapshot messages become CMarketDataSnapshot objects and how those
 * objects are written back as messages or text. The helpers build a message from entry fillers.
 * The tests then read it through CFixObjectFactory or by calling fill directly, and look at the
 * prices, the moment and the quote fields that result. The timing interval decides which entry
 * types count, so the same entries can succeed as a tick and be refused as a bar. The date
 * conversions that carry the moments are tested first, on their own. One test changes the
 * process-wide numeric locale and has to put it back before it ends.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "kwire/IFixDefs.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/MarketDataSnapshot.h"
#include "session/base/RefPtr.h"
#include "tests/fix/WireSession.h"
#include "tests/responses/Messages.h"
#include "tests/support/DecimalCommaLocale.h"
#include "vexo/date.h"

namespace {

using msgs::Texts;

// Expected moments are computed with vexo::date rather than typed in as numbers. A serial counts
// days from 30 December 1899 with the time as a fraction: 5 March 2021 is 44260, and 07:08:09 adds
// 25689 / 86400, about 0.2973. The time defaults to midnight, which gives a whole number.
double serial(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    return vexo::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                      static_cast<unsigned short>(day), static_cast<unsigned short>(hour),
                      static_cast<unsigned short>(minute), static_cast<unsigned short>(second))
        .getSerial();
}

TEST(WireDates, DateAndTimeTextsBecomeOleDates) {
    // The date is read by position, as four, two and two characters, and the time as two-digit
    // fields with a separator between them. Missing time fields count as zero, but a missing month
    // or day makes the whole result 0.0. That failure value is also the serial of 30 December
    // 1899, so a caller can't tell the two apart.
    const struct {
        const char* date;
        const char* time;
        double expected;
    } cases[] = {
        {"20210305", "07:08:09", serial(2021, 3, 5, 7, 8, 9)},
        {"20210305", nullptr, serial(2021, 3, 5)},
        {nullptr, "07:08:09", 0.0},
        {"20211305", "07:08:09", 0.0},  // month 13
        {"20210305", "24:00:00", 0.0},  // hour 24
        {"20210230", "00:00:00", 0.0},  // no 30 February
        {"2021 3 5", " 7: 8: 9", serial(2021, 3, 5, 7, 8, 9)},  // blanks for leading zeros
        {"20210305", "07", serial(2021, 3, 5, 7)},             // fields past the end read as 0
        {"20210305", "07:08", serial(2021, 3, 5, 7, 8)},
        {"202103", "07:08:09", 0.0},                           // no day
        {"2021", nullptr, 0.0},
        {"", "", 0.0},
        {"2021-3-5", nullptr, 0.0},                            // "-3" is month 65533
        {"20210305XYZ", "07:08:09junk", serial(2021, 3, 5, 7, 8, 9)},
    };
    for (const auto& c : cases) {
        // The comparison allows only a few units in the last place, far less than one second,
        // which is about 0.0000116 of a day. A time wrong by a second therefore still fails.
        EXPECT_DOUBLE_EQ(VRAXdate2Ole(c.date, c.time), c.expected)
            << (c.date ? c.date : "null") << " " << (c.time ? c.time : "null");
    }
}

TEST(WireDates, OleDatesBecomeTheDateTimeTextAndBack) {
    const struct {
        double serial;
        const char* text;
    } cases[] = {
        {serial(2021, 3, 5, 7, 8, 9), "20210305-07:08:09"},
        {serial(2000, 12, 31, 23, 59, 59), "20001231-23:59:59"},
        {serial(987, 1, 2, 3, 4, 5), " 9870102-03:04:05"},  // the year is padded with blanks
        {0.0, "18991230-00:00:00"},
    };
    for (const auto& c : cases) {
        const std::string text = OleDate2VRAX(c.serial);
        EXPECT_EQ(text, c.text);
        // The same buffer serves as both arguments. The date part stops after eight characters and
        // ignores the rest, and offset 9 skips those eight and the hyphen to reach the time. Year
        // 987 survives the round trip because a blank is read like a leading zero.
        EXPECT_DOUBLE_EQ(VRAXdate2Ole(text.c_str(), text.c_str() + 9), c.serial) << text;
    }
    std::string date, time;
    // The variant with two output strings pads the year with a zero where the joined text uses a
    // blank, so the two forms can't be compared character by character for years below 1000.
    OleDate2VRAXFields(serial(987, 1, 2, 3, 4, 5), date, time);
    EXPECT_EQ(date, "09870102");
    EXPECT_EQ(time, "03:04:05");
}

// One entry of a snapshot: its type, price and the texts given.
msgs::Fill entry(const char* type, double price, Texts texts = {}) {
    // The returned filler runs later, when the list is built, so it holds its own copy of the
    // inner filler. The type is kept as a bare pointer and has to outlive the filler, which string
    // constants do. A null type leaves the type field out, while the price is set even when it is
    // zero.
    const msgs::Fill fields = msgs::texts(texts);
    return [type, price, fields](IFieldGroup& group) {
        if (type) {
            group.setString(IFixDefs::FLDTAG_MDENTRYTYPE, type);
        }
        group.setDouble(IFixDefs::FLDTAG_MDENTRYPX, price);
        fields(group);
    };
}

// Tests pick these pairs by index, [0] for the date and [1] for the time, so their order matters.
const Texts kMoment = {{IFixDefs::FLDTAG_MDENTRYDATE, "20210305"}, {IFixDefs::FLDTAG_MDENTRYTIME, "07:08:09"}};

// The interval is the number of an EPeriod: 0 is a tick, 1 a one-minute bar, 5 an hour bar. With
// withList false the entry list is absent, which is a different case from a list that is present
// but empty. The request id, symbol, symbol id 1 and flag 2 are fixed, and tests compare against
// them.
kwire::OwnedMessage snapshotMessage(int interval, std::initializer_list<msgs::Fill> entries, bool withList = true) {
    auto message = msgs::message(IFixDefs::MSGTYPE_MARKETDATASNAPSHOTFULLREFRESH,
                                 {{IFixDefs::FLDTAG_MDREQID, "MD-7"}, {IFixDefs::FLDTAG_SYMBOL, "EUR/USD"}});
    message->setLong(IFixDefs::FLDTAG_VRAXTIMINGINTERVAL, interval);
    message->setLong(IFixDefs::FLDTAG_VRAXSYMID, 1);
    message->setInt(IFixDefs::FLDTAG_VRAXCONTINUOUSFLAG, 2);
    if (withList) {
        msgs::attachList(*message, IFixDefs::FLDTAG_NOMDENTRIES, entries);
    }
    return message;
}

using Snapshots = WireSession;

TEST_F(Snapshots, ATickKeepsItsBidAndAskInTheClosePricesWithTheirQuoteFields) {
    // The entries are ordered to show what overwrites what. The bar-only BidClose of 9.0 follows
    // the bid and must not replace 1.2345, and its earlier time must not replace the ask's. The
    // last entry has no type, so its 5.0 goes nowhere, yet its session id still replaces TS1.
    auto message = snapshotMessage(0, {
        entry(IFixDefs::MDENTRYTYPE_BID, 1.2345,
              {kMoment.begin()[0], kMoment.begin()[1], {IFixDefs::FLDTAG_QUOTEENTRYID, "Q-B"},
               {IFixDefs::FLDTAG_QUOTECONDITION, "A"}, {IFixDefs::FLDTAG_QUOTETYPE, "1"},
               {IFixDefs::FLDTAG_EXPIREDATE, "20210305"}, {IFixDefs::FLDTAG_EXPIRETIME, "07:09:00"},
               {IFixDefs::FLDTAG_TRADINGSESSIONID, "TS1"}, {IFixDefs::FLDTAG_TRADINGSESSIONSUBID, ""}}),
        entry(IFixDefs::MDENTRYTYPE_ASK, 1.2347,
              {kMoment.begin()[0], {IFixDefs::FLDTAG_MDENTRYTIME, "07:08:10"}, {IFixDefs::FLDTAG_QUOTEENTRYID, "Q-A"},
               {IFixDefs::FLDTAG_EXPIREDATE, "20210305"}, {IFixDefs::FLDTAG_TRADINGSESSIONSUBID, "S1"}}),
        entry(IFixDefs::MDENTRYTYPE_BIDCLOSE, 9.0, kMoment),  // no tick type
        entry(IFixDefs::MDENTRYTYPE_LOW, 1.2001),
        entry(IFixDefs::MDENTRYTYPE_HIGH, 1.2999),
        entry(nullptr, 5.0, {{IFixDefs::FLDTAG_TRADINGSESSIONID, "no type"}}),
    });
    auto snapshot = RefPtr<CMarketDataSnapshot>::share(
        dynamic_cast<CMarketDataSnapshot*>(CFixObjectFactory::toObject(message.get())));
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->getKind(), KindMarketDataSnapshot);
    EXPECT_STREQ(snapshot->getMDReqID(), "MD-7");
    EXPECT_STREQ(snapshot->getInstrument(), "EUR/USD");
    EXPECT_EQ(snapshot->getVRAXSymID(), 1);
    EXPECT_EQ(snapshot->getContinuosFlag(), 2);
    // In a tick the Bid and Ask entries land in the close prices and the open prices stay at zero.
    // The writing side starts from the open prices, which matters when a received tick is written
    // again.
    EXPECT_DOUBLE_EQ(snapshot->getBidClose(), 1.2345);
    EXPECT_DOUBLE_EQ(snapshot->getAskClose(), 1.2347);
    EXPECT_DOUBLE_EQ(snapshot->getBidOpen(), 0.0);
    EXPECT_DOUBLE_EQ(snapshot->getAskOpen(), 0.0);
    EXPECT_DOUBLE_EQ(snapshot->getLow(), 1.2001);
    EXPECT_DOUBLE_EQ(snapshot->getHigh(), 1.2999);
    // The low and high come later but have no date or time, so they leave the moment alone. The
    // refused BidClose entry had one and is ignored as well.
    EXPECT_DOUBLE_EQ(snapshot->getDateTime(), serial(2021, 3, 5, 7, 8, 10));  // the last priced entry's moment
    // The general quote id follows the last accepted entry that has one: Q-B first, then Q-A. The
    // bid and ask ids are stored separately and keep their own values.
    EXPECT_STREQ(snapshot->getQuoteID(), "Q-A");
    EXPECT_STREQ(snapshot->getBidID(), "Q-B");
    EXPECT_STREQ(snapshot->getBidQuoteCondition(), "A");
    EXPECT_EQ(snapshot->getBidQuoteType(), 1);
    EXPECT_DOUBLE_EQ(snapshot->getBidExpireDateTime(), serial(2021, 3, 5, 7, 9, 0));
    EXPECT_STREQ(snapshot->getAskID(), "Q-A");
    EXPECT_STREQ(snapshot->getAskQuoteCondition(), "");
    EXPECT_EQ(snapshot->getAskQuoteType(), -1);            // no quote type
    EXPECT_DOUBLE_EQ(snapshot->getAskExpireDateTime(), 0.0);  // a date without a time
    EXPECT_STREQ(snapshot->getTradingSessionID(), "no type");
    // The bid's sub id is empty and the ask's is S1. Entries after the ask that lack the field do
    // not clear it.
    EXPECT_STREQ(snapshot->getTradingSessionSubID(), "S1");
    EXPECT_TRUE(snapshot->isComplete());

    // The same entries in a one-minute bar are passed over.
    auto bar = snapshotMessage(1, {entry(IFixDefs::MDENTRYTYPE_BID, 1.2345, kMoment),
                                   entry(IFixDefs::MDENTRYTYPE_ASK, 1.2347, kMoment)});
    EXPECT_EQ(CFixObjectFactory::toObject(bar.get()), nullptr);
    CMarketDataSnapshot direct;
    // The factory's null hides what was read, so the message is also filled into a local object to
    // show that neither a price nor a moment was taken.
    EXPECT_FALSE(direct.fill(bar.get()));
    EXPECT_DOUBLE_EQ(direct.getBidClose(), 0.0);
    EXPECT_DOUBLE_EQ(direct.getDateTime(), 0.0);
}

TEST_F(Snapshots, AZeroPriceSetsNoPriceButABidStillTakesItsQuoteFields) {
    // Price, moment and general quote id are taken together and need a nonzero price. The bid's
    // own id, condition, type and expiry are read apart from them, so this entry leaves its quote
    // data behind although the fill as a whole fails.
    auto message = snapshotMessage(0, {
        entry(IFixDefs::MDENTRYTYPE_BID, 0.0,
              {kMoment.begin()[0], kMoment.begin()[1], {IFixDefs::FLDTAG_QUOTEENTRYID, "Q-0"},
               {IFixDefs::FLDTAG_QUOTECONDITION, "I"}, {IFixDefs::FLDTAG_QUOTETYPE, "0"},
               {IFixDefs::FLDTAG_EXPIREDATE, "20210306"}, {IFixDefs::FLDTAG_EXPIRETIME, "00:00:00"}}),
    });
    CMarketDataSnapshot snapshot;
    EXPECT_FALSE(snapshot.fill(message.get()));  // no price, no moment
    EXPECT_DOUBLE_EQ(snapshot.getBidClose(), 0.0);
    EXPECT_DOUBLE_EQ(snapshot.getDateTime(), 0.0);
    EXPECT_STREQ(snapshot.getQuoteID(), "");
    EXPECT_STREQ(snapshot.getBidID(), "Q-0");
    EXPECT_STREQ(snapshot.getBidQuoteCondition(), "I");
    // A quote type of 0 is a real value and must stay distinct from -1, which stands for no type.
    EXPECT_EQ(snapshot.getBidQuoteType(), 0);
    EXPECT_DOUBLE_EQ(snapshot.getBidExpireDateTime(), serial(2021, 3, 6));
}

TEST_F(Snapshots, ABarIsValidWithAFullSetOfAskOrBidPrices) {
    // A bar needs open, close, high and low from one side, plus a moment. Three from each side
    // makes six prices but completes neither side. One entry with a date and time is enough,
    // because entries without them do not erase it. The entry lists live as long as the array
    // since they are initialized in place; copying one elsewhere would not copy its elements.
    const struct {
        const char* what;
        std::initializer_list<msgs::Fill> entries;
        bool valid;
    } cases[] = {
        {"four ask prices",
         {entry(IFixDefs::MDENTRYTYPE_ASKOPEN, 1.1, kMoment), entry(IFixDefs::MDENTRYTYPE_ASKCLOSE, 1.2),
          entry(IFixDefs::MDENTRYTYPE_ASKHIGH, 1.3), entry(IFixDefs::MDENTRYTYPE_ASKLOW, 1.0)},
         true},
        {"four bid prices",
         {entry(IFixDefs::MDENTRYTYPE_BIDOPEN, 1.1, kMoment), entry(IFixDefs::MDENTRYTYPE_BIDCLOSE, 1.2),
          entry(IFixDefs::MDENTRYTYPE_BIDHIGH, 1.3), entry(IFixDefs::MDENTRYTYPE_BIDLOW, 1.0)},
         true},
        {"three of each",
         {entry(IFixDefs::MDENTRYTYPE_ASKOPEN, 1.1, kMoment), entry(IFixDefs::MDENTRYTYPE_ASKCLOSE, 1.2),
          entry(IFixDefs::MDENTRYTYPE_ASKHIGH, 1.3), entry(IFixDefs::MDENTRYTYPE_BIDOPEN, 1.1),
          entry(IFixDefs::MDENTRYTYPE_BIDCLOSE, 1.2), entry(IFixDefs::MDENTRYTYPE_BIDLOW, 1.0)},
         false},
        {"four ask prices without a moment",
         {entry(IFixDefs::MDENTRYTYPE_ASKOPEN, 1.1), entry(IFixDefs::MDENTRYTYPE_ASKCLOSE, 1.2),
          entry(IFixDefs::MDENTRYTYPE_ASKHIGH, 1.3), entry(IFixDefs::MDENTRYTYPE_ASKLOW, 1.0)},
         false},
        {"tick types in a bar", {entry(IFixDefs::MDENTRYTYPE_BID, 1.1, kMoment), entry(IFixDefs::MDENTRYTYPE_LOW, 1.0)},
         false},
        {"an empty entry list", {}, false},
    };
    for (const auto& c : cases) {
        auto message = snapshotMessage(5, c.entries);
        // A new snapshot for each case keeps prices from an earlier case from completing a later
        // one.
        CMarketDataSnapshot snapshot;
        EXPECT_EQ(snapshot.fill(message.get()), c.valid) << c.what;
        EXPECT_EQ(snapshot.isValid(), c.valid) << c.what;
    }
    auto withoutList = snapshotMessage(5, {}, false);
    CMarketDataSnapshot snapshot;
    EXPECT_FALSE(snapshot.fill(withoutList.get()));
    EXPECT_FALSE(snapshot.fill(nullptr));

    // Without an instrument nothing is valid.
    snapshot.setTimingInterval(PeriodTick);
    snapshot.setDateTime(serial(2021, 3, 5));
    snapshot.setBidClose(1.1);
    EXPECT_FALSE(snapshot.isValid());
    snapshot.setInstrument("EUR/USD");
    // For a tick, one bid close with a moment and an instrument is enough, with no ask price at
    // all.
    EXPECT_TRUE(snapshot.isValid());
}

TEST_F(Snapshots, EntriesGoToTheFieldsTheirTypeNamesForTheInterval) {
    CMarketDataSnapshot snapshot;
    EXPECT_FALSE(snapshot.updateEntry(nullptr, 1.0, nullptr, nullptr, nullptr, nullptr));
    // A zero price and a type that doesn't fit the interval are both refused before the moment is
    // stored, although these calls pass a complete date and time. A new snapshot counts as a tick,
    // which is why AskClose doesn't fit.
    EXPECT_FALSE(snapshot.updateEntry(IFixDefs::MDENTRYTYPE_BID, 0.0, "20210305", "07:08:09", "Q", nullptr));
    EXPECT_FALSE(snapshot.updateEntry(IFixDefs::MDENTRYTYPE_ASKCLOSE, 1.0, "20210305", "07:08:09", "Q", nullptr));
    EXPECT_DOUBLE_EQ(snapshot.getDateTime(), 0.0);
    // BidHigh is accepted in a tick, unlike AskClose above. Acceptance is also separate from the
    // moment: the price and quote id are kept although the missing time leaves the moment at zero.
    EXPECT_TRUE(snapshot.updateEntry(IFixDefs::MDENTRYTYPE_BIDHIGH, 1.5, "20210305", nullptr, "Q-1", nullptr));
    EXPECT_DOUBLE_EQ(snapshot.getBidHigh(), 1.5);
    EXPECT_DOUBLE_EQ(snapshot.getDateTime(), 0.0);  // a date needs its time
    EXPECT_STREQ(snapshot.getQuoteID(), "Q-1");
    EXPECT_TRUE(snapshot.updateEntry(IFixDefs::MDENTRYTYPE_ASK, 1.6, "20210305", "07:08:09", "", nullptr));
    EXPECT_STREQ(snapshot.getQuoteID(), "Q-1");  // an empty id keeps the last
    EXPECT_DOUBLE_EQ(snapshot.getDateTime(), serial(2021, 3, 5, 7, 8, 9));

    // Changing the interval changes which types are accepted from then on: Low is now refused and
    // AskClose goes through. AskClose already held 1.6 from the tick's Ask entry, so reading 1.7
    // shows it was replaced.
    snapshot.setTimingInterval(PeriodWeek);
    EXPECT_FALSE(snapshot.updateEntry(IFixDefs::MDENTRYTYPE_LOW, 1.0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(snapshot.updateEntry(IFixDefs::MDENTRYTYPE_ASKCLOSE, 1.7, nullptr, nullptr, nullptr, nullptr));
    EXPECT_DOUBLE_EQ(snapshot.getAskClose(), 1.7);

    // Until a low or high is set directly, the getters answer with the bid's. A direct value then
    // takes precedence, here 1.05 over 1.1 and 1.45 over 1.4.
    CMarketDataSnapshot lows;
    lows.setBidLow(1.1);
    lows.setBidHigh(1.4);
    EXPECT_DOUBLE_EQ(lows.getLow(), 1.1);
    EXPECT_DOUBLE_EQ(lows.getHigh(), 1.4);
    lows.setLow(1.05);
    lows.setHigh(1.45);
    EXPECT_DOUBLE_EQ(lows.getLow(), 1.05);
    EXPECT_DOUBLE_EQ(lows.getHigh(), 1.45);
}

TEST_F(Snapshots, EveryIntervalHasItsText) {
    // The named periods run from -1 to 9, so a lookup by position has to allow for the negative
    // one. The values -2 and 10 sit just outside each end and must give an empty text, as must one
    // far beyond the range.
    const struct {
        int interval;
        const char* text;
    } cases[] = {{-1, "custom period"}, {0, "tick"},       {1, "1 minute"}, {2, "5 minutes"}, {3, "15 minutes"},
                 {4, "30 minutes"},     {5, "1 hour"},     {6, "1 day"},    {7, "1 week"},    {8, "1 month"},
                 {9, "1 year"},         {10, ""},          {-2, ""},        {1 << 30, ""}};
    for (const auto& c : cases) {
        CMarketDataSnapshot snapshot;
        snapshot.setTimingInterval(static_cast<EPeriod>(c.interval));
        EXPECT_EQ(snapshot.getIntervalString(), c.text) << c.interval;
    }
}

TEST_F(Snapshots, ABarIsWrittenWithFourDecimalsWhateverTheLocale) {
    CMarketDataSnapshot snapshot;
    snapshot.setMDReqID("MD-8");
    snapshot.setInstrument("EUR/USD");
    snapshot.setTimingInterval(PeriodHour);
    snapshot.setVRAXSymID(-3);
    snapshot.setDateTime(serial(2021, 3, 5, 7, 8, 9));
    snapshot.setQuoteID("Q-9");
    snapshot.setBidOpen(1.1);
    // Rounding to four decimals goes both ways in this test: 1.23456 becomes 1.2346, while 0.99994
    // becomes 0.9999 and not 1.0000.
    snapshot.setBidClose(1.23456);
    snapshot.setBidHigh(2);
    snapshot.setBidLow(0.99994);
    snapshot.setAskClose(7.0);  // no ask open: no ask entries
    // The moment and quote id go into the first entry alone, which is enough when the bar is read
    // back. Prices are written as text, so the decimal separator is part of the result.
    const std::string expected =
        "message MarketDataSnapshotFullRefresh\n"
        "  MsgType = text \"MarketDataSnapshotFullRefresh\"\n"
        "  MDReqID = text \"MD-8\"\n"
        "  Symbol = text \"EUR/USD\"\n"
        "  VraxTimingInterval = int 5\n"
        "  VraxContinuousFlag = int 0\n"
        "  VraxSymID = int -3\n"
        "  NoMDEntries = list [4]\n"
        "    [0] group\n"
        "      MDEntryType = text \"BidOpen\"\n"
        "      MDEntryPx = text \"1.1000\"\n"
        "      MDEntryDate = text \"20210305\"\n"
        "      MDEntryTime = text \"07:08:09\"\n"
        "      QuoteEntryID = text \"Q-9\"\n"
        "    [1] group\n"
        "      MDEntryType = text \"BidClose\"\n"
        "      MDEntryPx = text \"1.2346\"\n"
        "    [2] group\n"
        "      MDEntryType = text \"BidHigh\"\n"
        "      MDEntryPx = text \"2.0000\"\n"
        "    [3] group\n"
        "      MDEntryType = text \"BidLow\"\n"
        "      MDEntryPx = text \"0.9999\"\n";
    EXPECT_EQ(dumpAndFree(snapshot.toMessage(session())), expected);

    // The name is copied into a string because a later setlocale call may overwrite the buffer its
    // pointer refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    // When no locale with a decimal comma can be set, the second comparison is skipped and the
    // test still passes.
    if (useDecimalCommaLocale()) {
        EXPECT_EQ(dumpAndFree(snapshot.toMessage(session())), expected);
    }
    // The locale belongs to the whole process, so it is restored for later tests. The check above
    // is an EXPECT for that reason: an ASSERT would return before this line on failure.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(snapshot.toMessage(nullptr), nullptr);
}

TEST_F(Snapshots, TicksAreWrittenFromTheirOpenPricesSoAReceivedTickWritesNoEntries) {
    CMarketDataSnapshot written;
    written.setInstrument("EUR/USD");
    // The ask is set first, yet the bid is written first, so the order comes from the writer. With
    // no moment or quote id those fields are left out, whereas an empty request id is still
    // written as empty text.
    written.setAskOpen(1.2347);
    written.setBidOpen(1.2345);
    EXPECT_EQ(dumpAndFree(written.toMessage(session())),
              "message MarketDataSnapshotFullRefresh\n"
              "  MsgType = text \"MarketDataSnapshotFullRefresh\"\n"
              "  MDReqID = text \"\"\n"
              "  Symbol = text \"EUR/USD\"\n"
              "  VraxTimingInterval = int 0\n"
              "  VraxContinuousFlag = int 0\n"
              "  VraxSymID = int 0\n"
              "  NoMDEntries = list [2]\n"
              "    [0] group\n"
              "      MDEntryType = text \"Bid\"\n"
              "      MDEntryPx = text \"1.2345\"\n"
              "    [1] group\n"
              "      MDEntryType = text \"Ask\"\n"
              "      MDEntryPx = text \"1.2347\"\n");

    // Receiving stores 1.2345 and 1.2347 as closes and leaves both opens at zero, so the rewritten
    // message has an entry list with nothing in it.
    auto message = snapshotMessage(0, {entry(IFixDefs::MDENTRYTYPE_BID, 1.2345, kMoment),
                                       entry(IFixDefs::MDENTRYTYPE_ASK, 1.2347, kMoment)});
    CMarketDataSnapshot received;
    ASSERT_TRUE(received.fill(message.get()));
    kwire::OwnedMessage rewritten(received.toMessage(session()));
    ASSERT_NE(rewritten, nullptr);
    IFieldGroupList* entries = rewritten->getGroupList(IFixDefs::FLDTAG_NOMDENTRIES);
    ASSERT_NE(entries, nullptr);
    EXPECT_EQ(entries->size(), 0u);
}

TEST_F(Snapshots, TheTextFormNamesEveryField) {
    auto message = snapshotMessage(0, {
        entry(IFixDefs::MDENTRYTYPE_BID, 1.2345,
              {kMoment.begin()[0], kMoment.begin()[1], {IFixDefs::FLDTAG_QUOTEENTRYID, "Q-B"},
               {IFixDefs::FLDTAG_QUOTECONDITION, "A"}, {IFixDefs::FLDTAG_QUOTETYPE, "1"}}),
        entry(IFixDefs::MDENTRYTYPE_ASK, 1000000.0, {{IFixDefs::FLDTAG_QUOTEENTRYID, "Q-A"}}),
    });
    CMarketDataSnapshot snapshot;
    ASSERT_TRUE(snapshot.fill(message.get()));
    snapshot.setBidLow(1.1);
    // Numbers appear with six significant digits, so 1000000 shows as 1e+06, and the date has the
    // month first. The low of 1.1 comes from the bid low set just above. The session id is the
    // default, as no entry gave one.
    EXPECT_EQ(snapshot.toString(),
              "MarketDataSnapshot{mQuoteID='Q-A',mInstrument={EUR/USD,1}, mDateTime=03/05/2021 07:08:09, "
              "mAskLow=0, mAskHigh=0, mAskOpen=0, mAskClose=1e+06, mBidLow=1.1, mBidHigh=0, mBidOpen=0, "
              "mBidClose=1.2345, mLow=1.1, mHigh=0, mInterval=tick, mComplete=1, mMDReqID='MD-7', "
              "mTradingSessionID='VRAX', mTradingSessionSubID='', mContinuousFlag=2, mBidId='Q-B', "
              "mBidQuoteCondition='A', mBidQuoteType=1, mBidExpireDateTime=0, mAskId='Q-A', "
              "mAskQuoteCondition='', mAskQuoteType=-1, mAskExpireDateTime=0}");
}

TEST_F(Snapshots, TextSettersFollowTheirNullRules) {
    CMarketDataSnapshot snapshot;
    snapshot.setBidID("B");
    snapshot.setAskID("A");
    snapshot.setBidQuoteCondition("BC");
    snapshot.setAskQuoteCondition("AC");
    snapshot.setInstrument("I");
    snapshot.setMDReqID("M");
    snapshot.setTradingSessionID("T");
    snapshot.setTradingSessionSubID("S");
    // One loop can cover these setters because they share a signature. For the bid and ask ids and
    // conditions null means no change; for the others it clears the text.
    for (auto set : {&CMarketDataSnapshot::setBidID, &CMarketDataSnapshot::setAskID,
                     &CMarketDataSnapshot::setBidQuoteCondition, &CMarketDataSnapshot::setAskQuoteCondition,
                     &CMarketDataSnapshot::setInstrument, &CMarketDataSnapshot::setMDReqID,
                     &CMarketDataSnapshot::setTradingSessionID, &CMarketDataSnapshot::setTradingSessionSubID,
                     &CMarketDataSnapshot::setQuoteID}) {
        (snapshot.*set)(nullptr);
    }
    EXPECT_STREQ(snapshot.getBidID(), "B");
    EXPECT_STREQ(snapshot.getAskID(), "A");
    EXPECT_STREQ(snapshot.getBidQuoteCondition(), "BC");
    EXPECT_STREQ(snapshot.getAskQuoteCondition(), "AC");
    EXPECT_STREQ(snapshot.getInstrument(), "");
    EXPECT_STREQ(snapshot.getMDReqID(), "");
    EXPECT_STREQ(snapshot.getTradingSessionID(), "");
    EXPECT_STREQ(snapshot.getTradingSessionSubID(), "");
    EXPECT_STREQ(snapshot.getQuoteID(), "");
    snapshot.reset();
    // Resetting brings the session id back to its default, while the null above had emptied it. A
    // cleared text and a reset one are therefore different states for this field.
    EXPECT_STREQ(snapshot.getTradingSessionID(), "VRAX");
    EXPECT_STREQ(snapshot.getBidID(), "");
    EXPECT_EQ(snapshot.getBidQuoteType(), -1);
}

}  // namespace
