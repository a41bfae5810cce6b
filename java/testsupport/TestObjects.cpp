// Test support of the Java bridge's tests: rows, readers and request factories of the main
// library (from its internal archive), and test doubles of the interfaces whose implementations
// need a connected session.

#include <jni.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Jni.h"
#include "com_ostrix2_TestSupport.h"
#include "kwire/server/ScriptedServer.h"
#include "protocol/mox/MoxRequestFactory.h"
#include "schema/ColumnsFactory.h"
#include "schema/TableColumnCollection.h"
#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/OrderRequestHelper.h"
#include "tables/AccountRow.h"
#include "tables/ClosedTradeRow.h"
#include "tables/MessageRow.h"
#include "tables/OfferRow.h"
#include "tables/OrderRow.h"
#include "tables/TradeRow.h"
#include "velqor2.h"

namespace {

using testsupport::handleOf;
using testsupport::objectOf;
using testsupport::text;

// Fills the field of column index, named name, by the rule of TestSupport.createRow.
template <IZelTableColumn::ZelTableColumnType Kind, class Field>
void fill(Field& field, int index, const char* name) {
    // The branch is chosen at compile time, so a field is not asked to accept a value of another
    // kind. A string field Instrument at index 1 gets "Instrument:1", which shows both the name
    // and the position when a getter reads the wrong column.
    if constexpr (Kind == IZelTableColumn::String) {
        field = std::string(name) + ":" + std::to_string(index);
    } else if constexpr (Kind == IZelTableColumn::Integer) {
        // Index 3 gives 103, so two integer columns of one row do not share a value.
        field = 100 + index;
    } else if constexpr (Kind == IZelTableColumn::Double) {
        // A quarter is exact in binary, so a test can compare the value without a tolerance: index
        // 3 gives 3.25.
        field = index + 0.25;
    } else if constexpr (Kind == IZelTableColumn::Date) {
        // The half adds a time of day to the date, so a conversion that drops the fraction is
        // noticed: index 3 gives 45003.5.
        field = 45000.5 + index;
    } else {
        // The remaining kind cannot carry the index, so such fields are set to true, which differs
        // from a zeroed field.
        field = true;
    }
}

// Applied by the column list macros to each column they name. It relies on locals called record
// and index where it is expanded, and moves index on by one per column, so the order of the list
// decides the values.
#define OSTRIX2_FILL(Name, Kind) fill<IZelTableColumn::Kind>(record->Name, index++, #Name);

template <class Row, class Record>
IZelRow* makeRow(Record* record, bool plain) {
    return new Row(record, plain);
}

// Makes a record, fills it on request and hands it to the row class of its table. The plain flag
// goes to the row alone: the calculated fields are filled for plain rows too. An unknown table
// number gives null, which becomes handle 0.
IZelRow* newRow(int table, bool plain, bool filled) {
    // One counter runs through both column lists of a table. If the server list has 20 columns,
    // they take 0 to 19 and the first calculated column takes 20.
    int index = 0;
    switch (table) {
        case Offers: {
            auto* record = new Offer();
            if (filled) {
                VELQOR_OFFER_SERVER_COLUMNS(OSTRIX2_FILL)
                VELQOR_OFFER_CALCULATED_COLUMNS(OSTRIX2_FILL)
            }
            return new OfferRow(record, plain);
        }
        case Accounts: {
            auto* record = new Account();
            if (filled) {
                VELQOR_ACCOUNT_SERVER_COLUMNS(OSTRIX2_FILL)
                VELQOR_ACCOUNT_CALCULATED_COLUMNS(OSTRIX2_FILL)
            }
            return new AccountRow(record, plain);
        }
        case Orders: {
            auto* record = new Order();
            if (filled) {
                VELQOR_ORDER_SERVER_COLUMNS(OSTRIX2_FILL)
                VELQOR_ORDER_CALCULATED_COLUMNS(OSTRIX2_FILL)
            }
            return new OrderRow(record, plain);
        }
        case Trades: {
            auto* record = new Trade();
            if (filled) {
                VELQOR_TRADE_SERVER_COLUMNS(OSTRIX2_FILL)
                VELQOR_TRADE_CALCULATED_COLUMNS(OSTRIX2_FILL)
            }
            return new TradeRow(record, plain);
        }
        // Closed trades, like messages below, are filled from the server column list alone, so
        // plain and full rows hold the same values.
        case ClosedTrades: {
            auto* record = new ClosedTrade();
            if (filled) {
                VELQOR_CLOSEDTRADE_SERVER_COLUMNS(OSTRIX2_FILL)
            }
            return new ClosedTradeRow(record, plain);
        }
        case Messages: {
            auto* record = new Message();
            if (filled) {
                VELQOR_MESSAGE_SERVER_COLUMNS(OSTRIX2_FILL)
            }
            return new MessageRow(record, plain);
        }
        default:
            return nullptr;
    }
}

// Probes count their destruction.
std::atomic<int> g_destroyedProbes{0};

// Lets a test see from Java whether a handle was released the right number of times: the object
// deletes itself on the last release, and destroyedProbes reports it.
class Probe final : public IAddRef {
public:
    // The counter is shared by all probes and is not set back, so a test has to compare it with
    // its value from before.
    ~Probe() override { ++g_destroyedProbes; }
    int addRef() override { return ++m_count; }
    int release() override {
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself. Taking it from the atomic decrement also means that just one thread sees zero.
        const int count = --m_count;
        if (count == 0) {
            delete this;
        }
        return count;
    }

private:
    // Starts at one, the reference that createProbe hands to Java; a single release without an
    // addRef therefore destroys the probe.
    std::atomic<int> m_count{1};
};

// A table reader over rows of one table, with the table's plain columns.
template <class Reader, class Row>
class TableReader final : public TThreadSafeAddRefImpl<Reader> {
public:
    // Takes one reference per row, so the caller may release its own row handles while the reader
    // is in use. The column collection comes with a reference that the reader keeps until its
    // destructor.
    TableReader(ZelTable table, std::vector<IZelRow*> rows)
        : m_table(table), m_rows(std::move(rows)), m_columns(ColumnsFactory::getInst()->getColumns(table)) {
        for (IZelRow* row : m_rows) {
            row->addRef();
        }
    }
    // Gives back what the constructor took. A row listed twice was counted twice and is released
    // twice.
    ~TableReader() override {
        for (IZelRow* row : m_rows) {
            row->release();
        }
        m_columns->release();
    }
    int size() override { return static_cast<int>(m_rows.size()); }
    IZelTableColumnCollection* columns() override {
        // The reader keeps its own reference, so the caller gets a further one to release.
        m_columns->addRef();
        return m_columns;
    }
    // A row index outside the list throws std::out_of_range; -1 does too, as it turns into a huge
    // unsigned index. The column goes to the row unchecked.
    const void* getCell(int row, int column) override { return m_rows.at(row)->getCell(column); }
    // Answers true whatever the row itself says, so a column marked invalid has to be checked on
    // the row.
    bool isCellValid(int, int) override { return true; }
    ZelTable tableType() override { return m_table; }
    // The cast is not checked: the rows given to the constructor must be of the reader's table.
    // The added reference belongs to the caller.
    Row* getRow(int index) override {
        IZelRow* row = m_rows.at(index);
        row->addRef();
        return static_cast<Row*>(row);
    }

private:
    ZelTable m_table;
    std::vector<IZelRow*> m_rows;
    IZelTableColumnCollection* m_columns;
};

// Holds updates as two parallel lists, where entry i of the types tells what happened to row i.
// The rows may come from different tables, as each row names its own.
class UpdatesReader final : public TThreadSafeAddRefImpl<IZelTablesUpdatesReader> {
public:
    // There must be a type for each row, because the index check looks at the number of rows
    // alone. As in the table reader, the rows are kept by references of its own.
    UpdatesReader(std::vector<IZelRow*> rows, std::vector<int> types, double time)
        : m_rows(std::move(rows)), m_types(std::move(types)), m_time(time) {
        for (IZelRow* row : m_rows) {
            row->addRef();
        }
    }
    ~UpdatesReader() override {
        for (IZelRow* row : m_rows) {
            row->release();
        }
    }
    double getServerTime() override { return m_time; }
    int size() override { return static_cast<int>(m_rows.size()); }
    ZelTableUpdateType getUpdateType(int index) override {
        // An index outside the list answers -1 cast to the enum, a value the caller can test for,
        // where the table reader would throw.
        return in(index) ? static_cast<ZelTableUpdateType>(m_types[index]) : static_cast<ZelTableUpdateType>(-1);
    }
    ZelTable getUpdateTable(int index) override {
        // The table is asked of the row, so it cannot disagree with the row that the getters below
        // hand out.
        return in(index) ? m_rows[index]->tableType() : static_cast<ZelTable>(-1);
    }
    IZelOfferRow* getOfferRow(int index) override { return row<IZelOfferRow>(index, Offers); }
    IZelAccountRow* getAccountRow(int index) override { return row<IZelAccountRow>(index, Accounts); }
    IZelOrderRow* getOrderRow(int index) override { return row<IZelOrderRow>(index, Orders); }
    IZelTradeRow* getTradeRow(int index) override { return row<IZelTradeRow>(index, Trades); }
    IZelClosedTradeRow* getClosedTradeRow(int index) override {
        return row<IZelClosedTradeRow>(index, ClosedTrades);
    }
    IZelMessageRow* getMessageRow(int index) override { return row<IZelMessageRow>(index, Messages); }

private:
    bool in(int index) const { return index >= 0 && index < static_cast<int>(m_rows.size()); }
    template <class R>
    R* row(int index, ZelTable table) {
        // The table is compared before the cast, so a getter of the wrong kind answers null. With
        // an offer at index 0, getOfferRow(0) returns it and getTradeRow(0) returns null.
        if (!in(index) || m_rows[index]->tableType() != table) {
            return nullptr;
        }
        // The caller releases the row it gets; the reader's own reference stays until its
        // destructor.
        m_rows[index]->addRef();
        return static_cast<R*>(m_rows[index]);
    }
    std::vector<IZelRow*> m_rows;
    std::vector<int> m_types;
    double m_time;
};

// The pairs are not changed after construction, so the pointers handed out stay valid as long as
// the reader lives.
class PropertiesReader final : public TThreadSafeAddRefImpl<IZelSystemPropertiesReader> {
public:
    explicit PropertiesReader(std::vector<std::pair<std::string, std::string>> pairs)
        : m_pairs(std::move(pairs)) {}
    const char* findProperty(const char* name) override {
        // Searches in the order given, so the first of two pairs with the same name wins here,
        // while getProperty still reaches both. The comparison is case-sensitive, and name must
        // not be null.
        for (const auto& pair : m_pairs) {
            if (pair.first == name) {
                return pair.second.c_str();
            }
        }
        return nullptr;
    }
    // The name is the result and the value comes back through the reference. An index outside the
    // list throws before value is set.
    const char* getProperty(int index, const char*& value) override {
        value = m_pairs.at(index).second.c_str();
        return m_pairs.at(index).first.c_str();
    }
    int size() override { return static_cast<int>(m_pairs.size()); }

private:
    std::vector<std::pair<std::string, std::string>> m_pairs;
};

// Bar i: date 45000 + i; bid open, high, low, close i + 0.1 to i + 0.4; ask the same plus 1;
// volume 10 + i.
class SnapshotReader final : public TThreadSafeAddRefImpl<IZelMarketDataSnapshotResponseReader> {
public:
    explicit SnapshotReader(int count) : m_count(count) {}
    bool isBar() override { return true; }
    int size() override { return m_count; }
    double getDate(int i) override { return 45000 + checked(i); }
    // The single-price getters answer the closing prices, so bar 2 has a bid of 2.4 and an ask of
    // 3.4.
    double getBid(int i) override { return getBidClose(i); }
    double getAsk(int i) override { return getAskClose(i); }
    double getBidOpen(int i) override { return checked(i) + 0.1; }
    double getBidHigh(int i) override { return checked(i) + 0.2; }
    double getBidLow(int i) override { return checked(i) + 0.3; }
    double getBidClose(int i) override { return checked(i) + 0.4; }
    // The ask getters go through the bid getters, which also brings the index check: bar 2 opens
    // at 2.1 bid and 3.1 ask.
    double getAskOpen(int i) override { return getBidOpen(i) + 1; }
    double getAskHigh(int i) override { return getBidHigh(i) + 1; }
    double getAskLow(int i) override { return getBidLow(i) + 1; }
    double getAskClose(int i) override { return getBidClose(i) + 1; }
    int getVolume(int i) override { return 10 + checked(i); }
    // The last bar's volume and time are fixed and take no index, so they can be read even from a
    // snapshot of no bars. They differ from the computed values of a short snapshot: bar 0 has
    // volume 10 and date 45000.
    int getLastBarVolume() override { return 77; }
    double getLastBarTime() override { return 45100.5; }

private:
    // Like the library's reader, an index outside it is the caller's fault: fail loudly.
    int checked(int i) const {
        // An abort ends the whole process, so a test cannot catch it as an exception. With a count
        // of 0 no index passes; with 3, the indexes 0 to 2 do.
        if (i < 0 || i >= m_count) {
            std::abort();
        }
        return i;
    }
    int m_count;
};

// Permission checker double: an operation answers its slot number for "EUR/USD", 0 for another
// symbol and -2 for a null or empty instrument; trailing kinds alternate 1 and 0.
class Permissions final : public TThreadSafeAddRefImpl<IZelPermissionChecker> {
public:
// Builds the method name from the operation, so CreateEntryOrder becomes canCreateEntryOrder. A
// macro keeps the name and its slot on one line.
#define OSTRIX2_PERMISSION_DOUBLE(Name, Slot) \
    int can##Name(const char* instrument) override { return answer(instrument, Slot); }
    // The slots run from 1 to 27 without a repeat, so a bridge method that calls the wrong
    // operation shows up as a wrong number. canCreateEntryOrder answers 7 for "EUR/USD" and 0 for
    // "USD/JPY". A new operation needs a number of its own.
    OSTRIX2_PERMISSION_DOUBLE(CreateMarketOpenOrder, 1)
    OSTRIX2_PERMISSION_DOUBLE(ChangeMarketOpenOrder, 2)
    OSTRIX2_PERMISSION_DOUBLE(DeleteMarketOpenOrder, 3)
    OSTRIX2_PERMISSION_DOUBLE(CreateMarketCloseOrder, 4)
    OSTRIX2_PERMISSION_DOUBLE(ChangeMarketCloseOrder, 5)
    OSTRIX2_PERMISSION_DOUBLE(DeleteMarketCloseOrder, 6)
    OSTRIX2_PERMISSION_DOUBLE(CreateEntryOrder, 7)
    OSTRIX2_PERMISSION_DOUBLE(ChangeEntryOrder, 8)
    OSTRIX2_PERMISSION_DOUBLE(DeleteEntryOrder, 9)
    OSTRIX2_PERMISSION_DOUBLE(CreateStopLimitOrder, 10)
    OSTRIX2_PERMISSION_DOUBLE(ChangeStopLimitOrder, 11)
    OSTRIX2_PERMISSION_DOUBLE(DeleteStopLimitOrder, 12)
    OSTRIX2_PERMISSION_DOUBLE(RequestQuote, 13)
    OSTRIX2_PERMISSION_DOUBLE(AcceptQuote, 14)
    OSTRIX2_PERMISSION_DOUBLE(DeleteQuote, 15)
    OSTRIX2_PERMISSION_DOUBLE(CreateOCO, 16)
    OSTRIX2_PERMISSION_DOUBLE(CreateOTO, 17)
    OSTRIX2_PERMISSION_DOUBLE(JoinToNewContingencyGroup, 18)
    OSTRIX2_PERMISSION_DOUBLE(JoinToExistingContingencyGroup, 19)
    OSTRIX2_PERMISSION_DOUBLE(RemoveFromContingencyGroup, 20)
    OSTRIX2_PERMISSION_DOUBLE(ChangeOfferSubscription, 21)
    OSTRIX2_PERMISSION_DOUBLE(CreateNetCloseOrder, 22)
    OSTRIX2_PERMISSION_DOUBLE(ChangeNetCloseOrder, 23)
    OSTRIX2_PERMISSION_DOUBLE(DeleteNetCloseOrder, 24)
    OSTRIX2_PERMISSION_DOUBLE(CreateNetStopLimitOrder, 25)
    OSTRIX2_PERMISSION_DOUBLE(ChangeNetStopLimitOrder, 26)
    OSTRIX2_PERMISSION_DOUBLE(DeleteNetStopLimitOrder, 27)
#undef OSTRIX2_PERMISSION_DOUBLE
    int canUseDynamicTrailingForStop() override { return 1; }
    // The Limit forms answer 0 and the Stop forms 1, so a stop taken for a limit is noticed.
    int canUseDynamicTrailingForLimit() override { return 0; }
    int canUseDynamicTrailingForEntryStop() override { return 1; }
    int canUseDynamicTrailingForEntryLimit() override { return 0; }
    int canUseFluctuateTrailingForStop() override { return 1; }
    int canUseFluctuateTrailingForLimit() override { return 0; }
    int canUseFluctuateTrailingForEntryStop() override { return 1; }
    int canUseFluctuateTrailingForEntryLimit() override { return 0; }

private:
    static int answer(const char* instrument, int slot) {
        // Null has to be ruled out before strcmp, which may not be given one. The answer -2 lets a
        // test see that a null or empty Java string arrived as such and not as an unknown symbol.
        if (instrument == nullptr || *instrument == '\0') {
            return -2;
        }
        return std::strcmp(instrument, "EUR/USD") == 0 ? slot : 0;
    }
};

// Trading settings double: answers tell the operation and whether an account came with it.
class Settings final : public TThreadSafeAddRefImpl<IZelTradingSettingsProvider> {
public:
    // The six distances have numbers of their own, 11 to 16, so a mix-up of stop and limit or of
    // trade and entry order is visible in the answer.
    int getCondDistStopForTrade(const char* i) override { return known(i) ? 11 : 0; }
    int getCondDistLimitForTrade(const char* i) override { return known(i) ? 12 : 0; }
    int getCondDistStopForEntryOrder(const char* i) override { return known(i) ? 13 : 0; }
    int getCondDistLimitForEntryOrder(const char* i) override { return known(i) ? 14 : 0; }
    int getCondDistEntryStop(const char* i) override { return known(i) ? 15 : 0; }
    int getCondDistEntryLimit(const char* i) override { return known(i) ? 16 : 0; }
    // The last argument is the operation's number. For "EUR/USD" and an account with a base unit
    // size of 50, the three answer 1050, 2050 and 3050; with a null account they answer 1, 2 and
    // 3.
    int getMinQuantity(const char* i, IZelAccountRow* a) override { return quantity(i, a, 1); }
    int getMaxQuantity(const char* i, IZelAccountRow* a) override { return quantity(i, a, 2); }
    int getBaseUnitSize(const char* i, IZelAccountRow* a) override { return quantity(i, a, 3); }
    ZelMarketStatus getMarketStatus(const char* i) override { return known(i) ? MarketOpen : MarketClosed; }
    // The trailing steps take no instrument, so these are constants, all different: 30 to 33 for
    // the minimum and 500 to 503 for the maximum.
    int getMinTrailingStepForStop() override { return 30; }
    int getMinTrailingStepForLimit() override { return 31; }
    int getMinTrailingStepForEntryStop() override { return 32; }
    int getMinTrailingStepForEntryLimit() override { return 33; }
    int getMaxTrailingStepForStop() override { return 500; }
    int getMaxTrailingStepForLimit() override { return 501; }
    int getMaxTrailingStepForEntryStop() override { return 502; }
    int getMaxTrailingStepForEntryLimit() override { return 503; }
    // Needs both a known instrument and an account; with either one lacking the answer is 0.
    double getMMR(const char* i, IZelAccountRow* a) override { return known(i) && a ? 1.5 : 0; }
    bool getMargins(const char* i, IZelAccountRow* a, double& mmr, double& emr, double& lmr) override {
        // The three results are cleared first, so a caller that gets false reads zeros and not
        // what its variables held before.
        mmr = emr = lmr = 0;
        if (!known(i) || a == nullptr) {
            return false;
        }
        // Three different values show whether the margins come back in the right order.
        mmr = 1;
        emr = 2;
        lmr = 3;
        return true;
    }

private:
    // The instrument must not be null here, unlike in the permission double, as it goes straight
    // to strcmp.
    static bool known(const char* instrument) { return std::strcmp(instrument, "EUR/USD") == 0; }
    // 1000 times the operation's number with an account (plus the account's base unit size), the
    // operation's number without one.
    static int quantity(const char* instrument, IZelAccountRow* account, int operation) {
        // The symbol is checked before the account, so an unknown symbol answers 0 with or without
        // one.
        if (!known(instrument)) {
            return 0;
        }
        // Calling a method on the account proves that a usable row arrived and not just some
        // non-null pointer.
        return account ? 1000 * operation + account->getBaseUnitSize() : operation;
    }
};

// Carries a type and a fixed request id, enough to tell which response the login rules handed out;
// it has no content to read.
class Response final : public TThreadSafeAddRefImpl<IZelResponse> {
public:
    explicit Response(ZelResponseType type) : m_type(type) {}
    ZelResponseType getType() override { return m_type; }
    const char* getRequestID() override { return "login"; }

private:
    ZelResponseType m_type;
};

// Login rules for which offers and accounts are the tables loaded at login.
class FixedLoginRules final : public TThreadSafeAddRefImpl<IZelLoginRules> {
public:
    // Must name the same tables as getTableRefeshResponse answers below, so that a table said to
    // be loaded also has a response.
    bool isTableLoadedByDefault(ZelTable table) override { return table == Offers || table == Accounts; }
    IZelResponse* getTableRefeshResponse(ZelTable table) override {
        if (table == Offers) {
            return new Response(OffersRefresh);
        }
        // Null stands for a table that is not loaded at login.
        return table == Accounts ? new Response(AccountsRefresh) : nullptr;
    }
    // This getter and the two below make a new object per call. The rules keep no pointer to it,
    // so the result outlives them and is the caller's to release.
    IZelResponse* getSystemPropertiesResponse() override { return new Response(SystemPropertiesResult); }
    IZelPermissionChecker* getPermissionChecker() override { return new Permissions(); }
    IZelTradingSettingsProvider* getTradingSettingsProvider() override { return new Settings(); }
};

// The user sessions behind the request factories made for tests.
std::mutex g_factoriesLock;
// A factory is built on a bare pointer to its session, so the two are kept together until
// closeRequestFactorySessions drops them. Access is under g_factoriesLock.
std::vector<std::pair<RefPtr<MoxRequestFactory>, kwire::OwnedUserSession>> g_factories;

// Turns an array of Java handles into row pointers without taking references; the readers take
// theirs in their constructors. The handles must be those of live rows, none of them 0, and the
// Java side must keep them open during the call.
std::vector<IZelRow*> rowsOf(JNIEnv* env, jlongArray handles) {
    std::vector<jlong> values(static_cast<std::size_t>(env->GetArrayLength(handles)));
    // The region call copies the handles, so there is no pinned array to give back.
    env->GetLongArrayRegion(handles, 0, static_cast<jsize>(values.size()), values.data());
    std::vector<IZelRow*> rows;
    for (jlong value : values) {
        rows.push_back(objectOf<IZelRow>(value));
    }
    return rows;
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createProbe(JNIEnv*, jclass) {
    // The cast to the interface comes before the handle is made: a handle is a bare address, and
    // the receiving side has to turn it back into the same type it was made from.
    return handleOf(static_cast<IAddRef*>(new Probe()));
}

JNIEXPORT jint JNICALL Java_com_ostrix2_TestSupport_destroyedProbes(JNIEnv*, jclass) {
    return g_destroyedProbes.load();
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createRow(JNIEnv*, jclass, jint table,
                                                               jboolean plain) {
    // A table number without a row class gives handle 0.
    return handleOf(newRow(table, plain == JNI_TRUE, true));
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createEmptyRow(JNIEnv*, jclass, jint table) {
    // The fields keep what the record's own constructor gave them, which lets a test read a row
    // that nothing was written to.
    return handleOf(newRow(table, true, false));
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createAccountRowWithFlagByte(JNIEnv*, jclass,
                                                                                  jint value) {
    auto* record = new Account();
    // Keeps the low eight bits of the number: 345 becomes 89, and -1 becomes 255.
    const auto byte = static_cast<unsigned char>(value);
    // Copies the byte into the field as it is, while an assignment would convert it to the field's
    // type first. The other fields of the record stay unfilled.
    std::memcpy(static_cast<void*>(&record->MaintenanceFlag), &byte, 1);
    return handleOf(static_cast<IZelRow*>(new AccountRow(record, true)));
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createOfferRowInvalid(JNIEnv*, jclass,
                                                                           jint column) {
    auto* row = new OfferRow(new Offer(), true);
    // The mark is on the row, not in the record, so it is seen through the row's own validity
    // check.
    row->setValid(column, false);
    return handleOf(static_cast<IZelRow*>(row));
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createRowWithText(JNIEnv* env, jclass,
                                                                       jint table, jint column,
                                                                       jbyteArray utf8) {
    // The text arrives as bytes because a Java string fetched through JNI comes in modified UTF-8;
    // this way a test can store four-byte sequences or stray bytes exactly. The string is given
    // its full length first, as the copy writes into it.
    std::string value(static_cast<std::size_t>(env->GetArrayLength(utf8)), '\0');
    env->GetByteArrayRegion(utf8, 0, static_cast<jsize>(value.size()),
                            reinterpret_cast<jbyte*>(value.data()));
    // The row is filled as usual and one text is then replaced, so the other columns keep their
    // expected values. Any other pair of table and column leaves the row as filled.
    IZelRow* row = newRow(table, true, true);
    // The two text fields the tests use: an offer's Instrument and a message's Text.
    if (table == Offers && column == 1) {
        // The cast holds because newRow makes an OfferRow for this table number; the message
        // branch relies on the same.
        static_cast<OfferRow*>(row)->record()->Instrument = value;
    } else if (table == Messages && column == 5) {
        static_cast<MessageRow*>(row)->record()->Text = value;
    }
    return handleOf(row);
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_columns(JNIEnv*, jclass, jint table,
                                                             jboolean full) {
    ColumnsFactory* registry = ColumnsFactory::getInst();
    IZelTableColumnCollection* columns =
        full == JNI_TRUE ? registry->getColumnsForTable(static_cast<ZelTable>(table))
                         : registry->getColumns(static_cast<ZelTable>(table));
    return handleOf(columns);
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createTableReader(JNIEnv* env, jclass,
                                                                       jint table,
                                                                       jlongArray rows) {
    // These are borrowed pointers, so the default branch below can return without releasing
    // anything.
    std::vector<IZelRow*> held = rowsOf(env, rows);
    const auto t = static_cast<ZelTable>(table);
    // Picks the reader and row interfaces that fit the table. The rows must be of that same table,
    // since getRow casts them without a check.
    switch (table) {
        case Offers:
            return handleOf(static_cast<IZelOffersTableResponseReader*>(
                new TableReader<IZelOffersTableResponseReader, IZelOfferRow>(t, held)));
        case Accounts:
            return handleOf(static_cast<IZelAccountsTableResponseReader*>(
                new TableReader<IZelAccountsTableResponseReader, IZelAccountRow>(t, held)));
        case Orders:
            return handleOf(static_cast<IZelOrdersTableResponseReader*>(
                new TableReader<IZelOrdersTableResponseReader, IZelOrderRow>(t, held)));
        case Trades:
            return handleOf(static_cast<IZelTradesTableResponseReader*>(
                new TableReader<IZelTradesTableResponseReader, IZelTradeRow>(t, held)));
        case ClosedTrades:
            return handleOf(static_cast<IZelClosedTradesTableResponseReader*>(
                new TableReader<IZelClosedTradesTableResponseReader, IZelClosedTradeRow>(t, held)));
        case Messages:
            return handleOf(static_cast<IZelMessagesTableResponseReader*>(
                new TableReader<IZelMessagesTableResponseReader, IZelMessageRow>(t, held)));
        default:
            return 0;
    }
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createUpdatesReader(JNIEnv* env, jclass,
                                                                         jlongArray rows,
                                                                         jintArray types,
                                                                         jdouble serverTime) {
    // The types are copied straight into a vector of int, which relies on jint having the same
    // size as int.
    std::vector<int> kinds(static_cast<std::size_t>(env->GetArrayLength(types)));
    env->GetIntArrayRegion(types, 0, static_cast<jsize>(kinds.size()),
                           reinterpret_cast<jint*>(kinds.data()));
    // Rows and types have to be of equal length, entry by entry; an array of rows from several
    // tables is fine.
    return handleOf(static_cast<IZelTablesUpdatesReader*>(
        new UpdatesReader(rowsOf(env, rows), kinds, serverTime)));
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createPropertiesReader(JNIEnv* env, jclass,
                                                                            jobjectArray names,
                                                                            jobjectArray values) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // The number of names sets the number of pairs, so values must be at least as long.
    for (jsize i = 0; i < env->GetArrayLength(names); ++i) {
        auto name = static_cast<jstring>(env->GetObjectArrayElement(names, i));
        auto value = static_cast<jstring>(env->GetObjectArrayElement(values, i));
        // A null name or value is stored as an empty string, because text gives one for null.
        pairs.emplace_back(text(env, name), text(env, value));
        // Local references would otherwise pile up until the native returns, and the virtual
        // machine guarantees room for just a few.
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(value);
    }
    return handleOf(static_cast<IZelSystemPropertiesReader*>(new PropertiesReader(std::move(pairs))));
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createSnapshotReader(JNIEnv*, jclass,
                                                                          jint count) {
    return handleOf(static_cast<IZelMarketDataSnapshotResponseReader*>(new SnapshotReader(count)));
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createMoxRequestFactory(JNIEnv* env, jclass,
                                                                             jstring url) {
    static std::once_flag orderRules;
    // Runs once per process even if several threads create factories at the same time; the others
    // wait until it is done, so no factory is made before it has finished.
    std::call_once(orderRules, [] { initOrderRequest(); });
    auto server = kwire::ScriptedServer::create(text(env, url));
    // The trading session is registered before a client session is opened on the server.
    server->addTradingSession(TradingSessionDesc("VRAX", "D1", "Demo", "demo", false));
    kwire::OwnedUserSession session = server->openClientSession(0);
    // Without a session there is nothing to build a factory on; Java gets 0 and the list is left
    // as it was.
    if (session == nullptr) {
        return 0;
    }
    // adopt takes over the reference the new factory starts with, without adding one. That
    // reference goes into g_factories.
    auto factory = RefPtr<MoxRequestFactory>::adopt(new MoxRequestFactory(session.get()));
    IZelRequestFactory* handedOut = factory.get();
    // A second reference for Java, so that closing the handle and clearing the list can happen in
    // either order.
    handedOut->addRef();
    // Locked just for the insertion; the server and session are set up outside, so other threads
    // are not held up by it.
    std::lock_guard<std::mutex> lock(g_factoriesLock);
    g_factories.emplace_back(std::move(factory), std::move(session));
    return handleOf(handedOut);
}

JNIEXPORT jstring JNICALL Java_com_ostrix2_TestSupport_renderRequest(JNIEnv* env, jclass,
                                                                     jlong request) {
    // Null comes out both for handle 0 and for a request of another class, and Java gets null for
    // either.
    auto* command = dynamic_cast<CommandRequest*>(objectOf<IZelRequest>(request));
    if (command == nullptr) {
        return nullptr;
    }
    // Gives the command as one line a test can compare: id 7 with parameters A=1 and B=2 reads
    // "7|A=1|B=2". The order is that of the command, and a '|' or '=' inside a value is not
    // escaped.
    std::string text = std::to_string(command->getCommandID());
    for (int i = 0; i < command->getParamCount(); ++i) {
        text += std::string("|") + command->getParamName(i) + "=" + command->getParamValue(i);
    }
    return env->NewStringUTF(text.c_str());
}

JNIEXPORT void JNICALL Java_com_ostrix2_TestSupport_closeRequestFactorySessions(JNIEnv*, jclass) {
    std::lock_guard<std::mutex> lock(g_factoriesLock);
    // All factories are reset before any session goes: clearing the list ends the sessions, while
    // a factory that Java still holds lives on and must not be left with a pointer to one.
    for (auto& entry : g_factories) {
        entry.first->resetSession();
    }
    // Drops the list's references to the factories and the sessions owned with them. A second call
    // finds an empty list and does nothing.
    g_factories.clear();
}

JNIEXPORT jlong JNICALL Java_com_ostrix2_TestSupport_createLoginRules(JNIEnv*, jclass) {
    return handleOf(static_cast<IZelLoginRules*>(new FixedLoginRules()));
}

}  // extern "C"
