#include <gtest/gtest.h>

#include "schema/Column.h"
#include "schema/ColumnsFactory.h"
#include "schema/TableColumnCollection.h"
#include "tables/AccountRow.h"

// Teardown of the registry, as the library's unload step runs it, and building it again.

namespace {

TEST(RegistryLifecycle, DestroyingTwiceDestroysOnceAndTheNextUseBuildsAgain) {
    ColumnsFactory::getInst();
    const int builds = ColumnsFactory::buildCount();
    ColumnsFactory::destroy();
    ColumnsFactory::destroy();  // nothing left to destroy
    EXPECT_EQ(ColumnsFactory::buildCount(), builds);

    ColumnsFactory* rebuilt = ColumnsFactory::getInst();
    EXPECT_EQ(ColumnsFactory::buildCount(), builds + 1);
    EXPECT_EQ(ColumnsFactory::getInst(), rebuilt);
    EXPECT_EQ(ColumnsFactory::buildCount(), builds + 1);
    TableColumnCollection* full = rebuilt->getColumnsForTable(Accounts);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->size(), 20);
    full->release();
}

TEST(RegistryLifecycle, CollectionsHeldAcrossTeardownStayReadable) {
    TableColumnCollection* plain = ColumnsFactory::getInst()->getColumns(Accounts);
    IZelTableColumn* balance = plain->find("Balance");
    ColumnsFactory::destroy();

    // The registry's references are gone; the holders' remain.
    plain->addRef();
    EXPECT_EQ(plain->release(), 1);
    EXPECT_EQ(plain->size(), 16);
    EXPECT_STREQ(plain->getColumn(15)->getID(), "LevarageProfileID");
    auto* account = new Account();
    account->Balance = 1250.5;
    AccountRow* row = new AccountRow(account, true);
    EXPECT_EQ(*static_cast<const double*>(static_cast<Column*>(balance)->getCell(row)), 1250.5);
    EXPECT_EQ(balance->release(), 1);
    EXPECT_EQ(plain->release(), 0);

    // A row's own cell queries build the registry again.
    const int builds = ColumnsFactory::buildCount();
    EXPECT_EQ(*static_cast<const double*>(row->getCell(3)), 1250.5);
    EXPECT_EQ(ColumnsFactory::buildCount(), builds + 1);
    row->release();
}

}  // namespace
