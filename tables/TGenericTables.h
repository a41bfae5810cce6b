#pragma once

#include <atomic>
#include <memory>
#include <new>

#include "cppevents/Event.h"
#include "map/hash_map.h"
#include "schema/Column.h"
#include "schema/ColumnsFactory.h"
#include "schema/TableColumnCollection.h"
#include "session/base/RefPtr.h"
#include "tables/AccountRow.h"
#include "tables/ClearableLink.h"
#include "tables/ClosedTradeRow.h"
#include "tables/MessageRow.h"
#include "tables/OfferRow.h"
#include "tables/OrderRow.h"
#include "tables/RowMapTraits.h"
#include "tables/SummariesRow.h"
#include "tables/TradeRow.h"
#include "tables/calc/TableCalculators.h"
#include "velqor2/Listeners.h"
#include "velqor2/Tables.h"

class IZelRequest;
class TablesManager;

namespace velqor2 {

// The row class kept by the live table of each number.
template <ZelTable N>
struct TableRowOf;
template <> struct TableRowOf<Offers> { using type = OfferRow; };
template <> struct TableRowOf<Accounts> { using type = AccountRow; };
template <> struct TableRowOf<Orders> { using type = OrderRow; };
template <> struct TableRowOf<Trades> { using type = TradeRow; };
template <> struct TableRowOf<ClosedTrades> { using type = ClosedTradeRow; };
template <> struct TableRowOf<Messages> { using type = MessageRow; };
template <> struct TableRowOf<Summary> { using type = SummariesRow; };

// The outcome shared by the requests of one refresh (one per account for the orders table): once
// one of them failed, the refresh has failed, whatever the later replies bring.
struct RefreshOutcome {
    std::atomic<bool> failed{false};
};

}  // namespace velqor2

// One live trading table: the public table interface ITable (IZelOffersTable ... IZelSummaryTable)
// over a concurrent map of rows keyed by each row's column-0 cell (its id), with the table's full
// column schema, its refresh status and the subscriptions of the application's table listeners.
//
// Rows. The map holds rows of the table's concrete row class (OfferRow for the offers table, and
// so on), each with one reference owned by the map. Rows enter through the map (insert_or_update
// or insert, which adopt the caller's reference: rows()), through update (which adopts only when it
// returns true) and leave through the map's remove. Readers take no lock.
//
// Events. The map reports every added, replaced and removed row to the table's
// InternalEventsReceiver while the row's cell is locked; the receiver works out what depends on
// the change and then fires its own added, changed and deleted events, to which subscribeUpdate
// connects the listeners' onAdded, onChanged and onDeleted. A replaced row reaches onChanged only
// when it differs from the row before it (row comparison sets its change flags). Every listener
// connection holds a reference to the listener for as long as a firing may still call it, so a
// listener unsubscribed while an event fires on another thread is not released under that call.
//
// Ownership and lifetime. The table manager owns the table (one reference) and detaches it before
// it lets it go; the application holds one reference per table it obtained. A detached table keeps
// its rows, columns and subscriptions, receives nothing more and its refresh does nothing.
//
// Threads: every operation may be called from any thread. Row events run on the thread that
// changes the table; onEachRow on the caller of fireEachRow; onStatusChanged on the thread of
// refresh or of the reply. No exception leaves a public operation: a listener that throws ends
// that firing (the rest of a fireEachRow walk is skipped).
template <class ITable, class IRow, ZelTable N>
class TGenericTables final : public TThreadSafeAddRefImpl<ITable> {
public:
    using Row = typename velqor2::TableRowOf<N>::type;
    using RowMap = rl::concurrent_hash_map<const char*, Row*, velqor2::Item_traits<Row>>;
    static constexpr ZelTable kTable = N;

    // Stands between the row map and the application's listeners: one per table, created and
    // owned by it. Its handlers run inside the map's events (the row's cell locked) and hand each
    // change to the table's calculator (tables/calc/TableCalculators.h), which works out the
    // calculated fields that depend on it, keeps the rows' triggers connected, and then fires the
    // receiver's events to the listeners (a replaced row only when it differs from the old one).
    class InternalEventsReceiver {
    public:
        explicit InternalEventsReceiver(TGenericTables* table) noexcept
            : owner(table), calculator(table, velqor2::ReceiverEvents{added, changed, deleted}) {}

