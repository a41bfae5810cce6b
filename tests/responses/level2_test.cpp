/*
 * These tests feed hand-built level-2 snapshots through the object factory and compare the
 * resulting tree of blocks, quotes, ladders and entries with what was put in. Time conversion is
 * checked first on its own, because the later tests use it for their expected values. The
 * remaining tests cover arrival times for quotes that lack a usable one, the difference between an
 * empty and an absent block list, and the text form. Messages are nested through fills: attachList
 * runs each fill at once, and a fill may attach further lists to its own group.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <string>

#include "kwire/IFixDefs.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/Level2MarketDataSnapshot.h"
#include "session/base/RefPtr.h"
#include "tests/fix/WireSession.h"
#include "tests/responses/Messages.h"
#include "vexo/date.h"

namespace {

using Snapshot = CLevel2MarketDataSnapshot;

// 2021-03-05 07:08:09 UTC.
constexpr double kUnixTime = 1614928089.0;
// The expected date is built from calendar fields, not from kUnixTime, so it checks the conversion
// independently.
const double kSerial = vexo::date(2021, 3, 5, 7, 8, 9).getSerial();

// The accepted range runs from 1 second to 253402300799, the last second of the year 9999; one
// second more already gives 0. Fractions are cut, not rounded, so 0.9 s past the moment yields the
// same date, and 0.5 falls to 0. Infinity, NaN and 1e300 must also come back as 0.
TEST(Level2Times, ServerSecondsBecomeWholeSecondUtcDates) {
    const struct {
        const char* what;
        double seconds;
        double expected;
    } cases[] = {
        {"a moment", kUnixTime, kSerial},
        {"a fraction is cut", kUnixTime + 0.9, kSerial},
        {"the first second", 1.0, vexo::date(1970, 1, 1, 0, 0, 1).getSerial()},
        {"the last second", 253402300799.0, vexo::date(9999, 12, 31, 23, 59, 59).getSerial()},
        {"below one second", 0.5, 0.0},
        {"zero", 0.0, 0.0},
        {"negative", -86400.0, 0.0},
        {"past the year 9999", 253402300800.0, 0.0},
        {"far beyond time_t", 1e300, 0.0},
        {"infinite", std::numeric_limits<double>::infinity(), 0.0},
        {"not a number", std::nan(""), 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(Snapshot::convertMDDateTime(c.seconds), c.expected) << c.what;
    }
}

// A level-2 entry of a ladder.
msgs::Fill entry(const char* type, double rate, double amount, const char* condition = nullptr) {
    // The capture copies the pointers, not the characters behind them, so type and condition must
    // outlive the fill. Literals and the IFixDefs constants do.
    return [=](IFieldGroup& group) {
        // A null type leaves the field out altogether, which is how the tests make an untyped
        // entry.
        if (type) {
            group.setString(IFixDefs::FLDTAG_MDENTRYTYPE, type);
        }
        group.setDouble(IFixDefs::FLDTAG_MDENTRYPX, rate);
        group.setDouble(IFixDefs::FLDTAG_VRAXMDENTRYAMOUNT, amount);
        if (condition) {
            group.setString(IFixDefs::FLDTAG_QUOTECONDITION, condition);
        }
    };
}

// The cast gives null both when the factory makes no object and when it makes one of another type,
// so callers check the result before using it.
RefPtr<Snapshot> snapshotOf(const IMessage* message) {
    return RefPtr<Snapshot>::share(dynamic_cast<Snapshot*>(CFixObjectFactory::toObject(nullptr, message)));
}

using Level2 = WireSession;

// One message carries the full and the sparse case at each level: a filled and an empty block, a
// quote by symbol and one by number, a ladder with entries and one without. Missing parts must
// read as empty strings, zeros or empty lists, and must not shift their neighbours.
TEST_F(Level2, TheTreeOfBlocksQuotesLaddersAndEntriesIsReadInOrder) {
    auto message = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT);
    msgs::attachList(*message, IFixDefs::FLDTAG_NOMDENTRIES, {
        [](IFieldGroup& block) {
            block.setString(IFixDefs::FLDTAG_VRAXMDORIGINATOR, "LP1");
            block.setString(IFixDefs::FLDTAG_MDREQID, "seq-41");
            msgs::attachList(block, IFixDefs::FLDTAG_VRAXMDQUOTES, {
                [](IFieldGroup& quote) {  // by symbol: the number is not kept
                    quote.setString(IFixDefs::FLDTAG_SYMBOL, "EUR/USD");
                    quote.setInt(IFixDefs::FLDTAG_VRAXSYMID, 1);
                    quote.setString(IFixDefs::FLDTAG_QUOTEENTRYID, "QE-1");
                    // The quarter second has to disappear, so the quote's time is compared with
                    // kSerial itself. The expiry 60 seconds later becomes 07:09:09.
                    quote.setDouble(IFixDefs::FLDTAG_VRAXMDQUOTEDATETIME, kUnixTime + 0.25);
                    quote.setDouble(IFixDefs::FLDTAG_VRAXMDQUOTEEXPIREDATETIME, kUnixTime + 60);
                    // The volume is sent as a long here and as a double in the second quote; both
                    // have to arrive as an int.
                    quote.setLong(IFixDefs::MDENTRYTYPE_VOLUME, 250);
                    msgs::attachList(quote, IFixDefs::FLDTAG_VRAXMDPRICELADDERS, {
                        [](IFieldGroup& ladder) {
                            ladder.setString(IFixDefs::FLDTAG_VRAXMDLADDERID, "L-1");
                            msgs::attachList(ladder, IFixDefs::FLDTAG_VRAXMDENTRYLIST, {
                                entry(IFixDefs::MDENTRYTYPE_BID, 1.2345, 1e6, "A"),
                                entry(IFixDefs::MDENTRYTYPE_BIDOPEN, 1.1, 5),
                                entry(IFixDefs::MDENTRYTYPE_LOW, 1.2, 0),
                                entry(nullptr, 1.3, 7),
                                entry(IFixDefs::MDENTRYTYPE_HIGH, 1.4, 0),
                                entry(IFixDefs::MDENTRYTYPE_ASK, 1.2347, 2e6),
                            });
                        },
                        [](IFieldGroup&) {},  // no id, no entries
                    });
                },
                [](IFieldGroup& quote) {  // by number, no volume, no expiry
                    quote.setInt(IFixDefs::FLDTAG_VRAXSYMID, 22);
                    quote.setDouble(IFixDefs::FLDTAG_VRAXMDQUOTEDATETIME, kUnixTime);
                    quote.setDouble(IFixDefs::MDENTRYTYPE_VOLUME, 1e12);  // beyond int: kept at its end
                },
            });
        },
        [](IFieldGroup&) {},  // an empty block
    });
    const auto snapshot = snapshotOf(message.get());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->getKind(), KindLevel2MarketDataSnapshot);
    // A snapshot has no outgoing form, so even with a session no message comes back.
    EXPECT_EQ(snapshot->toMessage(session()), nullptr);
    const auto& blocks = snapshot->getMarketDatas();
    ASSERT_EQ(blocks.size(), 2);
    EXPECT_STREQ(blocks.get(0)->getOriginator(), "LP1");
    EXPECT_STREQ(blocks.get(0)->getSequenceNumber(), "seq-41");
    // The empty block is kept as an element of its own, with an empty originator rather than a
    // null one.
    EXPECT_STREQ(blocks.get(1)->getOriginator(), "");
    EXPECT_EQ(blocks.get(1)->getQuotes().size(), 0);

    const auto& quotes = blocks.get(0)->getQuotes();
    ASSERT_EQ(quotes.size(), 2);
    const CMDQuote* bySymbol = quotes.get(0);
    EXPECT_STREQ(bySymbol->getCurrency(), "EUR/USD");
    // Number 1 was sent along with the symbol, yet the symbol wins and the number reads as 0. The
    // second quote shows the reverse: number 22 is kept and the currency is empty.
    EXPECT_EQ(bySymbol->getOfferId(), 0);
    EXPECT_STREQ(bySymbol->getQuoteId(), "QE-1");
    EXPECT_DOUBLE_EQ(bySymbol->getDateTime(), kSerial);
    EXPECT_DOUBLE_EQ(bySymbol->getExpirationDateTime(), vexo::date(2021, 3, 5, 7, 9, 9).getSerial());
    EXPECT_EQ(bySymbol->getVolume(), 250);
    const CMDQuote* byNumber = quotes.get(1);
    EXPECT_STREQ(byNumber->getCurrency(), "");
    EXPECT_EQ(byNumber->getOfferId(), 22);
    EXPECT_STREQ(byNumber->getQuoteId(), "");
    EXPECT_DOUBLE_EQ(byNumber->getExpirationDateTime(), 0.0);
    // 1e12 does not fit an int, so the value stops at the largest one instead of wrapping round.
    EXPECT_EQ(byNumber->getVolume(), 2147483647);
    EXPECT_EQ(byNumber->getPriceLadders().size(), 0);

    const auto& ladders = bySymbol->getPriceLadders();
    ASSERT_EQ(ladders.size(), 2);
    EXPECT_STREQ(ladders.get(0)->getId(), "L-1");
    EXPECT_STREQ(ladders.get(1)->getId(), "");
    EXPECT_EQ(ladders.get(1)->getPriceEntries().size(), 0);
    const auto& entries = ladders.get(0)->getPriceEntries();
    // Six entries were sent; BidOpen and the one without a type are dropped, and the other four
    // keep their order. This has to be an ASSERT because the loop below indexes four entries.
    ASSERT_EQ(entries.size(), 4);  // the bar type and the untyped entry are left out
    const struct {
        int type;
        double rate;
        double amount;
        const char* condition;
    } expected[] = {{CMDPriceEntry::Bid, 1.2345, 1e6, "A"},
                    {CMDPriceEntry::Low, 1.2, 0, ""},
                    {CMDPriceEntry::High, 1.4, 0, ""},
                    {CMDPriceEntry::Ask, 1.2347, 2e6, ""}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entries.get(i)->getEntryType(), expected[i].type) << i;
        EXPECT_DOUBLE_EQ(entries.get(i)->getRate(), expected[i].rate) << i;
        EXPECT_DOUBLE_EQ(entries.get(i)->getAmount(), expected[i].amount) << i;
        EXPECT_STREQ(entries.get(i)->getCondition(), expected[i].condition) << i;
    }
}

// The exact arrival time cannot be known, so the clock is read just before and just after the
// conversion and the quote's time must lie between the two. Only the quote time gets this
// replacement: the expiry, never sent here, stays 0.
TEST_F(Level2, AQuoteWithoutAUsableTimeGetsItsArrivalTime) {
    const struct {
        const char* what;
        bool present;
        double seconds;
    } cases[] = {
        {"absent", false, 0.0},
        {"zero", true, 0.0},
        {"below a second", true, 0.5},
        {"not a number", true, std::nan("")},
        {"past the year 9999", true, 1e18},
    };
    for (const auto& c : cases) {
        auto message = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT);
        msgs::attachList(*message, IFixDefs::FLDTAG_NOMDENTRIES, {[&](IFieldGroup& block) {
            msgs::attachList(block, IFixDefs::FLDTAG_VRAXMDQUOTES, {[&](IFieldGroup& quote) {
                quote.setString(IFixDefs::FLDTAG_SYMBOL, "EUR/USD");
                if (c.present) {
                    // In the absent case the field is not set at all, which is a different path
                    // from sending a zero.
                    quote.setDouble(IFixDefs::FLDTAG_VRAXMDQUOTEDATETIME, c.seconds);
                }
            }});
        }});
        // The bounds go through the same conversion as the quote's time, so they are serial dates
        // in whole seconds. Equality must be allowed, since the three readings often fall in the
        // same second.
        const double before = Snapshot::convertMDDateTime(static_cast<double>(std::time(nullptr)));
        const auto snapshot = snapshotOf(message.get());
        const double after = Snapshot::convertMDDateTime(static_cast<double>(std::time(nullptr)));
        ASSERT_NE(snapshot, nullptr) << c.what;
        const CMDQuote* quote = snapshot->getMarketDatas().get(0)->getQuotes().get(0);
        EXPECT_GE(quote->getDateTime(), before) << c.what;
        EXPECT_LE(quote->getDateTime(), after) << c.what;
        EXPECT_DOUBLE_EQ(quote->getExpirationDateTime(), 0.0) << c.what;
    }
}

// An empty list is a valid snapshot with no blocks and an empty text, while a message lacking the
// list gives no object. Calling fill with null reports false.
TEST_F(Level2, OnlyAMessageWithoutItsBlockListIsRefused) {
    auto empty = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT);
    msgs::attachList(*empty, IFixDefs::FLDTAG_NOMDENTRIES, {});
    const auto snapshot = snapshotOf(empty.get());
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ(snapshot->getMarketDatas().size(), 0);
    EXPECT_EQ(snapshot->toString(), "");

    auto withoutList = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT);
    EXPECT_EQ(snapshotOf(withoutList.get()), nullptr);
    Snapshot direct;
    EXPECT_FALSE(direct.fill(nullptr));
}

// The quote has no time and so takes its arrival time, but the text prints no dates, which keeps
// the expected string fixed.
TEST_F(Level2, TheTextFormHasALinePerBlockQuoteAndLadder) {
    auto message = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT);
    msgs::attachList(*message, IFixDefs::FLDTAG_NOMDENTRIES, {[](IFieldGroup& block) {
        block.setString(IFixDefs::FLDTAG_VRAXMDORIGINATOR, "LP1");
        block.setString(IFixDefs::FLDTAG_MDREQID, "7");
        msgs::attachList(block, IFixDefs::FLDTAG_VRAXMDQUOTES, {[](IFieldGroup& quote) {
            quote.setString(IFixDefs::FLDTAG_SYMBOL, "EUR/USD");
            quote.setString(IFixDefs::FLDTAG_QUOTEENTRYID, "Q1");
            msgs::attachList(quote, IFixDefs::FLDTAG_VRAXMDPRICELADDERS, {
                [](IFieldGroup& ladder) {
                    msgs::attachList(ladder, IFixDefs::FLDTAG_VRAXMDENTRYLIST,
                                     {entry(IFixDefs::MDENTRYTYPE_BID, 1.2345, 1000000.9)});
                },
                [](IFieldGroup& ladder) {
                    msgs::attachList(ladder, IFixDefs::FLDTAG_VRAXMDENTRYLIST,
                                     {entry(IFixDefs::MDENTRYTYPE_ASK, 1.23456789, 1e30, "B"),
                                      entry(IFixDefs::MDENTRYTYPE_HIGH, 1.3, 0)});
                },
            });
        }});
    }});
    const auto snapshot = snapshotOf(message.get());
    ASSERT_NE(snapshot, nullptr);
    // Rates show six significant digits, so 1.23456789 becomes 1.23457. Amounts are cut to whole
    // numbers: 1000000.9 prints as 1000000, and 1e30 stops at the largest 64-bit integer. High
    // prints its rate alone, without amount or condition. Every entry ends in "; ", which leaves a
    // space before the line break.
    EXPECT_EQ(snapshot->toString(),
              "MD: originator = LP1; sequenceNumber = 7\n"
              "--== Quote: currency = EUR/USD; quoteId = Q1\n"
              "     bid = 1.2345 (amount = 1000000; condition = ); \n"
              "     ask = 1.23457 (amount = 9223372036854775807; condition = B); high = 1.3; \n");
}

}  // namespace
