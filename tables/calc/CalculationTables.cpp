#include "tables/calc/CalculationTables.h"

#include "tables/TablesManager.h"

namespace velqor2 {

namespace {
thread_local ActiveTables::Installed* tInstalled = nullptr;
}  // namespace

CalculationTables::CalculationTables() = default;
CalculationTables::~CalculationTables() = default;

ActiveTables::Installed::Installed(std::shared_ptr<const CalculationTables> set) noexcept
    : m_set(std::move(set)), m_previous(tInstalled) {
    tInstalled = this;
}

ActiveTables::Installed::~Installed() { tInstalled = m_previous; }

void ActiveTables::Installed::replace(std::shared_ptr<const CalculationTables> set) noexcept {
    // A calculation in progress on this thread may still use the set being replaced: it stays
    // until the installation ends.
    try {
        m_superseded.push_back(std::move(m_set));
    } catch (const std::bad_alloc&) {
        return;  // keep the set in use
    }
    m_set = std::move(set);
}

ActiveTables::Installed* ActiveTables::installedFor(const void* table) noexcept {
    for (Installed* installed = tInstalled; installed != nullptr; installed = installed->m_previous) {
        if (installed->m_set && installed->m_set->has(table)) {
            return installed;
        }
    }
    return nullptr;
}

template <class Table>
void ActiveTables::enterAny(Table* self) {
    const CalculationTables* set = nullptr;
    if (const Installed* installed = installedFor(self)) {
        set = installed->get();
    } else {
        // The manager only while the set is taken: the calculations call listeners.
        auto manager = self->useManager();
        if (!manager) {
            return;
        }
        m_held = manager->calculationTables();
        if (!m_held || !m_held->has(self)) {
            return;
        }
        set = m_held.get();
    }
    m_own.emplace(*set);
    m_previous = tInUse;
    m_context = &*m_own;
    m_installed = true;
    tInUse = m_context;
}

void ActiveTables::enter(OffersTable* self) { enterAny(self); }
void ActiveTables::enter(AccountsTable* self) { enterAny(self); }
void ActiveTables::enter(OrdersTable* self) { enterAny(self); }
void ActiveTables::enter(TradesTable* self) { enterAny(self); }
void ActiveTables::enter(SummaryTable* self) { enterAny(self); }

}  // namespace velqor2