        void onAdded(const char* id, IZelRow* row) { calculator.onAdded(id, static_cast<Row*>(row)); }
        void onChanged(const char* id, IZelRow* newRow, IZelRow* oldRow) {
            calculator.onChanged(id, static_cast<Row*>(newRow), static_cast<Row*>(oldRow));
        }
        void onDeleted(const char* id, IZelRow* row) {
            calculator.onDeleted(id, static_cast<Row*>(row));
        }

        TGenericTables* const owner;  // no reference: the table owns the receiver
        Cpp::Event<const char*, IZelRow*> added;
        Cpp::Event<const char*, IZelRow*> changed;
        Cpp::Event<const char*, IZelRow*> deleted;
        // After the events it fires.
        typename velqor2::CalculatorOf<N>::type calculator;
    };

    class ResponseListener;

    // A table of the manager (no reference held: the manager owns the table and detaches it
    // before releasing it); null makes a table that is detached from the start. std::bad_alloc
    // without memory.
    explicit TGenericTables(TablesManager* manager)
        : m_columns(RefPtr<TableColumnCollection>::adopt(
              ColumnsFactory::getInst()->getColumnsForTable(N))),
          m_receiver(std::make_unique<InternalEventsReceiver>(this)),
          m_manager(manager) {
        if (!m_columns) {
            throw std::bad_alloc();
        }
        m_rows.added_event.connect(m_rows.scope, m_receiver.get(), &InternalEventsReceiver::onAdded);
        m_rows.changed_event.connect(m_rows.scope, m_receiver.get(),
                                     &InternalEventsReceiver::onChanged);
        m_rows.deleted_event.connect(m_rows.scope, m_receiver.get(),
                                     &InternalEventsReceiver::onDeleted);
    }

    // Every connection made in the map's scope ends first (the receiver's and the listeners'),
    // giving back the listeners' references, and no row stays bound to the table's calculation
    // or linked to its instrument; then the receiver and the status event go, and the rows are
    // released once each.
    ~TGenericTables() override {
        m_rows.scope.disconnectAll();
        m_receiver->calculator.unwireAll();
    }

    // --- IZelGenericTableResponseReader

