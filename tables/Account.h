/*
 * Lists the account columns once, as two macros that take a macro X, and expands them into column
 * numbers and record fields. AccountRow expands the same lists into its row members, so a column
 * added to a list reaches the numbering, the record and the row together.
 */
#pragma once

#include "tables/RecordFields.h"

// Accounts (table 1): one trading account; key AccountID.
#define VELQOR_ACCOUNT_SERVER_COLUMNS(X) \
    X(AccountID, String)                 \
    X(AccountName, String)               \
    X(AccountKind, String)               \
    X(Balance, Double)                   \
    X(NonTradeEquity, Double)            \
    X(M2MEquity, Double)                 \
    X(UsedMargin, Double)                \
    X(UsedMargin3, Double)               \
    X(MarginCallFlag, String)            \
    X(LastMarginCallDate, Date)          \
    X(MaintenanceType, String)           \
    X(AmountLimit, Integer)              \
    X(BaseUnitSize, Integer)             \
    X(MaintenanceFlag, Boolean)          \
    X(ManagerAccountID, String)          \
    X(LevarageProfileID, String)
#define VELQOR_ACCOUNT_CALCULATED_COLUMNS(X) \
    X(Equity, Double)                        \
    X(DayPL, Double)                         \
    X(UsableMargin, Double)                  \
    X(GrossPL, Double)

// Both lists go in here in the same order as in the record below, server columns first.
VELQOR_COLUMN_NUMBERS(AccountColumn, VELQOR_ACCOUNT_SERVER_COLUMNS,
                      VELQOR_ACCOUNT_CALCULATED_COLUMNS);

// LevarageProfileID is the outer key for finding this account's margins in
// AccountsPropertiesTable.
struct Account {
    VELQOR_ACCOUNT_SERVER_COLUMNS(VELQOR_RECORD_FIELD)
    VELQOR_ACCOUNT_CALCULATED_COLUMNS(VELQOR_RECORD_FIELD)
    VELQOR_TABLE_RECORD_MEMBERS(Account, AccountColumn, VELQOR_ACCOUNT_SERVER_COLUMNS,
                                VELQOR_ACCOUNT_CALCULATED_COLUMNS)
};
