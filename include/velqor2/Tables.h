#pragma once

#include <cstdint>

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"
#include "velqor2/Readers.h"

class IZelRow;
class IZelOfferTableRow;
class IZelAccountTableRow;
class IZelOrderTableRow;
class IZelTradeTableRow;
class IZelClosedTradeTableRow;
class IZelMessageTableRow;
class IZelSummaryTableRow;

// The live trading tables of a session, kept up to date from server updates and refreshes.
//
// Reaching them: a session keeps no tables unless asked to before it logs in:
//     static_cast<CZelSession*>(session)->useTableManager(TablesOnly);  // while Disconnected
// after which, once Connected, CZelSession::getTableManager gives the table manager (null in
// the default NoTables mode and before a login has built its data) and getTable each table.
//
// What is in them once the session reports Connected: the offers and accounts tables hold what
// the server sent with its answer to the login; the orders, trades, closed-trades and messages
// tables are empty until refresh() asks for them. Every table is in status Initial then, filled
// or not. refresh() moves it to Refreshing and, on the reply, to Refreshed (its rows are in by
// then) or Failed: an application that needs a table's rows subscribes to its status
// (subscribeStatus) and waits for onStatusChanged(Refreshed), not for the reply's
// onRequestCompleted, which comes before the table is filled. From Connected on, the server's
// pushed updates keep every table current, refreshed or not. After logout or a lost session the
// tables are let go: a table still held keeps its last rows and changes no more, and the next
// login has tables of its own.
//
// Rows are snapshots (velqor2/Rows.h): to see a row's current figures, look it up again by id.
//
// Threads: a table changes on the thread that applies a server update or delivers a refresh
// reply (a messaging thread), or on the application's thread for refresh(). Reads take no lock;
// row positions move when rows are added or removed, so positional reads (getRow, getCell)
// under concurrent updates may miss or repeat a row. findRow and getNextRow hand out the row
// that is in the table at the moment of the call, with a reference that keeps it readable.

// Cursor of getNextRow, passed by reference and advanced by each call. A cursor whose fields
// are all zero (as a new one is) starts at the first row; after the last row getNextRow
// returns false and resets the cursor to the start. The fields are the table's own
// bookkeeping: the caller does not interpret them.
struct IZelTableIterator {
    uint32_t cell_index = 0;
    uint32_t slot = 0;
    void* item = nullptr;
};

// Table events, implemented by the application. Row and row id are lent for the duration of
// the call. onAdded, onChanged and onDeleted run on the thread that changes the table, while
// the table holds that row's lock: a handler may read any table and write other tables, never
// the table whose event it handles. onEachRow runs on the caller of fireEachRow, without a lock.
// onStatusChanged runs on the thread of refresh() or on the thread that delivers the reply.
class VELQOR2_API IZelTableListener : public IAddRef {
public:
    IZelTableListener();
    ~IZelTableListener() override;

    virtual void onAdded(const char* rowID, IZelRow* row) = 0;
    virtual void onChanged(const char* rowID, IZelRow* row) = 0;
    virtual void onDeleted(const char* rowID, IZelRow* row) = 0;
    virtual void onStatusChanged(ZelTableStatus status) = 0;
    virtual void onEachRow(const char* rowID, IZelRow* row) = 0;
};

// Common part of every live table. The reader operations address rows by position; out of
// range positions or columns give null (getCell) or false.
class VELQOR2_API IZelTable : public IZelGenericTableResponseReader {
public:
    IZelTable();
    ~IZelTable() override;

    // Each subscription adds a reference to the listener and each matching unsubscribe
    // releases one; a listener subscribed twice is called twice. Destroying the table gives
    // back the references of listeners still subscribed. Safe from any thread at any time.
    // Row events of one kind (Insert: onAdded, Update: onChanged, Delete: onDeleted); any
    // other type does nothing.
    virtual void subscribeUpdate(ZelTableUpdateType type, IZelTableListener* listener) = 0;
    virtual void unsubscribeUpdate(ZelTableUpdateType type, IZelTableListener* listener) = 0;
    // Status changes (onStatusChanged).
    virtual void subscribeStatus(IZelTableListener* listener) = 0;
    virtual void unsubscribeStatus(IZelTableListener* listener) = 0;
    // The walk of fireEachRow (onEachRow).
    virtual void subscribeEachRow(IZelTableListener* listener) = 0;
    virtual void unsubscribeEachRow(IZelTableListener* listener) = 0;
    virtual ZelTableStatus getStatus() = 0;
    // Asks the server for the table's rows; the status moves to Refreshing and then to
    // Refreshed or Failed. Rows the reply omits stay. Needs a Connected session: without one the
    // status goes to Failed at once (while the price feed reconnects the request is built but
    // not sent, and the status stays Refreshing). Does nothing on a table the session has let
    // go. The orders table asks once per row of the accounts table, so it needs the accounts
    // in first. The summary table has no refresh of its own: it takes the trades table's
    // status.
    virtual void refresh() = 0;
    // Calls onEachRow of every each-row listener once per row, on the calling thread.
    virtual void fireEachRow() = 0;
    // Whether the last update changed the cell at (row, column).
    virtual bool isCellChanged(int row, int column) = 0;
};

