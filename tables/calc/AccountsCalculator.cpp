/*
 * Works out the account figures inside the table's row events, then passes each event on. Added
 * and changed rows are calculated with fire off, so listeners get one event with finished figures.
 * An attached row is bound to its trigger after that calculation but before listeners run. From
 * then on, trade changes arrive through the trigger as an old and a new gross profit.
 */
#include "tables/calc/AccountsCalculator.h"

#include "tables/TablesManager.h"
#include "tables/calc/CalcRules.h"
#include "tables/calc/RowTriggers.h"
#include "tables/calc/TableAccess.h"

namespace velqor2 {

using calc::read;
using calc::write;

void AccountsCalculator::onAdded(const char* id, AccountRow* row) {
    // A table detached from its manager (or made without one) has no calculated fields.
    if (!m_table->isDetached()) {
        CalculateAccountsFields(false, 0, tradesGrossOf(row->record()->AccountID), row);
        connectRow(row);
    }
    m_events.added.fire(id, row);
}

void AccountsCalculator::onChanged(const char* id, AccountRow* newRow, AccountRow* oldRow) {
    const bool attached = !m_table->isDetached();
    if (attached) {
        // Stored without write, so carrying the sum over sets no change flag; the calculation
        // below adds 0 - 0 and keeps it.
        storeRelaxed(newRow->record()->GrossPL, read(oldRow->record()->GrossPL));
        CalculateAccountsFields(false, 0, 0, newRow);
    }
    disconnectRow(oldRow);
    const bool differs = newRow->compareRows(oldRow);
    if (attached) {
        connectRow(newRow);
    }
    // When the rows compare equal no event goes out, yet the new row has still taken over the
    // binding.
    if (differs) {
        m_events.changed.fire(id, newRow);
    }
}

void AccountsCalculator::onDeleted(const char* id, AccountRow* row) {
    disconnectRow(row);
    m_events.deleted.fire(id, row);
}

void AccountsCalculator::CalculateAccountsFields(bool fire, double oldGross, double newGross,
                                                 AccountRow* account) {
    if (account == nullptr) {
        return;
    }
    Account& record = *account->record();
    // With 120 stored, a trade moving from 30 to 50 gives 120 - 30 + 50 = 140; a Balance of 1000
    // then makes Equity 1140.
    const double gross = read(record.GrossPL) - oldGross + newGross;
    write(record.GrossPL, gross, record.Changes, AccountColumn::GrossPL);
    const double equity = gross + read(record.Balance);
    write(record.Equity, equity, record.Changes, AccountColumn::Equity);
    write(record.UsableMargin, equity - read(record.UsedMargin), record.Changes,
          AccountColumn::UsableMargin);
    write(record.DayPL, equity - read(record.M2MEquity) - read(record.NonTradeEquity),
          record.Changes, AccountColumn::DayPL);
    if (fire) {
        m_events.changed.fire(record.AccountID.c_str(), account);
    }
}

double AccountsCalculator::tradesGrossOf(std::string_view accountID) {
    ActiveTables tables(m_table);
    double gross = 0;
    // Without active tables the sum stays 0, as for an account with no trades.
    if (tables) {
        calc::forEachIn(tables->trades, [&](TradeRow* trade) {
            if (trade->record()->AccountID == accountID) {
                gross += read(trade->record()->GrossPL);
            }
        });
    }
    return gross;
}

void AccountsCalculator::connectRow(AccountRow* row) {
    calc::connectTriggers<&AccountsCalculator::CalculateAccountsFields>(row, this);
}

void AccountsCalculator::disconnectRow(AccountRow* row) { calc::disconnectTriggers(row, this); }

void AccountsCalculator::unwireAll() { calc::disconnectAll(m_table, this); }

}  // namespace velqor2
