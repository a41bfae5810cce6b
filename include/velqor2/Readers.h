#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

class IZelTableColumnCollection;
class IZelOfferRow;
class IZelAccountRow;
class IZelOrderRow;
class IZelTradeRow;
class IZelClosedTradeRow;
class IZelMessageRow;

// Readers over one response, made by IZelResponseReaderFactory. A reader is filled completely
// before it is handed out (with one reference, owned by the caller) and is read-only afterwards,
// so it may be read from any thread. Texts it returns are owned by the reader and stay valid
// while it lives. Rows it returns carry their own reference and outlive the reader while held.

// Rows of one table reply (a refresh), with the table's server columns.
class VELQOR2_API IZelGenericTableResponseReader : public IAddRef {
public:
    IZelGenericTableResponseReader();
    ~IZelGenericTableResponseReader() override;

    // The number of rows.
    virtual int size() = 0;
    // The reader's columns, with a reference added.
    virtual IZelTableColumnCollection* columns() = 0;
    // The cell at (row, column): a NUL-terminated text for a String column, else a pointer to
    // the int, double, double OLE date or one-byte bool held by the row. Valid while the reader
    // lives. The caller keeps row below size() and column below the column count.
    virtual const void* getCell(int row, int column) = 0;
    // Whether the cell holds a valid value (same index rules as getCell).
    virtual bool isCellValid(int row, int column) = 0;
    // The table of the rows.
    virtual ZelTable tableType() = 0;
};

// The table readers add getRow: the row at index, with a reference added. The caller keeps
// index below size().
class VELQOR2_API IZelOffersTableResponseReader : public IZelGenericTableResponseReader {
public:
    IZelOffersTableResponseReader();
    ~IZelOffersTableResponseReader() override;
    virtual IZelOfferRow* getRow(int index) = 0;
};

class VELQOR2_API IZelAccountsTableResponseReader : public IZelGenericTableResponseReader {
public:
    IZelAccountsTableResponseReader();
    ~IZelAccountsTableResponseReader() override;
    virtual IZelAccountRow* getRow(int index) = 0;
};

class VELQOR2_API IZelOrdersTableResponseReader : public IZelGenericTableResponseReader {
public:
    IZelOrdersTableResponseReader();
    ~IZelOrdersTableResponseReader() override;
    virtual IZelOrderRow* getRow(int index) = 0;
};

class VELQOR2_API IZelTradesTableResponseReader : public IZelGenericTableResponseReader {
public:
    IZelTradesTableResponseReader();
    ~IZelTradesTableResponseReader() override;
    virtual IZelTradeRow* getRow(int index) = 0;
};

class VELQOR2_API IZelClosedTradesTableResponseReader : public IZelGenericTableResponseReader {
public:
    IZelClosedTradesTableResponseReader();
    ~IZelClosedTradesTableResponseReader() override;
    virtual IZelClosedTradeRow* getRow(int index) = 0;
};

class VELQOR2_API IZelMessagesTableResponseReader : public IZelGenericTableResponseReader {
public:
    IZelMessagesTableResponseReader();
    ~IZelMessagesTableResponseReader() override;
    virtual IZelMessageRow* getRow(int index) = 0;
};

// Result of a command (CommandResult).
class VELQOR2_API IZelCommandResponseReader : public IAddRef {
public:
    IZelCommandResponseReader();
    ~IZelCommandResponseReader() override;

    virtual bool isSuccessful() = 0;
    // The server's error text, empty when none.
    virtual const char* getErrorDescription() = 0;
};

// Result of an order command (OrderCreated).
class VELQOR2_API IZelOrderResponseReader : public IAddRef {
public:
    IZelOrderResponseReader();
    ~IZelOrderResponseReader() override;

    virtual bool isSuccessful() = 0;
    // The id of the created order.
    virtual const char* getOrderID() = 0;
    // The server's error text, empty when none.
    virtual const char* getErrorDescription() = 0;
};

// Reply to a last-order-update request (LastOrderUpdateResult).
class VELQOR2_API IZelLastOrderUpdateResponseReader : public IAddRef {
public:
    IZelLastOrderUpdateResponseReader();
    ~IZelLastOrderUpdateResponseReader() override;

    // The kind of the last update; -1 when the reply held no order.
    virtual ZelTableUpdateType getUpdateType() = 0;
    // The order, with a reference added; null when the reply held no order.
    virtual IZelOrderRow* getOrder() = 0;
};

// Price history (MarketDataResponse): bars, or ticks, in ascending time order. Every indexed
// getter takes a bar index that the caller keeps below size(). Dates are OLE automation dates
// in UTC; prices are the instrument's quotes.
class VELQOR2_API IZelMarketDataSnapshotResponseReader : public IAddRef {
public:
    IZelMarketDataSnapshotResponseReader();
    ~IZelMarketDataSnapshotResponseReader() override;

    // True for bars, false for ticks.
    virtual bool isBar() = 0;
    virtual int size() = 0;
    virtual double getDate(int index) = 0;
    virtual double getBid(int index) = 0;  // equals getBidClose
    virtual double getAsk(int index) = 0;  // equals getAskClose
    virtual double getBidOpen(int index) = 0;
    virtual double getBidHigh(int index) = 0;
    virtual double getBidLow(int index) = 0;
    virtual double getBidClose(int index) = 0;
    virtual double getAskOpen(int index) = 0;
    virtual double getAskHigh(int index) = 0;
    virtual double getAskLow(int index) = 0;
    virtual double getAskClose(int index) = 0;
    virtual int getVolume(int index) = 0;
    // Volume and time of the last, still forming bar.
    virtual int getLastBarVolume() = 0;
    virtual double getLastBarTime() = 0;
};

// The server's system properties: ordered name and value pairs.
class VELQOR2_API IZelSystemPropertiesReader : public IAddRef {
public:
    IZelSystemPropertiesReader();
    ~IZelSystemPropertiesReader() override;

    // The value of the first pair named name, or null when there is none.
    virtual const char* findProperty(const char* name) = 0;
    // The name of pair index as the result and its value through value. The caller keeps
    // index below size().
    virtual const char* getProperty(int index, const char*& value) = 0;
    // The number of pairs.
    virtual int size() = 0;
};

// The rows of one server-pushed table update (PushedTablesUpdate). Out-of-range indexes are
// answered, not left to the caller: -1 for the kind and table, null for a row.
class VELQOR2_API IZelTablesUpdatesReader : public IAddRef {
public:
    IZelTablesUpdatesReader();
    ~IZelTablesUpdatesReader() override;

    // The server time of the update (OLE automation date).
    virtual double getServerTime() = 0;
    // The number of changed rows.
    virtual int size() = 0;
    // Kind of change of row index, or -1.
    virtual ZelTableUpdateType getUpdateType(int index) = 0;
    // Table of row index, or -1; it tells which of the getters below answers for the row.
    virtual ZelTable getUpdateTable(int index) = 0;
    // Row index as the row interface of its table, with a reference added; null when index is
    // out of range or the row belongs to another table.
    virtual IZelOfferRow* getOfferRow(int index) = 0;
    virtual IZelAccountRow* getAccountRow(int index) = 0;
    virtual IZelOrderRow* getOrderRow(int index) = 0;
    virtual IZelTradeRow* getTradeRow(int index) = 0;
    virtual IZelClosedTradeRow* getClosedTradeRow(int index) = 0;
    virtual IZelMessageRow* getMessageRow(int index) = 0;
};
