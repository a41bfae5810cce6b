#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TablesTestSupport.h"

// The table manager: its tables by mode, the updates listener in front of the session's
// listeners, and its link to the session.

namespace {

using livetables_test::FakeSession;
using livetables_test::RecordingListener;

std::vector<IZelTable*> allTables(TablesManager& manager) {
    std::vector<IZelTable*> tables;
    for (int t = Offers; t <= Summary; ++t) {
        tables.push_back(manager.getTable(static_cast<ZelTable>(t)));
    }
    return tables;
}

void releaseAll(const std::vector<IZelTable*>& tables) {
    for (IZelTable* table : tables) {
        if (table) {
            table->release();
        }
    }
}

TEST(TablesManager, TablesExistOnlyInTheModesWithTables) {
    auto manager = RefPtr<TablesManager>::adopt(new TablesManager());
    EXPECT_EQ(manager->getTableManagerMode(), NoTables);
    for (IZelTable* table : allTables(*manager)) {
        EXPECT_EQ(table, nullptr);
    }
    manager->setTableManagerMode(TablesOnly);
    std::vector<IZelTable*> tables = allTables(*manager);
    for (int t = Offers; t <= Summary; ++t) {
        ASSERT_NE(tables[t], nullptr);
        EXPECT_EQ(tables[t]->tableType(), t);
    }
    EXPECT_EQ(manager->getTable(static_cast<ZelTable>(7)), nullptr);
    EXPECT_EQ(manager->getTable(static_cast<ZelTable>(-1)), nullptr);
    EXPECT_EQ(manager->getDetailedTable(Offers, "x"), nullptr);
    EXPECT_EQ(manager->getDetailedTable(static_cast<ZelTable>(9), nullptr), nullptr);

    // Mode 2 after mode 1 keeps the same tables.
    manager->setTableManagerMode(TablesAndReaders);
    EXPECT_EQ(manager->getTableManagerMode(), TablesAndReaders);
    std::vector<IZelTable*> again = allTables(*manager);
    EXPECT_EQ(again, tables);
    releaseAll(again);

    // A mode outside 0..2 is stored and changes nothing else.
    manager->setTableManagerMode(static_cast<ZelTableManagerMode>(3));
    EXPECT_EQ(manager->getTableManagerMode(), 3);
    IZelTable* offers = manager->getTable(Offers);
    EXPECT_EQ(offers, tables[Offers]);
    offers->release();

    manager->setTableManagerMode(NoTables);
    for (IZelTable* table : allTables(*manager)) {
        EXPECT_EQ(table, nullptr);
    }
    // What the application still holds stays valid, detached.
    auto* held = static_cast<OffersTable*>(static_cast<IZelOffersTable*>(tables[Offers]));
    EXPECT_TRUE(held->isDetached());
    held->rows().insert_or_update("A", livetables_test::offerRow("A"));
    EXPECT_EQ(held->size(), 1);
    releaseAll(tables);
}

TEST(TablesManager, TheUpdatesListenerGoesFirstAndLeavesBeforeTheTables) {
    auto manager = RefPtr<TablesManager>::adopt(new TablesManager());
    FakeSession session(manager.get());
    RecordingListener application;
    manager->setSession(&session);
    manager->setTableManagerMode(TablesOnly);
    manager->setTableManagerMode(TablesAndReaders);
    manager->setTableManagerMode(TablesOnly);
    EXPECT_EQ(session.log, std::vector<std::string>{"subscribe first"});  // one listener
    ASSERT_EQ(session.listenerCount(), 1u);

    // When the updates listener leaves, the tables are still the manager's.
    IZelResponseListener* updates = session.listener(0);
    updates->addRef();
    auto offers = RefPtr<OffersTable>::adopt(manager->getOffers());
    offers->subscribeUpdate(Insert, &application);
    bool attachedWhenUnsubscribed = false;
    session.onUnsubscribe = [&] { attachedWhenUnsubscribed = !offers->isDetached(); };
    manager->setTableManagerMode(NoTables);
    session.onUnsubscribe = nullptr;
    EXPECT_TRUE(attachedWhenUnsubscribed);
    EXPECT_TRUE(offers->isDetached());
    EXPECT_EQ(session.listenerCount(), 0u);
    EXPECT_EQ(session.log, (std::vector<std::string>{"subscribe first", "unsubscribe"}));
    // A late update handed to the released listener reaches no table.
    updates->onTablesUpdates(nullptr);
    updates->release();
    offers->unsubscribeUpdate(Insert, &application);
    manager->setSession(nullptr);
}

TEST(TablesManager, TextsAndTheAlwaysPresentTables) {
    auto manager = RefPtr<TablesManager>::adopt(new TablesManager());
    EXPECT_EQ(manager->getAccountCurrency(), "");
    EXPECT_EQ(manager->getBaseUnitSize(), "");
    manager->setAccountCurrency("USD");
    manager->setBaseUnitSize("1000");
    EXPECT_EQ(manager->getAccountCurrency(), "USD");
    EXPECT_EQ(manager->getBaseUnitSize(), "1000");
    manager->setAccountCurrency(nullptr);
    EXPECT_EQ(manager->getAccountCurrency(), "");

    auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    auto properties = RefPtr<AccountsPropertiesTable>::adopt(manager->getAccountsProperties());
    for (ZelTableManagerMode mode : {TablesOnly, NoTables, TablesAndReaders}) {
        manager->setTableManagerMode(mode);
        auto sameInstruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        auto sameProperties = RefPtr<AccountsPropertiesTable>::adopt(manager->getAccountsProperties());
        EXPECT_EQ(sameInstruments.get(), instruments.get());
        EXPECT_EQ(sameProperties.get(), properties.get());
    }
    // They outlive the manager while held.
    manager.reset();
    EXPECT_EQ(instruments->size(), 0u);
}

TEST(TablesManager, NeverUsesASessionThatHasGone) {
    // The session clears the link when it closes; then the manager's tables and the manager's
    // own destruction touch it no more (the session object is gone first here: a use would be a
    // use after free under the address sanitizer).
    auto manager = RefPtr<TablesManager>::adopt(new TablesManager());
    auto* session = new FakeSession(manager.get());
    manager->setSession(session);
    manager->setTableManagerMode(TablesOnly);
    auto offers = RefPtr<OffersTable>::adopt(manager->getOffers());
    manager->setSession(nullptr);
    delete session;
    offers->refresh();
    EXPECT_EQ(offers->getStatus(), Initial);
    manager->setTableManagerMode(NoTables);  // cannot unsubscribe: no session
    manager->setTableManagerMode(TablesOnly);
    manager.reset();
    EXPECT_TRUE(offers->isDetached());
}

}  // namespace
