#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "TablesTestSupport.h"

// A live table on its own (no manager): rows by id, positions, cells, change flags, and the
// events its listeners receive, in order, with the references they hold.

namespace {

using livetables_test::offerRow;
using livetables_test::RecordingListener;

struct OffersTableTest : ::testing::Test {
    RefPtr<OffersTable> table = RefPtr<OffersTable>::adopt(new OffersTable(nullptr));
    RecordingListener listener;
};

TEST_F(OffersTableTest, ANewTableIsEmptyAndOutOfRangeGivesNothing) {
    EXPECT_EQ(table->getStatus(), Initial);
    EXPECT_EQ(table->size(), 0);
    EXPECT_EQ(table->tableType(), Offers);
    EXPECT_EQ(table->getRow(0), nullptr);
    IZelTableIterator it;
    OfferRow* junk = offerRow("junk");
    IZelOfferTableRow* row = junk;
    EXPECT_FALSE(table->getNextRow(it, row));
    EXPECT_EQ(row, nullptr);  // set to null even on false
    junk->release();
    EXPECT_FALSE(table->findRow("", row));
    EXPECT_FALSE(table->findRow(nullptr, row));

    OfferRow* stored = offerRow("EUR/USD", 1.1);
    table->rows().insert_or_update("EUR/USD", stored);
    EXPECT_EQ(table->getRow(-1), nullptr);
    EXPECT_EQ(table->getRow(1), nullptr);
    EXPECT_EQ(table->getRow(INT_MAX), nullptr);  // no overflow into position 0 or negative
    EXPECT_EQ(table->getCell(0, 999), nullptr);
    EXPECT_EQ(table->getCell(0, -1), nullptr);
    EXPECT_EQ(table->getCell(INT_MAX, 0), nullptr);
    EXPECT_FALSE(table->isCellValid(1, 0));
    EXPECT_FALSE(table->isCellChanged(0, 999));
    EXPECT_EQ(stored->addRef(), 2);  // only the map's reference: nothing above kept one
    stored->release();

    IZelTableColumnCollection* first = table->columns();
    IZelTableColumnCollection* second = table->columns();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->size(), OfferColumn::Count);  // the full schema
    first->release();
    second->release();
}

TEST_F(OffersTableTest, RowsByIdPositionAndCell) {
    table->rows().insert_or_update("A", offerRow("A", 1.5));
    table->rows().insert_or_update("B", offerRow("B", 2.5));
    EXPECT_EQ(table->size(), 2);
    IZelOfferTableRow* row = nullptr;
    ASSERT_TRUE(table->findRow("B", row));
    EXPECT_DOUBLE_EQ(row->getBid(), 2.5);
    row->release();

    std::vector<std::string> ids;
    for (int i = 0; i < table->size(); ++i) {
        IZelOfferTableRow* at = table->getRow(i);
        ASSERT_NE(at, nullptr);
        ids.push_back(at->getOfferID());
        EXPECT_STREQ(static_cast<const char*>(table->getCell(i, OfferColumn::OfferID)), at->getOfferID());
        EXPECT_DOUBLE_EQ(*static_cast<const double*>(table->getCell(i, OfferColumn::Bid)), at->getBid());
        EXPECT_TRUE(table->isCellValid(i, OfferColumn::Bid));
        at->release();
    }
    std::vector<std::string> walked;
    IZelTableIterator it;
    while (table->getNextRow(it, row)) {
        walked.push_back(row->getOfferID());
        row->release();
    }
    EXPECT_EQ(walked, ids);
}

TEST_F(OffersTableTest, ListenersSeeInsertChangeDeleteAndEachRowInOrder) {
    for (ZelTableUpdateType type : {Insert, Update, Delete}) {
        table->subscribeUpdate(type, &listener);
    }
    table->subscribeEachRow(&listener);
    EXPECT_EQ(listener.refs(), 5);  // one per connection

    table->rows().insert_or_update("A", offerRow("A", 1.0));
    table->rows().insert_or_update("B", offerRow("B", 1.0));
    // A replaced row that differs reaches onChanged, with its change flags set.
    table->rows().insert_or_update("A", offerRow("A", 1.25));
    // An identical one does not.
    table->rows().insert_or_update("A", offerRow("A", 1.25));
    // update replaces a known row only.
    OfferRow* unknown = offerRow("C", 3.0);
    EXPECT_FALSE(table->update(unknown));
    EXPECT_EQ(unknown->release(), 0);  // the caller kept its reference, and it was the only one
    EXPECT_TRUE(table->update(offerRow("B", 2.0)));
    table->rows().remove("A");
    EXPECT_EQ(listener.log(), (std::vector<std::string>{"added A", "added B", "changed A",
                                                        "changed B", "deleted A"}));
    listener.clear();
    table->fireEachRow();
    EXPECT_EQ(listener.log(), std::vector<std::string>{"each B"});

    for (ZelTableUpdateType type : {Insert, Update, Delete}) {
        table->unsubscribeUpdate(type, &listener);
    }
    table->unsubscribeEachRow(&listener);
    EXPECT_EQ(listener.refs(), 1);
}

TEST_F(OffersTableTest, ChangeFlagsOfAReplacedRowNameTheChangedColumns) {
    table->rows().insert_or_update("A", offerRow("A", 1.0));
    table->rows().insert_or_update("A", offerRow("A", 1.5));
    IZelOfferTableRow* row = table->getRow(0);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(table->isCellChanged(0, OfferColumn::Bid));
    EXPECT_FALSE(table->isCellChanged(0, OfferColumn::Ask));
    EXPECT_TRUE(row->isCellChanged(OfferColumn::Bid));
    row->release();
}

