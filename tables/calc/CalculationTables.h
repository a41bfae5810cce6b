#pragma once

#include <new>
#include <optional>
#include <string>

#include "map/epoch.h"
#include "map/hash_map.h"
#include "session/RefPtr.h"
#include "velqor2/Tables.h"

class InstrumentsTable;
class TablesManager;
template <class ITable, class IRow, ZelTable N>
class TGenericTables;
using OffersTable = TGenericTables<IZelOffersTable, IZelOfferTableRow, Offers>;
using AccountsTable = TGenericTables<IZelAccountsTable, IZelAccountTableRow, Accounts>;
using OrdersTable = TGenericTables<IZelOrdersTable, IZelOrderTableRow, Orders>;
using TradesTable = TGenericTables<IZelTradesTable, IZelTradeTableRow, Trades>;
using SummaryTable = TGenericTables<IZelSummaryTable, IZelSummaryTableRow, Summary>;

namespace velqor2 {

namespace calc {

// The span in which rows lent by calc::lendFrom (tables/calc/TableAccess.h) stay valid: an
// epoch guard of the row maps (see map/epoch.h), under which no row a map lets go of is
// released. Handlers may run inside it (it only delays the release of replaced rows). Scoped, on
// one thread. False when the thread could not be registered for lack of memory: nothing may then
// be lent.
class ReadSpan {
public:
    ReadSpan() noexcept {
        try {
            m_guard.emplace();
        } catch (const std::bad_alloc&) {
        }
    }
    explicit operator bool() const noexcept { return m_guard.has_value(); }

private:
    std::optional<rl::epoch::guard> m_guard;
};

}  // namespace calc

// What the calculated fields of one table manager read and write: the tables the calculations
// reach, each with a reference, the instruments table, and the two system-property texts the
// offer calculation reads (copied when the set is taken). A member is null when the manager
// keeps no such table.
struct CalculationTables {
    CalculationTables();
    ~CalculationTables();
    CalculationTables(const CalculationTables&) = delete;
    CalculationTables& operator=(const CalculationTables&) = delete;

    // Whether table is one of this set's tables.
    bool has(const void* table) const noexcept;

    // The span of every calculation that uses this set (taken with it): rows lent under it stay
    // valid until the set is given back. First, so that it ends last.
    calc::ReadSpan span;

    RefPtr<OffersTable> offers;
    RefPtr<AccountsTable> accounts;
    RefPtr<OrdersTable> orders;
    RefPtr<TradesTable> trades;
    RefPtr<SummaryTable> summary;
    RefPtr<InstrumentsTable> instruments;
    std::string accountCurrency;
    std::string baseUnitSize;
    // The lookups of one recalculation (its trades share their offer, account and summary row):
    // used only inside span, on the thread using the set.
    mutable rl::lent_hint offerHint;
    mutable rl::lent_hint accountHint;
    mutable rl::lent_hint summaryHint;
};

// The tables a calculation of one table works on, for as long as this object lives.
//
// One server update sets off a chain of calculations on one thread (an offer, then every order
// and trade of its instrument, then their accounts and summary rows), each entered through an
// event. The first of them takes the set from its table's manager (a lock and a reference per
// table) and makes it the set in use on the thread; the calculations nested in it find that set
// and take nothing. A calculation whose table is not in the set in use (another manager's)
// takes its own. Empty (false) when the table is detached from its manager: the calculation then
// does nothing.
//
// Threads: the set in use is per thread; an ActiveTables is used on the thread that made it and
// ends before the one it nests in (it is a scoped object).
class ActiveTables {
public:
    explicit ActiveTables(OffersTable* self);
    explicit ActiveTables(AccountsTable* self);
    explicit ActiveTables(OrdersTable* self);
    explicit ActiveTables(TradesTable* self);
    explicit ActiveTables(SummaryTable* self);
    ~ActiveTables();
    ActiveTables(const ActiveTables&) = delete;
    ActiveTables& operator=(const ActiveTables&) = delete;

    explicit operator bool() const noexcept { return m_tables != nullptr; }
    const CalculationTables* operator->() const noexcept { return m_tables; }
    const CalculationTables& operator*() const noexcept { return *m_tables; }

private:
    template <class Table>
    void enter(Table* self);

    const CalculationTables* m_tables = nullptr;
    const CalculationTables* m_previous = nullptr;
    bool m_installed = false;
    // Made only by a calculation that takes its own set: the nested ones, one or more per row
    // of a recalculation, construct and destroy nothing.
    std::optional<CalculationTables> m_own;
};

}  // namespace velqor2
