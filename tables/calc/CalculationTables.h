#pragma once

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "map/epoch.h"
#include "map/hash_map.h"
#include "session/base/RefPtr.h"
#include "velqor2/Tables.h"

class InstrumentsTable;
class OfferRow;
class TablesManager;
template <class ITable, class IRow, ZelTable N>
class TGenericTables;
using OffersTable = TGenericTables<IZelOffersTable, IZelOfferTableRow, Offers>;
using AccountsTable = TGenericTables<IZelAccountsTable, IZelAccountTableRow, Accounts>;
using OrdersTable = TGenericTables<IZelOrdersTable, IZelOrderTableRow, Orders>;
using TradesTable = TGenericTables<IZelTradesTable, IZelTradeTableRow, Trades>;
using SummaryTable = TGenericTables<IZelSummaryTable, IZelSummaryTableRow, Summary>;

namespace velqor2 {

class TickTotals;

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
// offer calculation reads. A member is null when the manager keeps no such table.
//
// The manager publishes one set when it creates its tables and a new one whenever one of the
// texts changes (TablesManager::calculationTables); a published set never changes, so it is
// shared by every calculation that takes it, on any thread.
struct CalculationTables {
    CalculationTables();
    ~CalculationTables();
    CalculationTables(const CalculationTables&) = delete;
    CalculationTables& operator=(const CalculationTables&) = delete;

    // Whether table is one of this set's tables.
    bool has(const void* table) const noexcept {
        return table != nullptr &&
               (table == offers.get() || table == accounts.get() || table == orders.get() ||
                table == trades.get() || table == summary.get());
    }
    // The same for a table of a known kind: only its own member can hold it.
    bool holds(const OffersTable* table) const noexcept { return table != nullptr && table == offers.get(); }
    bool holds(const AccountsTable* table) const noexcept { return table != nullptr && table == accounts.get(); }
    bool holds(const OrdersTable* table) const noexcept { return table != nullptr && table == orders.get(); }
    bool holds(const TradesTable* table) const noexcept { return table != nullptr && table == trades.get(); }
    bool holds(const SummaryTable* table) const noexcept { return table != nullptr && table == summary.get(); }

    RefPtr<OffersTable> offers;
    RefPtr<AccountsTable> accounts;
    RefPtr<OrdersTable> orders;
    RefPtr<TradesTable> trades;
    RefPtr<SummaryTable> summary;
    RefPtr<InstrumentsTable> instruments;
    std::string accountCurrency;
    std::string baseUnitSize;
    // baseUnitSize read as a decimal integer, as the offer calculation takes it.
    int baseUnit = 0;
};

// The tables a calculation works on, with what one chain of calculations shares: a span in which
// rows are lent, and the lookups of one recalculation (its trades share their offer, account and
// summary row). Made by the first calculation of a chain (ActiveTables) and used by those nested
// in it, on one thread.
struct CalculationContext {
    explicit CalculationContext(const CalculationTables& set) noexcept : tables(set) {}
    CalculationContext(const CalculationContext&) = delete;
    CalculationContext& operator=(const CalculationContext&) = delete;

    const CalculationTables& tables;
    // First, so that it ends last.
    calc::ReadSpan span;
    mutable rl::lent_hint offerHint;
    mutable rl::lent_hint accountHint;
    mutable rl::lent_hint summaryHint;
    // While an offer's change recalculates the rows of its instrument: that offer row (the one
    // the offers table holds) and the gathering of the trades' account and summary changes.
    mutable const OfferRow* tickOffer = nullptr;
    mutable TickTotals* tick = nullptr;
};

// The tables a calculation of one table works on, for as long as this object lives.
//
// One server update sets off a chain of calculations on one thread (an offer, then every order
// and trade of its instrument, then their accounts and summary rows), each entered through an
// event. The first of them makes the context of the chain (CalculationContext), on the set of
// tables the manager's write section installed on the thread (see TablesManager::WriteSection)
// or, outside a section, on the set the manager publishes; the calculations nested in it find
// that context and take nothing. A calculation whose table is not in the context in use (another
// manager's) makes its own. Empty (false) when the table is detached from its manager: the
// calculation then does nothing.
//
// Threads: the context in use is per thread; an ActiveTables is used on the thread that made it
// and ends before the one it nests in (it is a scoped object).
class ActiveTables {
public:
    // A calculation nested in a chain finds the chain's context here, at the cost of a look at
    // the thread's context; only the first of a chain goes further (enter).
    template <class Table>
    explicit ActiveTables(Table* self) {
        const CalculationContext* context = tInUse;
        if (context != nullptr && context->tables.holds(self)) {
            m_context = context;
        } else {
            enter(self);
        }
    }
    ~ActiveTables() {
        if (m_installed) {
            tInUse = m_previous;
        }
    }
    ActiveTables(const ActiveTables&) = delete;
    ActiveTables& operator=(const ActiveTables&) = delete;

    explicit operator bool() const noexcept { return m_context != nullptr; }
    const CalculationTables* operator->() const noexcept { return &m_context->tables; }
    const CalculationTables& operator*() const noexcept { return m_context->tables; }
    const CalculationContext& context() const noexcept { return *m_context; }

    // Installs set as the calculation tables of the calling thread while the returned holder
    // lives (a write section does, for its span): calculations of its tables made meanwhile use
    // it without asking the manager. Scoped, on one thread.
    class Installed {
    public:
        explicit Installed(std::shared_ptr<const CalculationTables> set) noexcept;
        ~Installed();
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
        // Replaces the installed set (the manager published a new one meanwhile).
        void replace(std::shared_ptr<const CalculationTables> set) noexcept;
        const CalculationTables* get() const noexcept { return m_set.get(); }

    private:
        friend class ActiveTables;
        std::shared_ptr<const CalculationTables> m_set;
        std::vector<std::shared_ptr<const CalculationTables>> m_superseded;
        Installed* m_previous;
    };

    // The set installed on the calling thread that holds table, or null.
    static Installed* installedFor(const void* table) noexcept;

private:
    void enter(OffersTable* self);
    void enter(AccountsTable* self);
    void enter(OrdersTable* self);
    void enter(TradesTable* self);
    void enter(SummaryTable* self);
    template <class Table>
    void enterAny(Table* self);

    // The context of the chain of calculations in progress on this thread.
    static inline thread_local const CalculationContext* tInUse = nullptr;

    const CalculationContext* m_context = nullptr;
    const CalculationContext* m_previous = nullptr;
    bool m_installed = false;
    // Made only by the first calculation of a chain: the nested ones, one or more per row of a
    // recalculation, construct and destroy nothing.
    std::shared_ptr<const CalculationTables> m_held;
    std::optional<CalculationContext> m_own;
};

}  // namespace velqor2