TEST_F(OffersTableTest, EachRowLendsEveryRowOnceAndGivesTheReferenceBack) {
    table->fireEachRow();  // empty: nobody called
    table->subscribeEachRow(&listener);
    table->fireEachRow();
    EXPECT_TRUE(listener.log().empty());
    std::vector<OfferRow*> rows = {offerRow("A"), offerRow("B"), offerRow("C")};
    for (OfferRow* row : rows) {
        table->rows().insert_or_update(row->getOfferID(), row);
    }
    RecordingListener second("second");
    table->subscribeEachRow(&second);
    table->fireEachRow();
    EXPECT_EQ(listener.log().size(), 3u);
    EXPECT_EQ(second.log().size(), 3u);
    for (OfferRow* row : rows) {
        EXPECT_EQ(row->addRef(), 2);  // the map's, and this one
        row->release();
    }
    table->unsubscribeEachRow(&listener);
    table->unsubscribeEachRow(&second);
}

TEST_F(OffersTableTest, SubscriptionsHoldOneReferenceEach) {
    table->subscribeUpdate(Insert, &listener);
    table->subscribeUpdate(Insert, &listener);  // twice: called twice, two references
    table->subscribeUpdate(static_cast<ZelTableUpdateType>(3), &listener);  // no such event
    table->subscribeStatus(&listener);
    table->subscribeUpdate(Insert, nullptr);
    EXPECT_EQ(listener.refs(), 4);
    table->rows().insert_or_update("A", offerRow("A"));
    EXPECT_EQ(listener.log(), (std::vector<std::string>{"added A", "added A"}));
    table->unsubscribeUpdate(Insert, &listener);
    EXPECT_EQ(listener.refs(), 3);
    table->unsubscribeUpdate(Delete, &listener);  // not subscribed there: nothing released
    table->unsubscribeUpdate(static_cast<ZelTableUpdateType>(-1), &listener);
    table->unsubscribeStatus(nullptr);
    EXPECT_EQ(listener.refs(), 3);
    table->setStatus(Refreshed);
    EXPECT_EQ(listener.log().back(), "status 2");
    // Destroying the table gives every reference back.
    table.reset();
    EXPECT_EQ(listener.refs(), 1);
}

TEST_F(OffersTableTest, RowReferencesFollowTheirOwner) {
    // insert_or_update adopts; a replaced row loses the map's reference once the change is
    // done; a removed row too; destroying the table releases what it holds once.
    OfferRow* first = offerRow("A", 1.0);
    OfferRow* second = offerRow("A", 2.0);
    OfferRow* third = offerRow("A", 3.0);
    first->addRef();
    second->addRef();
    third->addRef();  // the test's own, to watch the counts
    table->rows().insert_or_update("A", first);
    EXPECT_EQ(first->addRef(), 3);
    first->release();
    table->rows().insert_or_update("A", second);
    EXPECT_EQ(first->release(), 0);  // only the test's was left
    EXPECT_TRUE(table->update(third));
    EXPECT_EQ(second->release(), 0);
    EXPECT_TRUE(table->rows().remove("A"));
    EXPECT_EQ(third->addRef(), 2);
    third->release();

    OfferRow* kept = offerRow("K");
    kept->addRef();
    table->rows().insert_or_update("K", kept);
    table.reset();
    EXPECT_EQ(kept->release(), 0);
    third->release();
}

TEST_F(OffersTableTest, AListenerUnsubscribedDuringAFiringIsNotCalledAfterItsRelease) {
    // first's handler unsubscribes second and drops the application's reference to it, before
    // second's turn in the same firing: second is skipped, and was alive throughout.
    RecordingListener first("first");
    auto* second = new RecordingListener("second");
    table->subscribeUpdate(Insert, &first);
    table->subscribeUpdate(Insert, second);
    first.onCall = [&](const char*) {
        table->unsubscribeUpdate(Insert, second);
        second->release();
    };
    table->rows().insert_or_update("A", offerRow("A"));
    EXPECT_EQ(first.log(), std::vector<std::string>{"first added A"});
    EXPECT_TRUE(second->log().empty());
    EXPECT_EQ(second->callsAfterRelease(), 0);
    EXPECT_EQ(second->refs(), 0);  // gone once the firing let it go
    delete second;
    first.onCall = nullptr;
    table.reset();  // before first goes
}

TEST(SummaryTable, ReplacedRowsFireNoChangeAndRefreshDoesNothing) {
    auto table = RefPtr<SummaryTable>::adopt(new SummaryTable(nullptr));
    RecordingListener listener;
    table->subscribeUpdate(Update, &listener);
    table->subscribeStatus(&listener);
    auto summaryRow = [](const char* id) {
        auto* record = new Summaries();
        record->OfferID = id;
        return new SummariesRow(record, false);
    };
    EXPECT_TRUE(table->rows().insert("1", summaryRow("1")));
    SummariesRow* duplicate = summaryRow("1");
    EXPECT_FALSE(table->rows().insert("1", duplicate));
    duplicate->release();
    table->rows().insert_or_update("1", summaryRow("1"));
    table->refresh();
    EXPECT_TRUE(listener.log().empty());
    EXPECT_EQ(table->getStatus(), Initial);
    table.reset();
}

}  // namespace
