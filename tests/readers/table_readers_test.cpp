#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ReadersTestSupport.h"
#include "session/responses/TGenericTableResponseReader.h"
#include "session/responses/TablesUpdatesReader.h"
#include "velqor2/Columns.h"

// The table response readers, the tables-updates reader, and the reader-factory base: its table
// fillers and its price reader factory.

namespace {

using namespace readers_test;

TEST(TablesUpdatesReader, KeepsRowsTablesAndTypesInStepAndAnswersOutOfRange) {
    auto reader = RefPtr<TablesUpdatesReader>::adopt(new TablesUpdatesReader());
    EXPECT_EQ(reader->getServerTime(), 0.0);
    auto account = RefPtr<AccountRow>::adopt(livetables_test::accountRow("A1"));
    auto order = RefPtr<OrderRow>::adopt(livetables_test::orderRow("O1"));
    reader->setServerTime(41000.5);
    reader->add(account.get(), Accounts);
    reader->setUpdateType(Update);
    reader->add(order.get(), Orders);
    reader->setUpdateType(Delete);

    ASSERT_EQ(reader->size(), 2);
    EXPECT_EQ(reader->getServerTime(), 41000.5);
    EXPECT_EQ(reader->getUpdateTable(0), Accounts);
    EXPECT_EQ(reader->getUpdateType(1), Delete);
    for (int bad : {-1, 2, 1 << 30}) {
        EXPECT_EQ(reader->getUpdateType(bad), -1) << bad;
        EXPECT_EQ(reader->getUpdateTable(bad), -1) << bad;
        EXPECT_EQ(reader->getOfferRow(bad), nullptr) << bad;
        EXPECT_EQ(reader->getAccountRow(bad), nullptr) << bad;
    }
    // A row is given only through the getter of its own table.
    EXPECT_EQ(reader->getOfferRow(0), nullptr);
    EXPECT_EQ(reader->getOrderRow(0), nullptr);
    IZelAccountRow* got = reader->getAccountRow(0);
    ASSERT_EQ(got, account.get());
    EXPECT_STREQ(got->getAccountID(), "A1");

    // The reader held one reference per row; the getter added one for the caller.
    EXPECT_EQ(account->addRef(), 4);  // test's, reader's, getter's, this one
    account->release();
    reader.reset();
    EXPECT_STREQ(got->getAccountID(), "A1");  // outlives the reader
    EXPECT_EQ(got->release(), 1);
}

TEST(TableResponseReaders, ReadTableRepliesWithTheirPlainColumns) {
    LiveTables live;
    MoxResponseReaderFactory& factory = *live.session.factory();

    // A status line alone: no rows, the plain columns all the same.
    {
        auto reader = RefPtr<IZelMessagesTableResponseReader>::adopt(
            factory.createMessagesTableReader(response(MessagesRefresh, "0;\n").get()));
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->size(), 0);
        EXPECT_EQ(reader->tableType(), Messages);
        auto columns = RefPtr<IZelTableColumnCollection>::adopt(reader->columns());
        ASSERT_TRUE(columns);
        EXPECT_EQ(columns->size(), 8);
        EXPECT_EQ(reader->getRow(0), nullptr);
        EXPECT_EQ(reader->getCell(0, 0), nullptr);
    }

    const std::string orders = reply({line({{0, "O1"}, {7, "1.2345"}, {14, "100"}}, kOrderWidth),
                                      line({{0, "O2"}, {14, "200"}}, kOrderWidth)});
    auto reader = RefPtr<IZelOrdersTableResponseReader>::adopt(
        factory.createOrdersTableReader(response(OrdersRefresh, orders).get()));
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->size(), 2);
    EXPECT_EQ(reader->tableType(), Orders);
    // A text cell is the text itself, a number cell points at the number.
    EXPECT_STREQ(static_cast<const char*>(reader->getCell(0, 0)), "O1");
    auto columns = RefPtr<IZelTableColumnCollection>::adopt(reader->columns());
    auto rate = RefPtr<IZelTableColumn>::adopt(columns->find("Rate"));
    auto amount = RefPtr<IZelTableColumn>::adopt(columns->find("Amount"));
    ASSERT_TRUE(rate && amount);
    int rateColumn = -1, amountColumn = -1;
    for (int c = 0; c < columns->size(); ++c) {
        auto column = RefPtr<IZelTableColumn>::adopt(columns->get(c));
        if (column.get() == rate.get()) rateColumn = c;
        if (column.get() == amount.get()) amountColumn = c;
    }
    EXPECT_DOUBLE_EQ(*static_cast<const double*>(reader->getCell(0, rateColumn)), 1.2345);
    EXPECT_EQ(*static_cast<const int*>(reader->getCell(1, amountColumn)), 200);
    EXPECT_TRUE(reader->isCellValid(0, 0));
    // Out of range: null and false, never a read past the rows or the columns.
    EXPECT_EQ(reader->getCell(2, 0), nullptr);
    EXPECT_EQ(reader->getCell(-1, 0), nullptr);
    EXPECT_EQ(reader->getCell(0, columns->size()), nullptr);
    EXPECT_FALSE(reader->isCellValid(0, -1));

    // getRow twice gives the same row with one reference each; rows outlive the reader.
    IZelOrderRow* first = reader->getRow(0);
    IZelOrderRow* again = reader->getRow(0);
    EXPECT_EQ(first, again);
    EXPECT_EQ(first->addRef(), 4);
    first->release();
    again->release();
    reader.reset();
    EXPECT_STREQ(first->getOrderID(), "O1");
    EXPECT_EQ(first->release(), 0);
}

