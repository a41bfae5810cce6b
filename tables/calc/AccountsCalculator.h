#pragma once

#include <string_view>

#include "tables/AccountRow.h"
#include "tables/calc/CalculationTables.h"
#include "tables/calc/ReceiverEvents.h"

namespace velqor2 {

// The calculated fields of the accounts table: GrossPL, the running sum of the gross profit of
// the account's open trades, and Equity, UsableMargin and DayPL derived from it. Each account row's
// calculate event is bound to CalculateAccountsFields while the row is in the table; the trade
// calculation fires it with the old and new gross profit of a trade.
//
// Owned by the accounts table's receiver; runs inside the row map's events, on the thread that
// changes the tables.
class AccountsCalculator {
public:
    AccountsCalculator(AccountsTable* table, ReceiverEvents events) noexcept
        : m_table(table), m_events(events) {}

    // A new account starts from the gross profit of the trades it already has (a trades table
    // filled before the accounts table).
    void onAdded(const char* id, AccountRow* row);
    // The new row takes the old row's GrossPL (the server does not send it) and its derived
    // figures are worked out from its own columns, before the rows are compared.
    void onChanged(const char* id, AccountRow* newRow, AccountRow* oldRow);
    void onDeleted(const char* id, AccountRow* row);

    // GrossPL := GrossPL - oldGross + newGross (a sum of 0 is an ordinary value); then Equity =
    // GrossPL + Balance, UsableMargin = Equity - UsedMargin, DayPL = Equity - M2MEquity -
    // NonTradeEquity. With fire, the accounts changed event follows, whether or not a value
    // changed.
    void CalculateAccountsFields(bool fire, double oldGross, double newGross, AccountRow* account);

    // The table is being let go: every row is unbound.
    void unwireAll();

private:
    // The sum of the gross profit of the open trades of accountID (a walk of the trades table:
    // accounts are few, and come before their trades at login).
    double tradesGrossOf(std::string_view accountID);
    void connectRow(AccountRow* row);
    void disconnectRow(AccountRow* row);

    AccountsTable* const m_table;
    ReceiverEvents m_events;
};

}  // namespace velqor2
