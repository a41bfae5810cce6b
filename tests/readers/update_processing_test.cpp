/*
 * Turns small update messages into text, runs them through the tokenizer and a processor, and
 * compares the rows, tables and types that come out. Most tests build a new reader, row factory
 * and processor for each message, so an instruments table is the one thing their cases share. The
 * factory test goes through one long-lived reader factory instead, because there the state kept
 * between updates is what matters. The instrument update tests take a second path, where INSTRMT
 * lines change the instruments table itself, first through the parser alone and then through the
 * pre-event listener.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReadersTestSupport.h"
#include "protocol/mox/MoxMessageProcessor.h"
#include "protocol/mox/UpdateInstrumentsParserSpecial.h"
#include "session/responses/PreEventResponseListener.h"
#include "session/responses/TablesUpdatesReader.h"

// MOX update processing: update messages read into a tables-updates reader, the offer lines of
// an update into an offers reader, and instrument lines into the instruments table.

namespace {

using namespace readers_test;

// Instruments "1" and "2" (stream S1), as the live tables' fixture has them.
RefPtr<InstrumentsTable> knownInstruments() {
    auto instruments = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    // Digits start at 0 here, so a test that reads a line with digits 5 can tell whether the value
    // leaked into this table.
    instruments->add(mox_test::instrument("1", "EUR/USD", 0.0001, 0));
    instruments->add(mox_test::instrument("2", "USD/JPY"));
    return instruments;
}

// Reads one whole message before returning. The processor works through plain pointers to the
// reader and the row factory, so both are declared before it and outlive it. The rows are then
// read from the returned reader after the factory is gone.
RefPtr<TablesUpdatesReader> process(const std::string& text, InstrumentsTable* instruments,
                                    const char* marker = "!=") {
    auto reader = RefPtr<TablesUpdatesReader>::adopt(new TablesUpdatesReader());
    OfferRowFactory offers(instruments);
    MoxMessageProcessor processor(reader.get(), &offers, marker);
    CResultSetTokenizer(text.c_str()).tokenize(&processor);
    return reader;
}

// One update as the tests expect it. Table and type are plain ints, so whatever number the reader
// returns can be compared and printed as it is.
struct Entry {
    int table;
    int type;
    std::string id;
};

// Flattens a reader into comparable entries. The table recorded at an index decides which typed
// getter is asked for the row, and the row must exist, since its id is read unchecked. Each getter
// hands over a reference that is adopted and released at the end of its case, so the id is copied
// into a string first. A table outside the switch gives an empty id.
std::vector<Entry> entries(TablesUpdatesReader& reader) {
    std::vector<Entry> all;
    for (int i = 0; i < reader.size(); ++i) {
        auto row = RefPtr<IAddRef>::adopt(nullptr);
        std::string id;
        switch (reader.getUpdateTable(i)) {
            case Offers: { auto r = RefPtr<IZelOfferRow>::adopt(reader.getOfferRow(i)); id = r->getOfferID(); break; }
            case Accounts: { auto r = RefPtr<IZelAccountRow>::adopt(reader.getAccountRow(i)); id = r->getAccountID(); break; }
            case Orders: { auto r = RefPtr<IZelOrderRow>::adopt(reader.getOrderRow(i)); id = r->getOrderID(); break; }
            case Trades: { auto r = RefPtr<IZelTradeRow>::adopt(reader.getTradeRow(i)); id = r->getTradeID(); break; }
            case ClosedTrades: { auto r = RefPtr<IZelClosedTradeRow>::adopt(reader.getClosedTradeRow(i)); id = r->getTradeID(); break; }
            case Messages: { auto r = RefPtr<IZelMessageRow>::adopt(reader.getMessageRow(i)); id = r->getMsgID(); break; }
            default: break;
        }
        // Row, table and type are read with the same index, so lists that slipped by one show up
        // as a wrong id or type.
        all.push_back({reader.getUpdateTable(i), reader.getUpdateType(i), id});
    }
    return all;
}

// Needed by EXPECT_EQ on vectors of entries, which compares them element by element and in order.
bool operator==(const Entry& a, const Entry& b) { return a.table == b.table && a.type == b.type && a.id == b.id; }

// GoogleTest finds this by argument type and prints readable entries when a comparison fails.
void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.table << "," << e.type << "," << e.id << "}"; }

// Sends one line for each of six tables with mixed types, so a row filed under a neighbour's table
// or type cannot go unnoticed.
TEST(MoxUpdateProcessing, RoutesLinesByTagAndRecordsRowTableAndType) {
    auto instruments = knownInstruments();
    const std::string text = message({
        update("OFFER", "U", offerColumns("1", "1.2000", "1.2002"), kOfferWidth),
        update("ORDER", "D", {{0, "O1"}}, kOrderWidth),
        update("ACCT", "I", {{0, "A1"}, {4, "500"}}, kAccountWidth),
        update("TRADE", "I", {{0, "T1"}}, 33),
        update("CLSDTRADE", "I", {{0, "C1"}}, 38),
        update("MAIL", "I", {{0, "M1"}, {7, "<BASE64-DATA>aGk=</BASE64-DATA>"}}, kMessageWidth),
    });
    auto reader = process(text, instruments.get());
    EXPECT_DOUBLE_EQ(reader->getServerTime(), mox_test::stampSerial());
    EXPECT_EQ(entries(*reader), (std::vector<Entry>{{Offers, Update, "1"}, {Orders, Delete, "O1"},
                                                    {Accounts, Insert, "A1"}, {Trades, Insert, "T1"},
                                                    {ClosedTrades, Insert, "C1"}, {Messages, Insert, "M1"}}));
    // Offers are completed from their instrument, messages decoded, rows are reader rows.
    auto offer = RefPtr<IZelOfferRow>::adopt(reader->getOfferRow(0));
    EXPECT_STREQ(offer->getInstrument(), "EUR/USD");
    // The message is built from a bid of 1.2000, yet the row gives 1.2001: the price is adjusted
    // on the way, so the number put into the message is not the one to expect.
    EXPECT_DOUBLE_EQ(offer->getBid(), 1.2001);
    EXPECT_TRUE(static_cast<OfferRow*>(offer.get())->isPlain());
    auto mail = RefPtr<IZelMessageRow>::adopt(reader->getMessageRow(5));
    // The text arrives as base64 between its tags; "aGk=" comes out as "hi", with the tags
    // removed.
    EXPECT_STREQ(mail->getText(), "hi");
}

// Puts lines that must be dropped beside good ones. In the first case the X line must leave
// neither a row nor a type, so entry 0 is O2 with Update rather than O1 or a mismatched pair.
TEST(MoxUpdateProcessing, LinesThatYieldNoRowLeaveTheListsInStep) {
    auto instruments = knownInstruments();
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        // Holds just the surviving rows, in message order; an empty list means that every line was
        // dropped.
        std::vector<Entry> expected;
    } cases[] = {
        {"bad type then U", {update("ORDER", "X", {{0, "O1"}}, kOrderWidth), update("ORDER", "U", {{0, "O2"}}, kOrderWidth)},
         {{Orders, Update, "O2"}}},
        {"lower-case type", {update("ORDER", "u", {{0, "O1"}}, kOrderWidth)}, {}},
        {"unknown tag", {update("ORDERS", "I", {{0, "O1"}}, kOrderWidth), update("ORDER", "I", {{0, "O2"}}, kOrderWidth)},
         {{Orders, Insert, "O2"}}},
        {"unknown instrument", {update("OFFER", "U", offerColumns("99", "1", "1"), kOfferWidth),
                                update("ORDER", "D", {{0, "O3"}}, kOrderWidth)},
         {{Orders, Delete, "O3"}}},
        // A line that names no type does not take the type of the line before it.
        {"no type after I", {update("ORDER", "I", {{0, "O1"}}, kOrderWidth), "ORDER"}, {{Orders, Insert, "O1"}}},
        {"empty and short lines", {"", ";", "ORDER;;", "OFFER;U", "INSTRMT;U;"}, {}},
    };
    for (const Case& c : cases) {
        auto reader = process(message(c.lines), instruments.get());
        EXPECT_EQ(entries(*reader), c.expected) << c.name;
        // The index one past the last row must have no type. A type recorded for a dropped line
        // would make that list longer than the rows and appear here instead of -1.
        EXPECT_EQ(reader->getUpdateType(reader->size()), -1) << c.name;
    }
    // A header alone gives an empty reader with its server time; a header without a time
    // stamp leaves the time at 0; an empty text gives nothing at all.
    EXPECT_EQ(process(message({}), instruments.get())->size(), 0);
    EXPECT_DOUBLE_EQ(process(message({}), instruments.get())->getServerTime(), mox_test::stampSerial());
    EXPECT_EQ(process(message({}, "garbage"), instruments.get())->getServerTime(), 0.0);
    EXPECT_EQ(process("", instruments.get())->size(), 0);
}

// Instrument line columns: id, symbol, digits, stream.
std::map<int, std::string> instrumentColumns(const std::string& id, const std::string& symbol,
                                             const std::string& stream) {
    // Digits are fixed at 5; tests that need another value replace key 12 in the returned map.
    return {{0, id}, {9, symbol}, {12, "5"}, {13, "0.0001"}, {23, stream}, {33, "O"}};
}

// An instrument line is filed under Offers, as a row whose validity flags tell which fields the
// line really carried.
TEST(MoxUpdateProcessing, InstrumentLinesBecomeOfferRowsWithoutPrices) {
    auto instruments = knownInstruments();
    auto reader = process(message({
                              update("INSTRMT", "U", instrumentColumns("1", "!=", "S1"), kInstrumentWidth),
                              update("INSTRMT", "U", instrumentColumns("2", "USD/JPY", "S9"), kInstrumentWidth),
                              update("ORDER", "I", {{0, "O1"}}, kOrderWidth),
                          }),
                          instruments.get());
    // The stream of instrument 2 differs: no row and no type; the order keeps its own type.
    ASSERT_EQ(entries(*reader), (std::vector<Entry>{{Offers, Update, "1"}, {Orders, Insert, "O1"}}));
    auto offer = RefPtr<IZelOfferRow>::adopt(reader->getOfferRow(0));
    EXPECT_FALSE(offer->isInstrumentValid());  // sent as the marker
    EXPECT_TRUE(offer->isDigitsValid());
    EXPECT_EQ(offer->getDigits(), 5);
    // An INSTRMT line brings no quote, so each of these flags must be off. They are what separates
    // a price that was not sent from a price of zero.
    for (bool valid : {offer->isQuoteIDValid(), offer->isBidValid(), offer->isAskValid(), offer->isLowValid(),
                       offer->isHighValid(), offer->isVolumeValid(), offer->isTimeValid(),
                       offer->isBidTradableValid(), offer->isAskTradableValid()}) {
        EXPECT_FALSE(valid);
    }
    // The processor never changes the instruments table.
    EXPECT_EQ(instruments->find("1")->Digits, 0);
    // Another marker: "!=" is then a value like any other.
    auto other = process(message({update("INSTRMT", "U", instrumentColumns("1", "!=", "S1"), kInstrumentWidth)}),
                         instruments.get(), "#");
    auto row = RefPtr<IZelOfferRow>::adopt(other->getOfferRow(0));
    EXPECT_TRUE(row->isInstrumentValid());
    EXPECT_STREQ(row->getInstrument(), "!=");
}

// The same two responses are read again and again, so any change in the result can come only from
// the marker or manager set on the factory in between.
TEST(MoxUpdateProcessing, TheFactoryReadsEveryUpdateWithTheMarkerAndManagerOfTheMoment) {
    // The factory keeps its update processor from one update to the next: a new marker or a new
    // table manager in between is what the next update is read with.
    LiveTables live;
    MoxResponseReaderFactory& factory = *live.session.factory();
    const auto instrumentLine = response(
        PushedTablesUpdate, message({update("INSTRMT", "U", instrumentColumns("1", "!=", "S1"), kInstrumentWidth)}));
    const auto offerLine =
        response(PushedTablesUpdate, message({update("OFFER", "U", offerColumns("1", "1.2", "1.3"), kOfferWidth)}));
    // Returns the symbol read from the instrument line, or "(marked)" when the field is flagged as
    // unchanged or there is no row. The symbol is copied because the row and its reader are
    // released on return.
    auto symbolOf = [&] {
        auto reader = RefPtr<IZelTablesUpdatesReader>::adopt(factory.createTablesUpdatesReader(instrumentLine.get()));
        auto row = RefPtr<IZelOfferRow>::adopt(reader->getOfferRow(0));
        return row && row->isInstrumentValid() ? std::string(row->getInstrument()) : std::string("(marked)");
    };
    // Counts rows, which shows the manager in use: an offer line yields a row only if its
    // instrument is known.
    auto offerRows = [&] {
        auto reader = RefPtr<IZelTablesUpdatesReader>::adopt(factory.createTablesUpdatesReader(offerLine.get()));
        return reader->size();
    };
    EXPECT_EQ(symbolOf(), "(marked)");
    // The repeat covers an update read after an earlier one with no setting changed.
    EXPECT_EQ(symbolOf(), "(marked)");
    factory.setNothingFieldValue("#");
    EXPECT_EQ(symbolOf(), "!=");
    factory.setNothingFieldValue("!=");
    // Going back matters as much as the first change: a processor made for "#" would still return
    // "!=" as the symbol.
    EXPECT_EQ(symbolOf(), "(marked)");

    EXPECT_EQ(offerRows(), 1);
    auto other = RefPtr<TablesManager>::adopt(new TablesManager());  // knows no instrument
    factory.setTableManager(other.get());
    EXPECT_EQ(offerRows(), 0);
    // The row must come back, so nothing built for the empty manager may still be in use.
    factory.setTableManager(live.manager);
    EXPECT_EQ(offerRows(), 1);
}

TEST(MoxUpdateProcessing, OfferProcessorReadsOnlyOfferLines) {
    auto instruments = knownInstruments();
    OfferRowFactory factory(instruments.get());
    // The parser is given pointers to this list and to the factory, so both are declared before
    // the processor that owns the parser.
    velqor2::mox::TableRowList<OfferRow> rows;
    OfferMoxMessageProcessor processor(std::make_unique<OffersParser>(&rows, &factory, nullptr, NoTables));
    const std::string text = message({update("OFFER", "U", offerColumns("1", "1.1", "1.2"), kOfferWidth),
                                      update("ORDER", "I", {{0, "O1"}}, kOrderWidth),
                                      update("OFFER", "D", offerColumns("2", "80", "81"), kOfferWidth)});
    CResultSetTokenizer(text.c_str()).tokenize(&processor);
    // The D line yields a row like the U line, and the order line between them leaves no gap, so
    // offer 2 sits at index 1.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_STREQ(rows.at(0)->getOfferID(), "1");
    EXPECT_STREQ(rows.at(1)->getOfferID(), "2");
}

// Finds the instrument lines in a whole message and applies them straight to the table, with no
// reader or offer rows in between.
void applySpecial(InstrumentsTable* instruments, const std::string& text, const char* marker = "!=") {
    UpdateInstrumentsParserSpecial::apply(instruments, PreEventResponseListener::findInstrumentLines(text.c_str()),
                                          marker);
}

// The steps build on one another: instrument 7 is stored once and each later message is checked
// against what the earlier ones left, so their order matters.
TEST(MoxInstrumentUpdates, UpdateTheInstrumentsTableKeepingUnchangedFields) {
    auto instruments = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
    applySpecial(instruments.get(), message({update("INSTRMT", "I", instrumentColumns("7", "GBP/USD", "S1"),
                                                    kInstrumentWidth)}));
    // Stops the test here if nothing was stored, since the lines below use the result of find
    // directly.
    ASSERT_TRUE(instruments->find("7"));
    EXPECT_EQ(instruments->find("7")->Symbol, "GBP/USD");
    EXPECT_EQ(instruments->find("7")->Digits, 5);

    // A marker keeps the stored value; other fields change.
    auto columns = instrumentColumns("7", "!=", "S1");
    columns[12] = "3";
    applySpecial(instruments.get(), message({update("INSTRMT", "U", columns, kInstrumentWidth)}));
    EXPECT_EQ(instruments->find("7")->Symbol, "GBP/USD");
    EXPECT_EQ(instruments->find("7")->Digits, 3);
    // The marked symbol was filled from the stored value, so the merged instrument must not keep
    // that field flagged as invalid.
    EXPECT_EQ(instruments->find("7")->InvalidFields, 0u);

    // U of another stream changes nothing; a delete carrying only the id loses nothing.
    applySpecial(instruments.get(), message({update("INSTRMT", "U", instrumentColumns("7", "X", "S2"), kInstrumentWidth)}));
    // The stored stream is S1 and the line says S2, so its symbol "X" must not get in.
    EXPECT_EQ(instruments->find("7")->Symbol, "GBP/USD");
    applySpecial(instruments.get(), message({update("INSTRMT", "D", {{0, "7"}}, 1)}));
    EXPECT_EQ(instruments->find("7")->Symbol, "GBP/USD");
    // Digits are still 3 from the earlier update: the columns missing from the delete did not
    // reset them, and the instrument itself stays in the table.
    EXPECT_EQ(instruments->find("7")->Digits, 3);

    // Only lines tagged INSTRMT count: an order line after it, or "INSTRMT" inside another
    // line's text, changes nothing.
    applySpecial(instruments.get(),
                 message({update("ORDER", "I", {{0, "9"}, {3, "INSTRMT;I;9"}}, kOrderWidth),
                          update("INSTRMT", "U", instrumentColumns("7", "!=", "S1"), kInstrumentWidth),
                          update("ORDER", "I", {{0, "8"}, {9, "EUR"}}, kOrderWidth)}));
    // Id 9 would come from the text inside the first order line, id 8 from reading on past the end
    // of the instrument line.
    EXPECT_FALSE(instruments->find("9"));
    EXPECT_FALSE(instruments->find("8"));
    EXPECT_EQ(instruments->size(), 1u);
    // Lines without an id store nothing.
    applySpecial(instruments.get(), message({"INSTRMT;I;", "INSTRMT"}));
    EXPECT_EQ(instruments->size(), 1u);
}

TEST(MoxInstrumentUpdates, ThePreEventListenerAppliesThemOnceTheLibraryIsLoaded) {
    auto manager = RefPtr<TablesManager>::adopt(new TablesManager());
    // This is the manager's own table, so what the listener changes through the manager is visible
    // here.
    auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    instruments->add(mox_test::instrument("1", "EUR/USD"));
    auto listener = RefPtr<PreEventResponseListener>::adopt(new PreEventResponseListener());
    listener->setTablesManager(manager.get());
    auto columns = instrumentColumns("1", "!=", "S1");
    columns[12] = "2";
    // The order line comes first, so the listener has to find the instrument line further into the
    // message. Digits go to 2 while the marked symbol stays EUR/USD.
    const auto pushed = response(PushedTablesUpdate, message({update("ORDER", "I", {{0, "O1"}}, kOrderWidth),
                                                              update("INSTRMT", "U", columns, kInstrumentWidth)}));
    listener->onTablesUpdates(pushed.get());
    EXPECT_EQ(instruments->find("1")->Digits, 2);
    EXPECT_EQ(instruments->find("1")->Symbol, "EUR/USD");
    listener->setTablesManager(nullptr);
}

}  // namespace
