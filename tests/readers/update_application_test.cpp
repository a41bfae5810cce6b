#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReadersTestSupport.h"
#include "session/responses/TablesUpdatesReader.h"
#include "tables/TablesUpdatesApplier.h"

// Server updates applied to the live tables: pushes delivered through the session's listeners to
// the table manager, read by the MOX reader factory and applied as inserts, updates and deletes,
// with the table listeners' events.

namespace {

using namespace readers_test;
using livetables_test::RecordingListener;

// Subscribes one listener to the three row events of a table for the scope.
template <class Table>
struct Events {
    Events(Table* table, std::vector<std::string>* log) : table(table), listener("", log) {
        for (ZelTableUpdateType type : {Insert, Update, Delete}) {
            table->subscribeUpdate(type, &listener);
        }
    }
    ~Events() {
        for (ZelTableUpdateType type : {Insert, Update, Delete}) {
            table->unsubscribeUpdate(type, &listener);
        }
    }
    Table* table;
    RecordingListener listener;
};

// The count of the table's row id after the test's own reference is given back: 1 when only the
// table holds it. -1 when the table has no such row.
template <class Table>
int storedCount(Table& table, const char* id) {
    typename Table::Row* found = nullptr;
    if (!table.rows().find(id, found)) {
        return -1;
    }
    return found->release();
}

std::string order(const std::string& type, const std::string& id, const std::string& amount = "") {
    std::map<int, std::string> columns{{0, id}, {10, "A1"}};
    if (!amount.empty()) {
        columns[14] = amount;
    }
    return update("ORDER", type, columns, kOrderWidth);
}

TEST(TablesUpdates, InsertsUpdatesAndDeletesReachTheTableWithTheirEvents) {
    LiveTables live;
    auto orders = live.table(&TablesManager::getOrders);
    std::vector<std::string> log;
    Events events(orders.get(), &log);

    live.session.push(message({order("I", "O1", "100"), order("U", "O1", "300")}));
    EXPECT_EQ(log, (std::vector<std::string>{"added O1", "changed O1"}));
    ASSERT_EQ(orders->size(), 1);
    IZelOrderTableRow* row = nullptr;
    ASSERT_TRUE(orders->findRow("O1", row));
    EXPECT_EQ(row->getAmount(), 300);
    EXPECT_EQ(row->getAccountID(), std::string("A1"));
    // The reader's row became a table row: full columns, a calculate event, held by the table.
    auto* concrete = static_cast<OrderRow*>(row);
    EXPECT_FALSE(concrete->isPlain());
    EXPECT_NE(concrete->calculateEvent(), nullptr);
    row->release();
    EXPECT_EQ(storedCount(*orders, "O1"), 1);

    // An update of an unknown id and a bad type change nothing; the rows after them apply.
    log.clear();
    live.session.push(message({order("U", "O9", "5"), order("X", "O1", "7"), order("I", "O2", "1")}));
    EXPECT_EQ(log, (std::vector<std::string>{"added O2"}));
    EXPECT_EQ(storedCount(*orders, "O9"), -1);

    // A delete that carries only the id removes the stored row; a delete of an unknown id does
    // nothing.
    log.clear();
    live.session.push(message({update("ORDER", "D", {{0, "O1"}}, 1), update("ORDER", "D", {{0, "O7"}}, 1)}));
    EXPECT_EQ(log, (std::vector<std::string>{"deleted O1"}));
    EXPECT_EQ(orders->size(), 1);
    // An insert of a known id replaces the row.
    log.clear();
    live.session.push(message({order("I", "O2", "9")}));
    EXPECT_EQ(log, (std::vector<std::string>{"changed O2"}));
    EXPECT_EQ(storedCount(*orders, "O2"), 1);

    // Rows without an id, short and malformed lines are passed over.
    log.clear();
    live.session.push(message({"ORDER;I;", "ORDER;I", "ACCT;U;;;", ";;;;", "ORDER;D;;", "TRADE"}));
    EXPECT_EQ(log, std::vector<std::string>{});
    EXPECT_EQ(orders->size(), 1);
}

TEST(TablesUpdates, EachTableGetsItsOwnRowsAndTheServerTimeIsKept) {
    LiveTables live;
    auto accounts = live.table(&TablesManager::getAccounts);
    auto trades = live.table(&TablesManager::getTrades);
    auto closed = live.table(&TablesManager::getClosedTrades);
    auto messages = live.table(&TablesManager::getMessages);
    auto offers = live.table(&TablesManager::getOffers);
    std::vector<std::string> log;
    Events a(accounts.get(), &log);
    Events t(trades.get(), &log);
    Events c(closed.get(), &log);
    Events m(messages.get(), &log);
    Events o(offers.get(), &log);
    live.session.push(message({update("ACCT", "I", {{0, "A1"}}, kAccountWidth), update("TRADE", "I", {{0, "T1"}}, 33),
                               update("CLSDTRADE", "I", {{0, "C1"}}, 38), update("MAIL", "I", {{0, "M1"}}, 9),
                               update("OFFER", "I", offerColumns("1", "1.1", "1.2"), kOfferWidth),
                               update("OFFER", "I", offerColumns("77", "1.1", "1.2"), kOfferWidth)}));
    EXPECT_EQ(log, (std::vector<std::string>{"added A1", "added T1", "added C1", "added M1", "added 1"}));
    EXPECT_EQ(live.session.times(), std::vector<double>{mox_test::stampSerial()});

    // A header without a time stamp leaves the server time alone.
    live.session.push(message({update("ACCT", "D", {{0, "A1"}}, 1)}, "none"));
    EXPECT_EQ(live.session.times().size(), 1u);
    EXPECT_EQ(accounts->size(), 0);
}

TEST(TablesUpdates, AnInstrumentUpdateKeepsTheLivePrices) {
    LiveTables live;
    auto offers = live.table(&TablesManager::getOffers);
    live.session.push(message({update("OFFER", "I", offerColumns("1", "1.2000", "1.2003"), kOfferWidth)}));
    std::vector<std::string> log;
    Events events(offers.get(), &log);

    std::map<int, std::string> instrument{{0, "1"}, {9, "!="}, {12, "4"}, {23, "S1"}};
    live.session.push(message({update("INSTRMT", "U", instrument, kInstrumentWidth)}));
    EXPECT_EQ(log, (std::vector<std::string>{"changed 1"}));
    IZelOfferTableRow* row = nullptr;
    ASSERT_TRUE(offers->findRow("1", row));
    EXPECT_DOUBLE_EQ(row->getBid(), 1.2001);
    EXPECT_DOUBLE_EQ(row->getAsk(), 1.2003);
    EXPECT_STREQ(row->getQuoteID(), "Q1");
    EXPECT_STREQ(row->getInstrument(), "EUR/USD");  // sent as the marker: kept
    EXPECT_EQ(row->getDigits(), 4);
    EXPECT_TRUE(row->isBidValid());
    EXPECT_TRUE(row->isInstrumentValid());
    EXPECT_TRUE(row->isCellChanged(OfferColumn::Digits));
    EXPECT_FALSE(row->isCellChanged(OfferColumn::Bid));
    row->release();
    EXPECT_EQ(storedCount(*offers, "1"), 1);

    // An instrument update of an offer the table does not hold yet adds it without prices.
    log.clear();
    live.session.push(message({update("INSTRMT", "I", {{0, "2"}, {23, "S1"}}, kInstrumentWidth)}));
    EXPECT_EQ(log, (std::vector<std::string>{"added 2"}));
    ASSERT_TRUE(offers->findRow("2", row));
    EXPECT_FALSE(row->isBidValid());
    row->release();
}

TEST(TablesUpdates, NothingIsAppliedWhileNotConnectedOrWithoutTables) {
    LiveTables live;
    auto orders = live.table(&TablesManager::getOrders);
    live.session.status = 4;  // reconnecting
    live.session.push(message({order("I", "O1")}));
    EXPECT_EQ(orders->size(), 0);
    EXPECT_TRUE(live.session.times().empty());

    live.session.status = 3;
    live.manager->setTableManagerMode(NoTables);
    EXPECT_EQ(live.session.listenerCount(), 0u);
    live.session.push(message({order("I", "O1")}));
    live.manager->ProcessTablesUpdates(response(PushedTablesUpdate, message({order("I", "O1")})).get());
    EXPECT_EQ(orders->size(), 0);

    // The applier itself takes a null reader, and entries of the summary or no table.
    TablesUpdatesApplier::apply(*live.manager, nullptr, false);
    auto reader = RefPtr<TablesUpdatesReader>::adopt(new TablesUpdatesReader());
    auto row = RefPtr<OrderRow>::adopt(livetables_test::orderRow("O5"));
    reader->add(row.get(), Summary);
    reader->setUpdateType(Insert);
    reader->add(row.get(), Orders);
    reader->setUpdateType(static_cast<ZelTableUpdateType>(5));
    reader->add(row.get(), Offers);  // an order row where an offer row belongs
    reader->setUpdateType(Insert);
    live.manager->setTableManagerMode(TablesOnly);
    TablesUpdatesApplier::apply(*live.manager, reader.get(), false);
    auto fresh = live.table(&TablesManager::getOrders);
    EXPECT_EQ(fresh->size(), 0);
    EXPECT_EQ(row->addRef(), 5);  // the test's, the reader's three, this one: nothing kept or lost
    row->release();
}

}  // namespace