// The seven tables add, with R the table-row interface of the table:
// - getRow(index): the row at that position with a reference added, or null out of range;
// - getNextRow(iterator, row): true with row set to the next row (reference added, the caller
//   releases it) and the cursor advanced; false with row null at the end;
// - findRow(id, row): true with row set to the row whose id (column 0) equals id, reference
//   added; false with row null when there is none or id is null.

class VELQOR2_API IZelOffersTable : public IZelTable {
public:
    IZelOffersTable();
    ~IZelOffersTable() override;
    virtual IZelOfferTableRow* getRow(int index) = 0;
    virtual bool getNextRow(IZelTableIterator& iterator, IZelOfferTableRow*& row) = 0;
    virtual bool findRow(const char* id, IZelOfferTableRow*& row) = 0;
};

class VELQOR2_API IZelAccountsTable : public IZelTable {
public:
    IZelAccountsTable();
    ~IZelAccountsTable() override;
    virtual IZelAccountTableRow* getRow(int index) = 0;
    virtual bool getNextRow(IZelTableIterator& iterator, IZelAccountTableRow*& row) = 0;
    virtual bool findRow(const char* id, IZelAccountTableRow*& row) = 0;
};

class VELQOR2_API IZelOrdersTable : public IZelTable {
public:
    IZelOrdersTable();
    ~IZelOrdersTable() override;
    virtual IZelOrderTableRow* getRow(int index) = 0;
    virtual bool getNextRow(IZelTableIterator& iterator, IZelOrderTableRow*& row) = 0;
    virtual bool findRow(const char* id, IZelOrderTableRow*& row) = 0;
};

class VELQOR2_API IZelTradesTable : public IZelTable {
public:
    IZelTradesTable();
    ~IZelTradesTable() override;
    virtual IZelTradeTableRow* getRow(int index) = 0;
    virtual bool getNextRow(IZelTableIterator& iterator, IZelTradeTableRow*& row) = 0;
    virtual bool findRow(const char* id, IZelTradeTableRow*& row) = 0;
};

class VELQOR2_API IZelClosedTradesTable : public IZelTable {
public:
    IZelClosedTradesTable();
    ~IZelClosedTradesTable() override;
    virtual IZelClosedTradeTableRow* getRow(int index) = 0;
    virtual bool getNextRow(IZelTableIterator& iterator, IZelClosedTradeTableRow*& row) = 0;
    virtual bool findRow(const char* id, IZelClosedTradeTableRow*& row) = 0;
};

class VELQOR2_API IZelMessagesTable : public IZelTable {
public:
    IZelMessagesTable();
    ~IZelMessagesTable() override;
    virtual IZelMessageTableRow* getRow(int index) = 0;
    virtual bool getNextRow(IZelTableIterator& iterator, IZelMessageTableRow*& row) = 0;
    virtual bool findRow(const char* id, IZelMessageTableRow*& row) = 0;
};

// Calculated locally from the trades; it has no refresh of its own and takes the trades
// table's status.
class VELQOR2_API IZelSummaryTable : public IZelTable {
public:
    IZelSummaryTable();
    ~IZelSummaryTable() override;
    virtual IZelSummaryTableRow* getRow(int index) = 0;
    virtual bool getNextRow(IZelTableIterator& iterator, IZelSummaryTableRow*& row) = 0;
    virtual bool findRow(const char* id, IZelSummaryTableRow*& row) = 0;
};

// Owner of the live tables of one login.
class VELQOR2_API IZelTableManager : public IAddRef {
public:
    IZelTableManager();
    ~IZelTableManager() override;

    // The table of that number (Offers to Summary; cast to the table's interface, for example
    // IZelOffersTable for Offers) with a reference added; null for any other number and while
    // the session keeps no tables.
    virtual IZelTable* getTable(ZelTable table) = 0;
    // Detailed tables are not offered: always null.
    virtual IZelTable* getDetailedTable(ZelTable table, const char* id) = 0;
};