TEST(TableResponseReaders, OffersReaderByResponseType) {
    LiveTables live;
    MoxResponseReaderFactory& factory = *live.session.factory();
    const std::string refresh = reply({line(offerColumns("1", "1.2000", "1.2002"), kOfferWidth),
                                       line(offerColumns("99", "1", "1"), kOfferWidth)});
    auto offers = RefPtr<IZelOffersTableResponseReader>::adopt(
        factory.createOffersTableReader(response(OffersRefresh, refresh).get()));
    ASSERT_TRUE(offers);
    ASSERT_EQ(offers->size(), 1);  // the unknown instrument gives no row
    EXPECT_EQ(offers->tableType(), Offers);
    auto row = RefPtr<IZelOfferRow>::adopt(offers->getRow(0));
    EXPECT_STREQ(row->getInstrument(), "EUR/USD");
    EXPECT_DOUBLE_EQ(row->getBid(), 1.2001);

    EXPECT_EQ(factory.createOffersTableReader(response(AccountsRefresh, refresh).get()), nullptr);
    EXPECT_EQ(factory.createOffersTableReader(nullptr), nullptr);

    // A push: its offer lines, whatever their type; the lines of other tables are passed over.
    const std::string pushed = message({update("OFFER", "U", offerColumns("1", "1.3", "1.31"), kOfferWidth),
                                        update("ORDER", "I", {{0, "O1"}}, kOrderWidth),
                                        update("OFFER", "X", offerColumns("2", "80", "80.1"), kOfferWidth)});
    auto fromPush = RefPtr<IZelOffersTableResponseReader>::adopt(
        factory.createOffersTableReader(response(PushedTablesUpdate, pushed).get()));
    ASSERT_TRUE(fromPush);
    ASSERT_EQ(fromPush->size(), 2);
    EXPECT_STREQ(static_cast<const char*>(fromPush->getCell(1, 0)), "2");
}

TEST(TableResponseReaders, PushedOffersGoThroughThePriceReaderFactoryWhenOneIsSet) {
    LiveTables live;
    MoxResponseReaderFactory& factory = *live.session.factory();
    auto price = RefPtr<MoxResponseReaderFactory>::adopt(new MoxResponseReaderFactory());
    factory.setPriceReaderFactory(price.get());
    // The price factory got this factory's table manager.
    auto priceManager = RefPtr<TablesManager>::adopt(price->getTableManager());
    EXPECT_EQ(priceManager.get(), live.manager);
    EXPECT_EQ(price->addRef(), 3);  // the test's, the factory's, this one
    price->release();

    // A second price factory replaces the first, which is let go.
    auto second = RefPtr<MoxResponseReaderFactory>::adopt(new MoxResponseReaderFactory());
    factory.setPriceReaderFactory(second.get());
    EXPECT_EQ(price->addRef(), 2);
    price->release();
    factory.setPriceReaderFactory(nullptr);
    EXPECT_EQ(second->addRef(), 2);  // the test's and this one
    second->release();
}

TEST(TableFillers, FillTheLiveTableInItsModeAndNothingWithoutTables) {
    const std::string accounts = reply({line({{0, "A1"}, {4, "1000"}}, kAccountWidth),
                                        line({{0, "A2"}}, kAccountWidth)});
    // No table manager: nothing, false.
    {
        auto alone = RefPtr<MoxResponseReaderFactory>::adopt(new MoxResponseReaderFactory());
        EXPECT_FALSE(alone->fillTable(Accounts, response(AccountsRefresh, accounts).get()));
        alone->createAccountsTableManagerReader(response(AccountsRefresh, accounts).get());
    }
    // Mode 0: the manager has no tables.
    {
        auto manager = RefPtr<TablesManager>::adopt(new TablesManager());
        auto factory = RefPtr<MoxResponseReaderFactory>::adopt(new MoxResponseReaderFactory());
        factory->setTableManager(manager.get());
        EXPECT_FALSE(factory->fillTable(Accounts, response(AccountsRefresh, accounts).get()));
    }
    LiveTables live;
    auto table = live.table(&TablesManager::getAccounts);
    livetables_test::RecordingListener listener;
    table->subscribeUpdate(Insert, &listener);
    EXPECT_TRUE(live.session.factory()->fillTable(Accounts, response(AccountsRefresh, accounts).get()));
    EXPECT_EQ(listener.log(), (std::vector<std::string>{"added A1", "added A2"}));
    IZelAccountTableRow* row = nullptr;
    ASSERT_TRUE(table->findRow("A1", row));
    EXPECT_DOUBLE_EQ(row->getBalance(), 1000);
    row->release();
    EXPECT_FALSE(live.session.factory()->fillTable(Summary, response(AccountsRefresh, accounts).get()));
    table->unsubscribeUpdate(Insert, &listener);

    // Messages go into the table decoded; offers through the instruments.
    auto messages = live.table(&TablesManager::getMessages);
    live.session.factory()->createMessagesTableManagerReader(
        response(MessagesRefresh, reply({line({{0, "M1"}, {7, "<BASE64-DATA>aGVsbG8=</BASE64-DATA>"}}, kMessageWidth)}))
            .get());
    IZelMessageTableRow* mail = nullptr;
    ASSERT_TRUE(messages->findRow("M1", mail));
    EXPECT_STREQ(mail->getText(), "hello");
    mail->release();
    auto offers = live.table(&TablesManager::getOffers);
    live.session.factory()->createOffersTableManagerReader(
        response(OffersRefresh, reply({line(offerColumns("2", "80", "80.1"), kOfferWidth)})).get());
    EXPECT_EQ(offers->size(), 1);
}

}  // namespace
