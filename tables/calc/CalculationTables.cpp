#include "tables/calc/CalculationTables.h"

#include "tables/TablesManager.h"

namespace velqor2 {

namespace {
thread_local const CalculationTables* tInUse = nullptr;
}  // namespace

CalculationTables::CalculationTables() = default;
CalculationTables::~CalculationTables() = default;

bool CalculationTables::has(const void* table) const noexcept {
    return table != nullptr &&
           (table == offers.get() || table == accounts.get() || table == orders.get() ||
            table == trades.get() || table == summary.get());
}

template <class Table>
void ActiveTables::enter(Table* self) {
    if (tInUse != nullptr && tInUse->has(self)) {
        m_tables = tInUse;
        return;
    }
    {
        // The manager only while the references are taken: the calculations call listeners.
        auto manager = self->useManager();
        if (!manager) {
            return;
        }
        CalculationTables& own = m_own.emplace();
        own.offers = RefPtr<OffersTable>::adopt(manager->getOffers());
        own.accounts = RefPtr<AccountsTable>::adopt(manager->getAccounts());
        own.orders = RefPtr<OrdersTable>::adopt(manager->getOrders());
        own.trades = RefPtr<TradesTable>::adopt(manager->getTrades());
        own.summary = RefPtr<SummaryTable>::adopt(manager->getSummary());
        own.instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        own.accountCurrency = manager->getAccountCurrency();
        own.baseUnitSize = manager->getBaseUnitSize();
    }
    m_previous = tInUse;
    m_tables = &*m_own;
    m_installed = true;
    tInUse = m_tables;
}

ActiveTables::ActiveTables(OffersTable* self) { enter(self); }
ActiveTables::ActiveTables(AccountsTable* self) { enter(self); }
ActiveTables::ActiveTables(OrdersTable* self) { enter(self); }
ActiveTables::ActiveTables(TradesTable* self) { enter(self); }
ActiveTables::ActiveTables(SummaryTable* self) { enter(self); }

ActiveTables::~ActiveTables() {
    if (m_installed) {
        tInUse = m_previous;
    }
}

}  // namespace velqor2
