/*
 * Checks lookup, replacement and lifetime in the tables behind the offer rows, on a single thread.
 * Records go in through add() as unique pointers and come back as pointers that keep their record
 * alive, so a replacement swaps the record without changing the one a reader holds. An
 * instrument's permission set and change event outlast such a swap. The fixture's tests begin with
 * an empty table and read it directly, through the offer-row factory or through the permission
 * checker. The last test stands apart: it walks linked rows while the rows themselves alter the
 * list.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "session/base/RefPtr.h"
#include "session/rules/InstrumentPermissions.h"
#include "tables/AccountsPropertiesTable.h"
#include "tables/InstrumentDependents.h"
#include "tables/InstrumentsTable.h"
#include "tables/OfferRowFactory.h"
#include "tables/PermissionSet.h"

// The instruments table with its permission sets and change events, the offer-row factory, the
// permission checker's cache of sets, and the account-properties table.

namespace {


// Leaves every other field at its default. A test sets the ones it needs before moving the record
// into add(), which takes ownership.
std::unique_ptr<Instrument> instrument(const std::string& offerID, const std::string& symbol) {
    auto record = std::make_unique<Instrument>();
    record->OfferID = offerID;
    record->Symbol = symbol;
    return record;
}

// googletest builds a new fixture object for each TEST_F, so no test sees another's records.
// adopt() takes over the reference that new created and adds none.
struct InstrumentsTest : ::testing::Test {
    RefPtr<InstrumentsTable> table = RefPtr<InstrumentsTable>::adopt(new InstrumentsTable());
};

// A miss and a null id both answer null. Adding null changes nothing, as the final size of 1
// shows, and symbols are compared with exact case.
TEST_F(InstrumentsTest, FoundByOfferIdAndBySymbol) {
    EXPECT_EQ(table->find("1"), nullptr);
    EXPECT_EQ(table->find(nullptr), nullptr);
    EXPECT_EQ(table->findByInstrument("EUR/USD"), nullptr);
    table->add(instrument("1", "EUR/USD"));
    table->add(nullptr);
    ASSERT_NE(table->find("1"), nullptr);
    EXPECT_EQ(table->find("1")->Symbol, "EUR/USD");
    EXPECT_EQ(table->findByInstrument("EUR/USD")->OfferID, "1");
    EXPECT_EQ(table->findByInstrument("eur/usd"), nullptr);

    // Added again with another symbol: the old symbol still finds it, the new one does not.
    const InstrumentsTable::InstrumentPtr before = table->find("1");
    // A lookup by symbol leads to the current record of the offer id, not to the record that
    // carried the symbol. A caller therefore cannot assume that the Symbol of the result equals
    // the one it asked for.
    table->add(instrument("1", "EURUSD"));
    EXPECT_EQ(table->find("1")->Symbol, "EURUSD");
    EXPECT_EQ(table->findByInstrument("EUR/USD")->Symbol, "EURUSD");
    EXPECT_EQ(table->findByInstrument("EURUSD"), nullptr);
    // A record read before the replacement stays whole for its reader.
    EXPECT_EQ(before->Symbol, "EUR/USD");
    EXPECT_EQ(table->size(), 1u);
}

// The set belongs to the table: callers get a plain pointer, which nobody here releases, and it
// stays the same object across replacements. A lookup of an unknown id returns null and is not
// remembered, so the set can still be built once the record has been added.
TEST_F(InstrumentsTest, APermissionSetIsBuiltOnceFromTheRecordOfFirstUse) {
    EXPECT_EQ(table->findPermissionSet("1"), nullptr);
    auto record = instrument("1", "EUR/USD");
    record->Permissions = "81,Y,88,N";
    record->TradingStatus = "O";
    table->add(std::move(record));
    PermissionSet* set = table->findPermissionSet("1");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(table->findPermissionSet("1"), set);
    EXPECT_EQ(set->getPermissionStatus(81), IPermissionSet::Enabled);
    EXPECT_EQ(set->getPermissionStatus(88), IPermissionSet::Disabled);
    EXPECT_EQ(set->getTradingStatus(), MarketOpen);

    // Only the trading status of this record reaches the existing set. Its "81,N" is ignored and
    // 81 stays Enabled, while "C" turns the market status to closed.
    auto replaced = instrument("1", "EUR/USD");
    replaced->Permissions = "81,N";
    replaced->TradingStatus = "C";
    table->add(std::move(replaced));
    EXPECT_EQ(table->findPermissionSet("1"), set);  // still that set, not rebuilt
    EXPECT_EQ(set->getPermissionStatus(81), IPermissionSet::Enabled);
    // Its market status follows the record.
    EXPECT_EQ(set->getTradingStatus(), MarketClosed);
    auto reopened = instrument("1", "EUR/USD");
    reopened->TradingStatus = "O";
    table->add(std::move(reopened));
    EXPECT_EQ(set->getTradingStatus(), MarketOpen);

    // An empty status counts as closed, so an instrument that came without one does not read as
    // open.
    auto closed = instrument("2", "USD/JPY");
    closed->TradingStatus = "";
    table->add(std::move(closed));
    EXPECT_EQ(table->findPermissionSet("2")->getTradingStatus(), MarketClosed);
}

// Either key reaches the same event of an instrument. Firing by offer id and then by symbol calls
// the one connection twice, which gives 2, and the firing after the replacement gives 3. The
// attempts made before the add must contribute nothing, or the count would be higher.
TEST_F(InstrumentsTest, ChangeEventsByOfferIdAndSymbol) {
    int calls = 0;
    struct Counter {
        int* calls;
        void onChanged() { ++*calls; }
    } counter{&calls};
    // Declared after counter and so destroyed before it, while the object that its connections
    // call still exists.
    Cpp::ConnectionScope scope;
    // Unknown ids give a null event: connecting does nothing, firing calls nobody.
    Cpp::EventRef<> none = table->getEventRefChanged("1");
    EXPECT_TRUE(none.isNull());
    EXPECT_FALSE(none.connect(scope, &counter, &Counter::onChanged).connected());
    table->fireChanged("1");
    table->fireChangedByInstrument("EUR/USD");

    table->add(instrument("1", "EUR/USD"));
    table->getEventRefChanged("1").connect(scope, &counter, &Counter::onChanged);
    table->fireChanged("1");
    table->fireChangedByInstrument("EUR/USD");
    EXPECT_EQ(calls, 2);
    // The event and its connections stay when the instrument is replaced.
    table->add(instrument("1", "EUR/USD"));
    table->fireChanged("1");
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(table->getEventRefChangedByInstrument("EUR/USD").isNull());
    EXPECT_TRUE(table->getEventRefChangedByInstrument("GBP/USD").isNull());
}

// The offer brings only its id and raw prices; the factory finds the instrument by that id and
// supplies symbol, currency, digits, multiplier and value date. The sell adjustment goes to the
// bid and the buy adjustment to the ask: 1.2 + 0.0003 = 1.2003 and 1.3 - 0.0002 = 1.2998.
TEST_F(InstrumentsTest, OfferRowsAreCompletedAndAdjustedFromTheirInstrument) {
    auto record = instrument("1", "EUR/USD");
    record->SellAdj = 0.0003;
    record->BuyAdj = -0.0002;
    record->Digits = 5;
    record->PointSize = 0.0001;
    record->ContractCurrency = "EUR";
    record->ContractMultiplier = 2;
    record->ValueDate = "20240105";
    record->PriceStream = "S1";
    table->add(std::move(record));
    OfferRowFactory factory(table.get());

    struct Case {
        double rawBid, rawAsk, bid, ask;
    };
    // The threshold keeps a missing quote from turning into the bare adjustment. In the last case
    // the bid reads as 0, while the ask is just above the limit, gets adjusted and ends slightly
    // below zero, at about -0.0002.
    const Case cases[] = {
        {1.2, 1.3, 1.2003, 1.2998},  // adjusted
        {0, 0, 0, 0},                // a missing price stays 0
        {1e-11, 2e-11, 0, 2e-11 - 0.0002},  // exactly 1e-11 is not adjusted, 2e-11 is
    };
    for (const Case& c : cases) {
        // When create() succeeds the row takes the offer over, so only the row is released here.
        // When it returns null, the offer stays with the caller.
        auto* offer = new Offer();
        offer->OfferID = "1";
        offer->RawBid = c.rawBid;
        offer->RawAsk = c.rawAsk;
        OfferRow* row = factory.create(offer, true);
        ASSERT_NE(row, nullptr);
        EXPECT_DOUBLE_EQ(row->getBid(), c.bid);
        EXPECT_DOUBLE_EQ(row->getAsk(), c.ask);
        EXPECT_STREQ(row->getInstrument(), "EUR/USD");
        EXPECT_STREQ(row->getContractCurrency(), "EUR");
        EXPECT_EQ(row->getDigits(), 5);
        EXPECT_EQ(row->getContractMultiplier(), 2);
        EXPECT_STREQ(row->getValueDate(), "20240105");
        EXPECT_TRUE(row->isPlain());
        EXPECT_TRUE(row->isInstrumentValid());
        row->release();
    }

    auto* unknown = new Offer();
    unknown->OfferID = "99";
    EXPECT_EQ(factory.create(unknown, false), nullptr);  // the caller keeps the offer
    delete unknown;
    EXPECT_EQ(factory.create(nullptr, false), nullptr);
    // The third argument hands over the instrument directly instead of having it looked up. Null
    // there gives no row, and the offer is again left for the caller to delete.
    auto* offer = new Offer();
    EXPECT_EQ(factory.create(offer, false, nullptr), nullptr);
    delete offer;

    // A valid stream needs both a known instrument and an equal stream name. An unknown id or a
    // null name gives false.
    EXPECT_TRUE(factory.isPriceStreamValid("1", "S1"));
    EXPECT_FALSE(factory.isPriceStreamValid("1", "S2"));
    EXPECT_FALSE(factory.isPriceStreamValid("2", "S1"));
    EXPECT_FALSE(factory.isPriceStreamValid("1", nullptr));
}

// The table stays empty because the instrument is passed to create() directly. InvalidFields is a
// bit mask indexed by field number, and a set bit makes the row's matching column invalid if it
// has one. Bid and pip cost stay valid throughout, since none of the fields tried here affects
// them.
TEST_F(InstrumentsTest, ValidityFlagsFollowTheInstrumentsInvalidFields) {
    OfferRowFactory factory(table.get());
    struct Case {
        int bit;
        bool instrumentValid, valueDateValid, digitsValid;
    };
    const Case cases[] = {
        {InstrumentField::Symbol, false, true, true},
        {InstrumentField::OfferID, true, true, true},  // bit 0 decides no column
        {InstrumentField::ValueDate, true, false, true},
        {InstrumentField::ExtraText, true, true, true},  // bit 22 neither
        {InstrumentField::Digits, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        // The row made from this local record is released in the same pass, before the record is
        // destroyed.
        Instrument update;
        update.OfferID = "1";
        update.InvalidFields = 1u << c.bit;
        OfferRow* row = factory.create(new Offer(), false, &update);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->isInstrumentValid(), c.instrumentValid);
        EXPECT_EQ(row->isValueDateValid(), c.valueDateValid);
        EXPECT_EQ(row->isDigitsValid(), c.digitsValid);
        EXPECT_TRUE(row->isBidValid());
        EXPECT_TRUE(row->isPipCostValid());
        row->release();
    }
}

// The text is read as alternating codes and values, and pairs filed before an error remain. With
// "81,Y,88", 81 is filed as Enabled, then 88 has no value and the result is false. Null and empty
// text are valid and file nothing.
TEST(PermissionSet, ReadsCodePairs) {
    struct Case {
        const char* text;
        bool ok;
        std::map<int, IPermissionSet::FXPermissionStatus> filed;
    };
    using S = IPermissionSet;
    const Case cases[] = {
        {"81,Y,88,N", true, {{81, S::Enabled}, {88, S::Disabled}}},
        {nullptr, true, {}},
        {"", true, {}},
        {"81,Y,88", false, {{81, S::Enabled}}},  // a code without a value
        {"81,Y,", false, {{81, S::Enabled}}},    // a trailing comma
        {"0,Y", false, {}},
        {"x,Y", false, {}},
        {"81,Q", false, {}},
        {"81,Yes,81,N", true, {{81, S::Disabled}}},  // the later pair of a code wins
        {"99999999999,Y", false, {}},               // no such int
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        PermissionSet set;
        EXPECT_EQ(set.readPermissions(c.text), c.ok);
        // No case files 94, so it shows that an unlisted code stays NotSet. Codes outside this
        // list are not looked at, so a case that files another code needs it added here.
        for (int code : {81, 88, 94}) {
            const auto filed = c.filed.find(code);
            EXPECT_EQ(set.getPermissionStatus(code), filed == c.filed.end() ? S::NotSet : filed->second)
                << code;
        }
    }
}

// Closing overrides what was filed for 88 and 107 but leaves 94 as read. A new set does not apply
// the override until a status is set, which is why 88 starts out Enabled.
TEST(PermissionSet, AClosedMarketDisablesTwoCodes) {
    PermissionSet set;
    set.readPermissions("88,Y,107,Y,94,Y");
    EXPECT_EQ(set.getPermissionStatus(88), IPermissionSet::Enabled);
    set.setTradingStatus(MarketClosed);
    EXPECT_EQ(set.getPermissionStatus(88), IPermissionSet::Disabled);
    EXPECT_EQ(set.getPermissionStatus(107), IPermissionSet::Disabled);
    EXPECT_EQ(set.getPermissionStatus(94), IPermissionSet::Enabled);
    // Null, empty and "C" mean closed. The comparison is case-sensitive, so "c" counts as open.
    EXPECT_EQ(PermissionSet::marketStatusOf(nullptr), MarketClosed);
    EXPECT_EQ(PermissionSet::marketStatusOf(""), MarketClosed);
    EXPECT_EQ(PermissionSet::marketStatusOf("C"), MarketClosed);
    EXPECT_EQ(PermissionSet::marketStatusOf("c"), MarketOpen);
    EXPECT_EQ(PermissionSet::marketStatusOf("O"), MarketOpen);
}

// The checker takes numeric offer ids and the table takes text, so 7 corresponds to "7". If the
// first null answer were cached, the status would stay NotSet after the record arrives. After
// unregistering, the next request gets the table's same set again.
TEST_F(InstrumentsTest, TheCheckersCacheAsksAgainAfterAMiss) {
    auto permissions = RefPtr<InstrumentPermissions>::adopt(new InstrumentPermissions(table.share()));
    EXPECT_EQ(permissions->getPermissions(7), nullptr);
    EXPECT_EQ(permissions->getPermissionStatus(7, 81), IPermissionSet::NotSet);
    EXPECT_EQ(permissions->getPermissionStatus(-1, 81), IPermissionSet::NotSet);
    auto record = instrument("7", "AUD/USD");
    record->Permissions = "81,N";
    record->TradingStatus = "O";
    table->add(std::move(record));
    EXPECT_EQ(permissions->getPermissionStatus(7, 81), IPermissionSet::Disabled);
    EXPECT_EQ(permissions->getPermissions(7), table->findPermissionSet("7"));
    permissions->unregisterPermissions(7);
    EXPECT_EQ(permissions->getPermissions(7), table->findPermissionSet("7"));
}

// Profile and offer together form the key. The empty profile is a key of its own and no fallback:
// "p1" with offer "1" finds nothing although the empty profile has a record for that offer. A null
// profile is not treated as the empty one either.
TEST(AccountsPropertiesTable, RecordsByProfileAndOffer) {
    auto table = RefPtr<AccountsPropertiesTable>::adopt(new AccountsPropertiesTable());
    auto record = [](const char* profile, const char* offer, double margin) {
        auto r = std::make_unique<AccountProperties>();
        r->LevarageProfileID = profile;
        r->OfferID = offer;
        r->Margin1 = margin;
        return r;
    };
    EXPECT_EQ(table->find("P1", "1"), nullptr);
    table->add(record("P1", "1", 10));
    table->add(record("", "1", 5));
    table->add(nullptr);
    EXPECT_EQ(table->find("P1", "2"), nullptr);  // a known profile, unknown offer
    EXPECT_EQ(table->find("p1", "1"), nullptr);  // ids are exact
    EXPECT_EQ(table->find(nullptr, "1"), nullptr);
    EXPECT_DOUBLE_EQ(table->find("", "1")->Margin1, 5);  // only the empty profile's

    // At this point the table and first share the record with margin 10. The add with 20 drops the
    // table's share, so first becomes the only owner and the weak pointer expires exactly at
    // first.reset().
    AccountsPropertiesTable::RecordPtr first = table->find("P1", "1");
    std::weak_ptr<const AccountProperties> watch = first;
    table->add(record("P1", "1", 20));
    EXPECT_DOUBLE_EQ(table->find("P1", "1")->Margin1, 20);
    EXPECT_DOUBLE_EQ(first->Margin1, 10);  // still whole for whoever read it
    EXPECT_FALSE(watch.expired());
    first.reset();
    EXPECT_TRUE(watch.expired());  // freed once its last reader let go
}

}  // namespace

// The rows an instrument recalculates: in link order; a row unlinked during a walk is skipped, a
// row linked during it waits for the next walk, and walks nest.
TEST(InstrumentDependents, WalksTheRowsOfItsStartInOrder) {
    // The callback receives only the base link and casts it back, which holds because each link in
    // this test is a Row. The base is constructed before id and log, but the callback reads them
    // only when a walk runs.
    struct Row : velqor2::InstrumentLink {
        Row(int id, std::vector<int>& log)
            : InstrumentLink([](velqor2::InstrumentLink& link) {
                  auto& row = static_cast<Row&>(link);
                  row.log.push_back(row.id);
                  if (row.then) {
                      row.then();
                  }
              }),
              id(id),
              log(log) {}
        int id;
        std::vector<int>& log;
        std::function<void()> then;
    };
    std::vector<int> log;
    velqor2::InstrumentDependents list;
    Row a(1, log), b(2, log), c(3, log), d(4, log);
    list.link(a);
    list.link(b);
    list.link(c);
    EXPECT_EQ(list.size(), 3u);
    // Row a comes first and edits the list under the running walk: b leaves before its turn and d
    // joins behind c. The log is 1, 3 without 4, and the list is then a, c, d.
    a.then = [&] {
        list.unlink(b);  // before its turn: skipped
        list.link(d);    // during the walk: the next one's
    };
    list.recalculate();
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
    log.clear();
    a.then = [&] { list.unlink(d); };  // the last one, unlinked before its turn
    c.then = [&] {
        c.then = nullptr;
        list.recalculate();  // nested
    };
    list.recalculate();
    // The outer walk logs 1 and 3, and the walk nested in c logs 1 and 3 again. Row a unlinks d
    // both times; the second time d is already out and nothing changes, so a and c remain.
    EXPECT_EQ(log, (std::vector<int>{1, 3, 1, 3}));
    EXPECT_EQ(list.size(), 2u);
    {
        Row gone(5, log);
        list.link(gone);
    }  // a row that goes leaves its list
    EXPECT_EQ(list.size(), 2u);
    // Clearing unlinks the rows but does not destroy them: a is still usable afterwards and
    // reports that it is not linked.
    list.clear();
    EXPECT_FALSE(a.linked());
    EXPECT_EQ(list.size(), 0u);
}
