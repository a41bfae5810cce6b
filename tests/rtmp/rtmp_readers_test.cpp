/*
 * Tests the path from RTMP text and level-2 messages to properties, instruments and offer rows.
 * The SAX parsers are driven through RTMPXml::parse and add each element's result as they meet it,
 * so what came before a parse failure stays. Offers also need the instruments table: it supplies
 * the symbol and the price adjustments, and an offer whose id it does not hold gives no row. The
 * RTMPReaders fixture therefore loads the instruments into a TablesManager and gives that manager
 * to the reader factory. The builders entry, quote and level2 nest closures that write field
 * groups, and so compose a snapshot message from the inside out.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwire/IFixDefs.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/Level2MarketDataSnapshot.h"
#include "protocol/rtmp/CommandSAXParser.h"
#include "protocol/rtmp/InstrumentsSAXParser.h"
#include "protocol/rtmp/OffersSAXParser.h"
#include "protocol/rtmp/RTMPProtocolProvider.h"
#include "protocol/rtmp/RTMPResponseReaderFactory.h"
#include "protocol/rtmp/RTMPXml.h"
#include "session/responses/Level2MarketDataSnapshotResponse.h"
#include "session/responses/Response.h"
#include "session/rules/SystemProperties.h"
#include "tables/InstrumentsTable.h"
#include "tables/OfferRowFactory.h"
#include "tables/TablesManager.h"
#include "tests/responses/Messages.h"
#include "tests/rtmp/RTMPTestSupport.h"
#include "velqor2/Rows.h"

// The RTMP XML readers (system configuration, instruments, offers) and the response-reader
// factory, which reads offers refreshes and turns level-2 quotes into offer rows.

namespace {

// Feeds the XML to the parser directly, without the provider's handling of ampersands or its
// permission defaults, so the pairs are exactly what the parser added. Whether the parse succeeded
// is not looked at, which lets the failure cases share this helper.
std::vector<std::string> propertiesOf(const std::string& xml) {
    PropertiesResponseReader reader;
    CommandSAXParser parser(&reader);
    RTMPXml::parse(xml.c_str(), parser);
    return rtmp_test::pairsOf(reader);
}

TEST(CommandSAXParser, PropElementsWithNameAndValueAddTheirPairs) {
    using V = std::vector<std::string>;
    // The element name must be exactly "Prop", while its attribute names match in any case. An
    // empty value still counts as a value and gives "B=", whereas a missing one drops the pair. A
    // Prop that is itself the root element adds its pair like one deeper down.
    const struct {
        const char* what;
        std::string xml;
        V expected;
    } cases[] = {
        {"in order, duplicates kept",
         "<SysConfigMsg><Prop name=\"A\" value=\"1\"/><Prop name=\"B\" value=\"\"/>"
         "<Prop name=\"A\" value=\"2\"/></SysConfigMsg>",
         {"A=1", "B=", "A=2"}},
        {"attribute names in any case", "<R><Prop Name=\"A\" VALUE=\"1\"/></R>", {"A=1"}},
        {"the element name exactly", "<R><prop name=\"A\" value=\"1\"/><PROP name=\"B\" value=\"2\"/>"
                                     "<Props name=\"C\" value=\"3\"/></R>",
         {}},
        {"anywhere in the tree", "<R><X><Y><Prop name=\"A\" value=\"1\"/></Y></X></R>", {"A=1"}},
        {"other attributes ignored",
         "<R><Prop other=\"x\" name=\"A\" value=\"1\" more=\"y\"/></R>", {"A=1"}},
        {"a missing name or value adds nothing",
         "<R><Prop name=\"A\"/><Prop value=\"1\"/><Prop/></R>", {}},
        {"entities decoded", "<R><Prop name=\"A\" value=\"&lt;&quot;&#65;\"/></R>", {"A=<\"A"}},
        {"the root itself is ignored", "<Prop name=\"A\" value=\"1\"/>", {"A=1"}},
        {"a parse failure keeps what came before",
         "<R><Prop name=\"A\" value=\"1\"/><Prop name=\"B\" value=\"x&y\"/></R>", {"A=1"}},
        {"a document type is refused",
         "<!DOCTYPE R [<!ENTITY e \"v\">]><R><Prop name=\"A\" value=\"&e;\"/></R>", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(propertiesOf(c.xml), c.expected) << c.what;
    }
    // Attributes come as a flat list of name and value pointers ended by a null. A list that holds
    // only the null, and no list at all, both mean that nothing is found.
    const char* none[] = {nullptr};
    EXPECT_EQ(CommandSAXParser::findAttribute("name", none), nullptr);
    EXPECT_EQ(CommandSAXParser::findAttribute("name", nullptr), nullptr);
    CommandSAXParser withoutReader(nullptr);
    const char* attributes[] = {"name", "A", "value", "1", nullptr};
    withoutReader.startElement("Prop", attributes);  // nothing to add to, and no crash
}

// Starts from an empty table on each call, so the cases do not see each other's instruments. The
// read is static and needs neither a provider nor a session.
RefPtr<InstrumentsTable> instrumentsOf(const char* xml) {
    auto table = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    RTMPProtocolProvider::readInstrumentsFromMessage(table.get(), xml);
    return table;
}

TEST(InstrumentsSAXParser, PairElementsBecomeInstruments) {
    const auto table = instrumentsOf(rtmp_test::instrumentsXml());
    ASSERT_EQ(table->size(), 2u);
    const auto eurusd = table->find("1");
    ASSERT_NE(eurusd, nullptr);
    EXPECT_EQ(eurusd->Symbol, "EUR/USD");
    EXPECT_EQ(eurusd->ContractCurrency, "USD");
    EXPECT_EQ(eurusd->Digits, 5);
    EXPECT_DOUBLE_EQ(eurusd->PointSize, 0.0001);
    EXPECT_DOUBLE_EQ(eurusd->SellAdj, 0.0001);
    EXPECT_DOUBLE_EQ(eurusd->BuyAdj, 0.0002);
    EXPECT_EQ(eurusd->InstrumentType, 1);
    // The table can be searched by symbol as well as by offer id, and both ways lead to the same
    // record.
    EXPECT_EQ(table->findByInstrument("USD/JPY")->OfferID, "2");
}

// A Pair without an offer id (no VRAXSymId, or an empty one) is left out, and its symbol stays
// free for the instrument that has one.
TEST(InstrumentsSAXParser, PairsWithoutAnOfferIdAreLeftOut) {
    // The Pair without an id comes first and shares its symbol with the last one. Had it been
    // stored, the lookup of "A/B" could have ended at a record with no usable offer id.
    const auto table = instrumentsOf(
        "<L><Pair Symbol=\"A/B\"/><Pair VRAXSymId=\"\" Symbol=\"C/D\"/>"
        "<Pair VRAXSymId=\"3\" Symbol=\"A/B\"/></L>");
    EXPECT_EQ(table->size(), 1u);
    EXPECT_EQ(table->find(""), nullptr);
    EXPECT_EQ(table->findByInstrument("C/D"), nullptr);
    const auto bySymbol = table->findByInstrument("A/B");
    ASSERT_NE(bySymbol, nullptr);
    EXPECT_EQ(bySymbol->OfferID, "3");
}

TEST(InstrumentsSAXParser, OddAttributesGiveDefaultsAndOtherElementsNothing) {
    // PAIR and pair both count, since the element name matches in any case, but Pairs and
    // Instrument do not. Two Pairs with id 7 are read, yet the table ends with one record.
    const auto table = instrumentsOf(
        "<L><PAIR VRAXSymId=\"7\" Symbol=\"X/Y\" Precision=\"many\" PointSize=\"1,5\" "
        "InstrumentType=\"99999999999\" symbol=\"ignored\" Extra=\"1\"/>"
        "<Pairs VRAXSymId=\"8\"/><Instrument VRAXSymId=\"9\"/>"
        "<pair VRAXSymId=\"7\" Symbol=\"X/Z\"/></L>");
    ASSERT_EQ(table->size(), 1u);
    const auto seven = table->find("7");
    ASSERT_NE(seven, nullptr);
    // The later Pair of the same id replaced the first whole.
    EXPECT_EQ(seven->Symbol, "X/Z");
    // The second Pair has no Precision, so the field is at its default. It was not carried over
    // from the record that was replaced.
    EXPECT_EQ(seven->Digits, 0);

    // The replacement above hid what the odd values became, so the first Pair is read again alone.
    const auto first = instrumentsOf(
        "<L><Pair VRAXSymId=\"7\" Symbol=\"X/Y\" Precision=\"many\" PointSize=\"1,5\" "
        "InstrumentType=\"99999999999\" symbol=\"ignored\"/></L>");
    const auto record = first->find("7");
    ASSERT_NE(record, nullptr);
    // The lower-case "symbol" attribute did not overwrite this, because field names are matched
    // with their case.
    EXPECT_EQ(record->Symbol, "X/Y");
    // "many" has no leading digits, so it reads as 0 and the instrument is still stored.
    EXPECT_EQ(record->Digits, 0);
    EXPECT_DOUBLE_EQ(record->PointSize, 1.0);  // read up to the comma
    EXPECT_EQ(record->InstrumentType, 2147483647);  // clamped
    EXPECT_EQ(record->ContractCurrency, "");

    // The entity in the second Pair is not declared, so the parse fails there. The first Pair was
    // already stored and stays, which makes the size 1.
    EXPECT_EQ(instrumentsOf("<L><Pair VRAXSymId=\"1\"/><Pair VRAXSymId=\"2\" Symbol=\"&bad;\"/></L>")->size(), 1u);
    EXPECT_EQ(instrumentsOf("not xml at all")->size(), 0u);
    EXPECT_EQ(instrumentsOf("")->size(), 0u);
    // Without a table the call must simply return. There is no result to compare, so the check is
    // that the test goes on.
    RTMPProtocolProvider::readInstrumentsFromMessage(nullptr, rtmp_test::instrumentsXml());
    // The same word is a field in one case and none in the other, unlike the element name Pair.
    EXPECT_EQ(InstrumentsSAXParser::getFieldType("Precision"), InstrumentsSAXParser::PrecisionField);
    EXPECT_EQ(InstrumentsSAXParser::getFieldType("precision"), InstrumentsSAXParser::NoInstrumentField);
}

// A reader factory over a table manager that knows the fixture's instruments.
class RTMPReaders : public ::testing::Test {
protected:
    // The factory reaches the instruments only through the manager it is given here. Without this
    // step the offers of these tests would belong to unknown instruments and give no rows.
    void SetUp() override {
        manager = RefPtr<TablesManager>::adopt(new TablesManager());
        const auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        RTMPProtocolProvider::readInstrumentsFromMessage(instruments.get(), rtmp_test::instrumentsXml());
        factory = RefPtr<RTMPResponseReaderFactory>::adopt(new RTMPResponseReaderFactory());
        factory->setTableManager(manager.get());
    }

    static RefPtr<Response> response(ZelResponseType type, const std::string& text) {
        auto held = RefPtr<Response>::adopt(new Response(type, "R1"));
        held->setResponse(text.c_str());
        return held;
    }

    // Takes over the reference that the factory returns. A null reader stays null, so tests can
    // compare the result with nullptr.
    RefPtr<IZelOffersTableResponseReader> offers(IZelResponse* response) {
        return RefPtr<IZelOffersTableResponseReader>::adopt(factory->createOffersTableReader(response));
    }

    // Each getRow call hands over a reference, which is given up at the end of the loop step. The
    // id is copied into a string before that, so the list does not depend on the rows.
    static std::vector<std::string> idsOf(IZelOffersTableResponseReader* reader) {
        std::vector<std::string> ids;
        for (int i = 0; i < reader->size(); ++i) {
            auto row = RefPtr<IZelOfferRow>::adopt(reader->getRow(i));
            ids.push_back(row->getOfferID());
        }
        return ids;
    }

    RefPtr<TablesManager> manager;
    RefPtr<RTMPResponseReaderFactory> factory;
};

using Ids = std::vector<std::string>;

TEST_F(RTMPReaders, AnOffersRefreshGivesOneRowPerPairOfAKnownInstrument) {
    // Of six elements four give rows. PairX has the wrong name and id 99 is not among the
    // instruments. Neither leaves a gap, so the last Pair is row 3, and the repeated ids are not
    // merged.
    const auto refresh = response(OffersRefresh,
        "<SubscrList><Pair VRAXSymId=\"1\" QuoteID=\"Q1\" BidPx=\"1.2345\" AskPx=\"1.2347\" "
        "LowValue=\"1.2\" HighValue=\"1.3\"/><pair VRAXSymId=\"2\" BidPx=\"101.25\"/>"
        "<PAIR VRAXSymId=\"1\"/><PairX VRAXSymId=\"2\"/><Pair VRAXSymId=\"99\"/>"
        "<Pair VRAXSymId=\"2\" bidpx=\"5\"/></SubscrList>");
    const auto reader = offers(refresh.get());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(idsOf(reader.get()), (Ids{"1", "2", "1", "2"}));
    auto first = RefPtr<IZelOfferRow>::adopt(reader->getRow(0));
    // The refresh does not carry the symbol; it is looked up in the instruments table by offer id.
    EXPECT_STREQ(first->getInstrument(), "EUR/USD");
    EXPECT_STREQ(first->getQuoteID(), "Q1");
    // The instrument's adjustments are added to the prices sent: the bid is 1.2345 + 0.0001 =
    // 1.2346 and the ask 1.2347 + 0.0002 = 1.2349. Low and high stay as they were sent.
    EXPECT_DOUBLE_EQ(first->getBid(), 1.2345 + 0.0001);  // adjusted by the instrument
    EXPECT_DOUBLE_EQ(first->getAsk(), 1.2347 + 0.0002);
    EXPECT_DOUBLE_EQ(first->getLow(), 1.2);
    EXPECT_DOUBLE_EQ(first->getHigh(), 1.3);
    auto second = RefPtr<IZelOfferRow>::adopt(reader->getRow(1));
    // The adjustments of USD/JPY are 0, so this bid comes out unchanged.
    EXPECT_DOUBLE_EQ(second->getBid(), 101.25);
    auto last = RefPtr<IZelOfferRow>::adopt(reader->getRow(3));
    EXPECT_DOUBLE_EQ(last->getBid(), 0.0);  // "bidpx" is not "BidPx"
    // There are four rows, at positions 0 to 3, and a position past the end gives null.
    EXPECT_EQ(reader->getRow(4), nullptr);
}

TEST_F(RTMPReaders, MalformedOffersGiveTheRowsBeforeTheFailure) {
    // Here a bare ampersand ends the parse, whereas in a system configuration read through the
    // provider it arrives as written. A number that cannot be read does not stop anything: its
    // Pair still gives a row.
    const struct {
        const char* what;
        std::string xml;
        Ids expected;
    } cases[] = {
        {"cut short", "<L><Pair VRAXSymId=\"1\"/><Pair VRAXSymId=\"2\"", {"1"}},
        {"a bare ampersand", "<L><Pair VRAXSymId=\"1\"/><Pair VRAXSymId=\"2\" QuoteID=\"a&b\"/></L>", {"1"}},
        {"a document type", "<!DOCTYPE L><L><Pair VRAXSymId=\"1\"/></L>", {}},
        {"not XML", "0;\n1;1.2;\n", {}},
        {"empty", "", {}},
        {"a number that is none", "<L><Pair VRAXSymId=\"1\" BidPx=\"abc\"/></L>", {"1"}},
    };
    for (const auto& c : cases) {
        // The temporary response gives up its reference at the end of this statement, and the
        // reader is used after that. Even for empty text there is a reader, with no rows in it,
        // rather than null.
        const auto reader = offers(response(OffersRefresh, c.xml).get());
        ASSERT_NE(reader, nullptr) << c.what;
        EXPECT_EQ(idsOf(reader.get()), c.expected) << c.what;
    }
}

TEST_F(RTMPReaders, OffersParserFillsLiveTablesByTheMode) {
    // The mode is set before the offers table is asked for, because in the NoTables mode no tables
    // are kept.
    manager->setTableManagerMode(TablesAndReaders);
    const auto table = RefPtr<OffersTable>::adopt(manager->getOffers());
    ASSERT_NE(table, nullptr);
    const auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    OfferRowFactory rows(instruments.get());
    auto reader = RefPtr<OffersTableResponseReader>::adopt(new OffersTableResponseReader());
    {
        // In this mode the parser puts each row into both the reader and the live table. Offer 5
        // is not a known instrument, so it reaches neither and both end with one row.
        OffersSAXParser parser(reader.get(), &rows, table.get(), TablesAndReaders);
        RTMPXml::parse("<L><Pair VRAXSymId=\"2\" BidPx=\"101.5\"/><Pair VRAXSymId=\"5\"/></L>", parser);
    }
    EXPECT_EQ(reader->size(), 1);
    EXPECT_EQ(table->size(), 1);
    manager->setTableManagerMode(NoTables);
}

TEST_F(RTMPReaders, ATableRefreshReadsTheOffersXmlIntoTheLiveTable) {
    const auto refresh = response(OffersRefresh,
        "<SubscrList><Pair VRAXSymId=\"1\" BidPx=\"1.25\"/><Pair VRAXSymId=\"42\"/></SubscrList>");
    // The same refresh is refused here and accepted below, so the difference comes from the mode
    // alone.
    EXPECT_FALSE(factory->fillTable(Offers, refresh.get()));  // no tables kept
    manager->setTableManagerMode(TablesOnly);
    const auto table = RefPtr<OffersTable>::adopt(manager->getOffers());
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(factory->fillTable(Offers, refresh.get()));
    EXPECT_EQ(table->size(), 1);
    // findRow hands the row back through this pointer with a reference that the test releases
    // below. The assertion stops the test before the pointer is used if no row was found.
    IZelOfferTableRow* row = nullptr;
    ASSERT_TRUE(table->findRow("1", row));
    // Live rows carry adjusted prices just like reader rows: 1.25 + 0.0001 = 1.2501.
    EXPECT_DOUBLE_EQ(row->getBid(), 1.25 + 0.0001);
    row->release();
    // Only the offers can be filled from this refresh. Another table type, or no response, reports
    // false.
    EXPECT_FALSE(factory->fillTable(Accounts, refresh.get()));
    EXPECT_FALSE(factory->fillTable(Offers, nullptr));
    manager->setTableManagerMode(NoTables);
}

// A level-2 entry of a ladder.
msgs::Fill entry(const char* type, double rate, const char* condition = nullptr) {
    // The closure copies the pointers, not the text, so type and condition must still be valid
    // when the group is written. String literals and the IFixDefs constants are.
    return [=](IFieldGroup& group) {
        group.setString(IFixDefs::FLDTAG_MDENTRYTYPE, type);
        group.setDouble(IFixDefs::FLDTAG_MDENTRYPX, rate);
        group.setDouble(IFixDefs::FLDTAG_VRAXMDENTRYAMOUNT, 1e6);
        // With a null condition the field is left out altogether, which is not the same as sending
        // it empty.
        if (condition) {
            group.setString(IFixDefs::FLDTAG_QUOTECONDITION, condition);
        }
    };
}

// A quote of offer id with the given ladders of entries.
msgs::Fill quote(int offerID, const char* quoteID,
                 std::vector<std::vector<msgs::Fill>> ladders = {}) {
    // The ladders are copied into the closure, so the quote can be written after the caller's
    // lists are gone.
    return [=](IFieldGroup& group) {
        group.setInt(IFixDefs::FLDTAG_VRAXSYMID, offerID);
        group.setString(IFixDefs::FLDTAG_QUOTEENTRYID, quoteID);
        group.setDouble(IFixDefs::FLDTAG_VRAXMDQUOTEDATETIME, 1614928089.0);
        group.setLong(IFixDefs::MDENTRYTYPE_VOLUME, 250);
        FixGroupList list(msgs::factory());
        for (const auto& entries : ladders) {
            // This closure refers to the loop's current ladder instead of copying it, so addGroup
            // has to run it before the loop moves on.
            list.addGroup([&](IFieldGroup& ladder) {
                FixGroupList list2(msgs::factory());
                for (const msgs::Fill& e : entries) {
                    list2.addGroup(e);
                }
                // Every list is filled first and then attached to the group one level up: entries
                // to their ladder, and ladders to the quote.
                list2.attach(ladder, IFixDefs::FLDTAG_VRAXMDENTRYLIST);
            });
        }
        // A quote without ladders gets no ladder field at all, rather than an empty list.
        if (!ladders.empty()) {
            list.attach(group, IFixDefs::FLDTAG_VRAXMDPRICELADDERS);
        }
    };
}

// A level-2 response of blocks of quotes.
RefPtr<Level2MarketDataSnapshotResponse> level2(std::vector<std::vector<msgs::Fill>> blocks) {
    // The nesting is message, blocks, quotes, ladders, entries. This function builds the outer two
    // levels and leaves the rest to the quote closures.
    auto message = msgs::message(IFixDefs::MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT);
    FixGroupList list(msgs::factory());
    for (const auto& quotes : blocks) {
        list.addGroup([&](IFieldGroup& block) {
            FixGroupList inner(msgs::factory());
            for (const msgs::Fill& q : quotes) {
                inner.addGroup(q);
            }
            // Attached even when the block has no quotes, so an empty block is still present in
            // the message.
            inner.attach(block, IFixDefs::FLDTAG_VRAXMDQUOTES);
        });
    }
    list.attach(*message, IFixDefs::FLDTAG_NOMDENTRIES);
    const auto snapshot = RefPtr<CLevel2MarketDataSnapshot>::share(
        dynamic_cast<CLevel2MarketDataSnapshot*>(CFixObjectFactory::toObject(nullptr, message.get())));
    return RefPtr<Level2MarketDataSnapshotResponse>::adopt(new Level2MarketDataSnapshotResponse(snapshot.get()));
}

TEST_F(RTMPReaders, ALevel2QuoteBecomesAnOfferRowFromItsFirstLadder) {
    // The first ladder has two bids, and the one of 1.2 that comes later is the one the row takes.
    // The second ladder repeats the bid and the high with 9.9, so any use of it would show at
    // once.
    const auto pushed = level2({{quote(1, "QE-1",
                                       {{entry(IFixDefs::MDENTRYTYPE_BID, 1.1, "0"),
                                         entry(IFixDefs::MDENTRYTYPE_ASK, 1.3),
                                         entry(IFixDefs::MDENTRYTYPE_LOW, 1.0),
                                         entry(IFixDefs::MDENTRYTYPE_HIGH, 1.5),
                                         entry(IFixDefs::MDENTRYTYPE_BID, 1.2, "01")},
                                        {entry(IFixDefs::MDENTRYTYPE_BID, 9.9),
                                         entry(IFixDefs::MDENTRYTYPE_HIGH, 9.9)}})}});
    const auto reader = offers(pushed.get());
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->size(), 1);
    auto row = RefPtr<IZelOfferRow>::adopt(reader->getRow(0));
    EXPECT_STREQ(row->getOfferID(), "1");
    EXPECT_STREQ(row->getInstrument(), "EUR/USD");
    EXPECT_STREQ(row->getQuoteID(), "QE-1");
    EXPECT_DOUBLE_EQ(row->getBid(), 1.2 + 0.0001);  // the later bid, adjusted
    // 1.3 + 0.0002 gives 1.3002. Low and high are taken without an adjustment.
    EXPECT_DOUBLE_EQ(row->getAsk(), 1.3 + 0.0002);
    EXPECT_DOUBLE_EQ(row->getLow(), 1.0);
    EXPECT_DOUBLE_EQ(row->getHigh(), 1.5);
    // The bid entries carry a quote condition and the row reads "I". The ask entry carries none
    // and the row reads "T".
    EXPECT_STREQ(row->getBidTradable(), "I");
    EXPECT_STREQ(row->getAskTradable(), "T");
    EXPECT_EQ(row->getVolume(), 250);
    // The raw time of the quote goes through the snapshot's own conversion, so the expected value
    // is computed with the same function instead of being written out.
    EXPECT_DOUBLE_EQ(row->getTime(), CLevel2MarketDataSnapshot::convertMDDateTime(1614928089.0));
}

TEST_F(RTMPReaders, Level2BlocksAndQuotesGiveRowsInOrderWithoutUnknownOffers) {
    // Six quotes in three blocks give five rows. Offer 77 is unknown and is dropped without ending
    // its block, and the empty third block adds nothing.
    const auto pushed = level2({{quote(1, "a"), quote(2, "b"), quote(1, "c")},
                                {quote(2, "d"), quote(77, "unknown"), quote(1, "f")},
                                {}});
    const auto reader = offers(pushed.get());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(idsOf(reader.get()), (Ids{"1", "2", "1", "2", "1"}));
    for (int i = 0; i < reader->size(); ++i) {
        auto row = RefPtr<IZelOfferRow>::adopt(reader->getRow(i));
        EXPECT_STREQ(row->getBidTradable(), "") << i;  // a quote without ladders has no prices
    }

    // With no table manager nothing is known: an empty reader.
    factory->setTableManager(nullptr);
    // The same push gave five rows above. Now no instrument can be looked up, so every quote is
    // dropped, but the reader itself is still there.
    const auto empty = offers(pushed.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), 0);
}

TEST_F(RTMPReaders, APriceReaderFactoryReadsThePushesWhenSet) {
    // This factory is not given a table manager here. It can know instrument 2 only if
    // setPriceReaderFactory passes on the manager of the main factory.
    auto price = RefPtr<RTMPResponseReaderFactory>::adopt(new RTMPResponseReaderFactory());
    factory->setPriceReaderFactory(price.get());
    const auto pushed = level2({{quote(2, "x")}});
    const auto reader = offers(pushed.get());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(idsOf(reader.get()), (Ids{"2"}));  // the price factory got the table manager
    // The link is cut before price leaves scope, because the main factory belongs to the fixture
    // and lives longer than this test body.
    factory->setPriceReaderFactory(nullptr);
}

TEST_F(RTMPReaders, EveryOtherReaderIsNull) {
    // The text holds a Pair of a known instrument, yet it is not read: a push is accepted only as
    // a level-2 snapshot, not as XML text.
    const auto pushedText = response(PushedTablesUpdate, "<Pair VRAXSymId=\"1\"/>");
    EXPECT_EQ(offers(pushedText.get()), nullptr);  // a push that is no level-2 snapshot
    const auto refresh = response(OffersRefresh, "<L><Pair VRAXSymId=\"1\"/></L>");
    // The text would make a good offers refresh, so the null readers show that the type of the
    // response decides, not its content.
    for (ZelResponseType type : {AccountsRefresh, SystemPropertiesResult, MarketDataResponse}) {
        EXPECT_EQ(offers(response(type, "<L><Pair VRAXSymId=\"1\"/></L>").get()), nullptr) << type;
    }
    EXPECT_EQ(factory->createOffersTableReader(nullptr), nullptr);
    // A refresh that does give an offers reader is used for all the calls below, so their nulls
    // come from the methods themselves and not from a bad response.
    IZelResponse* any = refresh.get();
    EXPECT_EQ(factory->createTablesUpdatesReader(any), nullptr);
    EXPECT_EQ(factory->createMarketDataSnapshotReader(any), nullptr);
    EXPECT_EQ(factory->createAccountsTableReader(any), nullptr);
    EXPECT_EQ(factory->createOrdersTableReader(any), nullptr);
    EXPECT_EQ(factory->createTradesTableReader(any), nullptr);
    EXPECT_EQ(factory->createClosedTradesTableReader(any), nullptr);
    EXPECT_EQ(factory->createMessagesTableReader(any), nullptr);
    EXPECT_EQ(factory->createOrderResponseReader(any), nullptr);
    EXPECT_EQ(factory->createLastOrderUpdateResponseReader(any), nullptr);
    EXPECT_EQ(factory->createCommandResponseReader(any), nullptr);
    EXPECT_EQ(factory->createSystemPropertiesReader(any), nullptr);
    EXPECT_FALSE(factory->processMarginRequirementsResponse(any));
}

TEST(RTMPXml, TheRootElementIsTheFirstElementOfAParsableStart) {
    // The root is known once the first element starts, so the bare ampersand in a later value does
    // no harm. Plain text, an empty string and a document type give an empty name. The note
    // attribute shows that the text is parsed and not just searched for the name.
    const struct {
        const char* text;
        const char* root;
    } cases[] = {
        {"<SysConfigMsg v=\"1\"><Prop name=\"A\" value=\"1\"/></SysConfigMsg>", "SysConfigMsg"},
        {"<?xml version=\"1.0\"?>\n<!-- c --><SysConfigMsg/>", "SysConfigMsg"},
        {"<SysConfigMsg><Prop name=\"A\" value=\"R&D\"/></SysConfigMsg>", "SysConfigMsg"},
        {"<Other><SysConfigMsg/></Other>", "Other"},
        {"<Other note=\"SysConfigMsg\"/>", "Other"},
        {"SysConfigMsg", ""},
        {"<!DOCTYPE SysConfigMsg><SysConfigMsg/>", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RTMPXml::rootElementOf(c.text), c.root) << c.text;
    }
    EXPECT_EQ(RTMPXml::rootElementOf(nullptr), "");
    EXPECT_TRUE(RTMPXml::hasRootElement("<SysConfigMsg/>", "SysConfigMsg"));
    // The whole name has to match, so a root that only begins with it does not count.
    EXPECT_FALSE(RTMPXml::hasRootElement("<SysConfigMsgs/>", "SysConfigMsg"));
    EXPECT_FALSE(RTMPXml::hasRootElement("<SysConfigMsg/>", nullptr));
    // Every ampersand is escaped, even one that already starts an entity: "&amp;" becomes
    // "&amp;amp;". After decoding, the text is again exactly as it was written.
    EXPECT_EQ(RTMPXml::escapeAmpersands("a&b&amp;"), "a&amp;b&amp;amp;");
    EXPECT_EQ(RTMPXml::escapeAmpersands(nullptr), "");
}

}  // namespace