    int size() override {
        try {
            return static_cast<int>(m_rows.size());
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    IZelTableColumnCollection* columns() override { return m_columns.share(); }
    const void* getCell(int row, int column) override {
        return withRowAt(row, column, [](Column* c, Row* r) { return c->getCell(r); },
                         static_cast<const void*>(nullptr));
    }
    bool isCellValid(int row, int column) override {
        return withRowAt(row, column, [](Column* c, Row* r) { return c->isValid(r); }, false);
    }
    ZelTable tableType() override { return N; }

    // --- IZelTable

    void subscribeUpdate(ZelTableUpdateType type, IZelTableListener* listener) override {
        if (Cpp::Event<const char*, IZelRow*>* event = updateEvent(type)) {
            connect(*event, listener, methodOf(type));
        }
    }
    void unsubscribeUpdate(ZelTableUpdateType type, IZelTableListener* listener) override {
        if (Cpp::Event<const char*, IZelRow*>* event = updateEvent(type); event && listener) {
            event->disconnectOne(listener, methodOf(type));
        }
    }
    void subscribeStatus(IZelTableListener* listener) override {
        connect(m_statusEvent, listener, &IZelTableListener::onStatusChanged);
    }
    void unsubscribeStatus(IZelTableListener* listener) override {
        if (listener) {
            m_statusEvent.disconnectOne(listener, &IZelTableListener::onStatusChanged);
        }
    }
    void subscribeEachRow(IZelTableListener* listener) override {
        connect(m_rows.each_row_event, listener, &IZelTableListener::onEachRow);
    }
    void unsubscribeEachRow(IZelTableListener* listener) override {
        if (listener) {
            m_rows.each_row_event.disconnectOne(listener, &IZelTableListener::onEachRow);
        }
    }
    ZelTableStatus getStatus() override {
        return static_cast<ZelTableStatus>(m_status.load(std::memory_order_acquire));
    }
    void refresh() override;
    void fireEachRow() override {
        try {
            m_rows.fire_each_row();
        } catch (...) {
            // A listener threw: the walk ends there; the row it was given has its reference back.
        }
    }
    bool isCellChanged(int row, int column) override {
        return withRowAt(row, column, [](Column* c, Row* r) { return c->isCellChanged(r); },
                         false);
    }

    // --- ITable

    IRow* getRow(int index) override {
        Row* row = rowAt(index);
        return row;
    }
    bool getNextRow(IZelTableIterator& iterator, IRow*& row) override {
        row = nullptr;
        rl::iterator_t it{iterator.cell_index, iterator.slot, iterator.item};
        const char* key = nullptr;
        Row* found = nullptr;
        bool more = false;
        try {
            more = m_rows.get_next_row(key, found, it);
        } catch (const std::bad_alloc&) {
            return false;
        }
        iterator.cell_index = it.cell_index;
        iterator.slot = it.slot;
        iterator.item = it.item;
        row = found;
        return more;
    }
    bool findRow(const char* id, IRow*& row) override {
        row = nullptr;
        Row* found = nullptr;
        try {
            if (!m_rows.find(id, found)) {
                return false;
            }
        } catch (const std::bad_alloc&) {
            return false;
        }
        row = found;
        return true;
    }

    // --- internal

    // Replaces the stored row that has row's id. True when one was stored: the map adopted the
    // caller's reference, the old row is let go and the changed event has fired. False when no
    // row has that id (or row is null): nothing changes, nothing fires, and the caller keeps its
    // reference. std::bad_alloc as the map's operations.
    bool update(Row* row) {
        const char* key = keyOf(row);
        if (key == nullptr) {
            return false;
        }
        Row* old = nullptr;
        typename RowMap::handle_t handle;
        if (!m_rows.find_and_lock(key, old, handle)) {
            return false;
        }
        old->release();  // the reference find_and_lock added; the map still holds its own
        m_rows.commit_locked(handle, row);
        return true;
    }

    // The id of row: its cell of column 0 (a text owned by the row); null for a null row.
    const char* keyOf(Row* row) const {
        if (row == nullptr) {
            return nullptr;
        }
        const Column* idColumn = m_columns->getColumn(0);
        return idColumn ? static_cast<const char*>(idColumn->getCell(row)) : nullptr;
    }

    // Lets the manager go (it is letting this table go): waits until no other thread still uses
    // it through this table, and from then on the table receives nothing and refresh does nothing.
    void detach() noexcept { m_manager.reset(nullptr); }
    bool isDetached() const noexcept { return !m_manager.linked(); }

    // The manager while the Use lives; empty once detached.
    typename velqor2::ClearableLink<TablesManager>::Use useManager() const noexcept {
        return m_manager.use();
    }

    // The row map, for the parsers, the update code and the calculated fields.
    RowMap& rows() noexcept { return m_rows; }
    TableColumnCollection* columnCollection() const noexcept { return m_columns.get(); }
    InternalEventsReceiver& receiver() noexcept { return *m_receiver; }

    // Sets the status and announces it to the status listeners (even when it does not change).
    void setStatus(ZelTableStatus status) {
        m_status.store(status, std::memory_order_release);
        m_statusEvent.fire(status);
    }

private:
    using UpdateHandler = void (IZelTableListener::*)(const char*, IZelRow*);

    Cpp::Event<const char*, IZelRow*>* updateEvent(ZelTableUpdateType type) noexcept {
        switch (type) {
            case Insert: return &m_receiver->added;
            case Update: return &m_receiver->changed;
            case Delete: return &m_receiver->deleted;
        }
        return nullptr;
    }
    static UpdateHandler methodOf(ZelTableUpdateType type) noexcept {
        switch (type) {
            case Insert: return &IZelTableListener::onAdded;
            case Update: return &IZelTableListener::onChanged;
            default: return &IZelTableListener::onDeleted;
        }
    }

    // One connection in the map's scope, holding a reference to listener until it has ended and
    // no firing holds it.
    template <class Event, class Method>
    void connect(Event& event, IZelTableListener* listener, Method method) {
        if (listener == nullptr) {
            return;
        }
        try {
            event.connect(m_rows.scope, listener, method, Cpp::keepCounted(listener));
        } catch (const std::bad_alloc&) {
            // Not subscribed; the reference taken for it was given back.
        }
    }

    // The row at 0-based position index, with a reference; null outside the table. The index is
    // checked before it is turned into the map's 1-based position, so INT_MAX cannot overflow.
    Row* rowAt(int index) {
        if (index < 0) {
            return nullptr;
        }
        const char* key = nullptr;
        Row* row = nullptr;
        try {
            if (!m_rows.get_row(static_cast<unsigned int>(index) + 1u, key, row)) {
                return nullptr;
            }
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        return row;
    }

    template <class Ask, class Result>
    Result withRowAt(int index, int column, Ask ask, Result none) {
        Column* bound = m_columns->getColumn(column);
        if (bound == nullptr) {
            return none;
        }
        RefPtr<Row> row = RefPtr<Row>::adopt(rowAt(index));
        return row ? ask(bound, row.get()) : none;
    }

    void startRefresh();
    bool sendRefresh(IZelRequest* request, const std::shared_ptr<velqor2::RefreshOutcome>& outcome);
    void followTradesStatus(ZelTableStatus status);

    RowMap m_rows;  // first: destroyed last, after everything connected in its scope has ended
    RefPtr<TableColumnCollection> m_columns;
    std::atomic<int> m_status{Initial};
    Cpp::Event<ZelTableStatus> m_statusEvent;
    std::unique_ptr<InternalEventsReceiver> m_receiver;
    velqor2::ClearableLink<TablesManager> m_manager;
};

// Waits for the reply of one refresh request of its table and reads it into the tables; one per
// request (the orders table makes one per account). Subscribed to the session's response
// listeners before the request is sent, and kept by that subscription alone: on its reply it
// unsubscribes, and one whose reply never comes (the request was not sent, the session closed)
// goes when the session clears its listeners. Holds its table with a reference.
template <class ITable, class IRow, ZelTable N>
class TGenericTables<ITable, IRow, N>::ResponseListener final
    : public TThreadSafeAddRefImpl<IZelResponseListener> {
public:
    ResponseListener(TGenericTables* table, std::shared_ptr<velqor2::RefreshOutcome> outcome)
        : owner(RefPtr<TGenericTables>::share(table)), m_outcome(std::move(outcome)) {}

    // Called for every reply of the session; acts only on the one it waits for.
    void onRequestCompleted(const char* requestID, IZelResponse* response) override;
    void onRequestFailed(const char* requestID, const char* error) override;
    void onTablesUpdates(IZelResponse*) override {}

    // The request ids this listener waits for, each mapped to the empty text.
    rl::concurrent_hash_map<const char*, const char*, velqor2::Request_traits> pendingRequests;
    const RefPtr<TGenericTables> owner;

private:
    void finish(bool filled);

    std::shared_ptr<velqor2::RefreshOutcome> m_outcome;
};

using OffersTable = TGenericTables<IZelOffersTable, IZelOfferTableRow, Offers>;
using AccountsTable = TGenericTables<IZelAccountsTable, IZelAccountTableRow, Accounts>;
using OrdersTable = TGenericTables<IZelOrdersTable, IZelOrderTableRow, Orders>;
using TradesTable = TGenericTables<IZelTradesTable, IZelTradeTableRow, Trades>;
using ClosedTradesTable = TGenericTables<IZelClosedTradesTable, IZelClosedTradeTableRow, ClosedTrades>;
using MessagesTable = TGenericTables<IZelMessagesTable, IZelMessageTableRow, Messages>;
using SummaryTable = TGenericTables<IZelSummaryTable, IZelSummaryTableRow, Summary>;

extern template class TGenericTables<IZelOffersTable, IZelOfferTableRow, Offers>;
extern template class TGenericTables<IZelAccountsTable, IZelAccountTableRow, Accounts>;
extern template class TGenericTables<IZelOrdersTable, IZelOrderTableRow, Orders>;
extern template class TGenericTables<IZelTradesTable, IZelTradeTableRow, Trades>;
extern template class TGenericTables<IZelClosedTradesTable, IZelClosedTradeTableRow, ClosedTrades>;
extern template class TGenericTables<IZelMessagesTable, IZelMessageTableRow, Messages>;
extern template class TGenericTables<IZelSummaryTable, IZelSummaryTableRow, Summary>;
