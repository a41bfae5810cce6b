#pragma once

#include "tables/Account.h"
#include "tables/RowBase.h"

class AccountRow;

// Parameters: fire the table's changed event afterwards, the old and the new gross P/L of a
// trade of the account, the row.
using AccountCalculateEvent = velqor2::CalculateEvent<bool, double, double, AccountRow*>;

// Row of the accounts table (table 1) over one Account record.
class AccountRow final : public velqor2::RowBase<AccountRow, IZelAccountTableRow, Account,
                                                 Accounts, AccountCalculateEvent> {
    using Col = AccountColumn;

public:
    AccountRow(Account* record, bool plain);
    ~AccountRow() override;

    VELQOR_ACCOUNT_SERVER_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)
    VELQOR_ACCOUNT_CALCULATED_COLUMNS(VELQOR_ROW_COLUMN_MEMBERS)

    // See RowBase::compareWith.
    bool compareRows(AccountRow* other) noexcept;
};
