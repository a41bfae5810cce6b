#pragma once

#include <memory>

#include "protocol/mox/RecordLineParser.h"
#include "session/base/RefPtr.h"
#include "tables/AccountProperties.h"
#include "tables/AccountsPropertiesTable.h"
#include "tables/TGenericTables.h"
#include "velqor2/Enums.h"

// Reads the margin-requirements reply (a header line, then per line: leverage profile id, offer
// id, Margin1, Margin2, Margin3) into the account-properties table, each line filed under its
// two ids at the end of its line.
//
// Entry points: the protocol provider at login (command 138) and the response-reader factory's
// processMarginRequirementsResponse build AccountPropertiessParser(the manager's
// account-properties table, nullptr, NoTables) and tokenize the reply with it.
//
// Ownership: holds the account-properties table with a reference (null: lines are read and
// dropped); the accounts table and the mode are stored, not used. Threads: one walk on one
// thread; the account-properties table is shared.
class AccountPropertiessParser : public velqor2::mox::TRecordLineParser<AccountProperties> {
public:
    AccountPropertiessParser(AccountsPropertiesTable* properties, AccountsTable* accounts,
                             ZelTableManagerMode mode);
    ~AccountPropertiessParser() override;

    static velqor2::mox::ColumnMapView<AccountProperties> columns() noexcept;
    // Margin lines have no tag of their own: the empty text.
    const char* tag() const noexcept { return ""; }
    AccountsPropertiesTable* properties() const noexcept { return m_properties.get(); }
    AccountsTable* accounts() const noexcept { return m_accounts; }
    ZelTableManagerMode mode() const noexcept { return m_mode; }

protected:
    void finishLine(int line, std::unique_ptr<AccountProperties> record) override;

private:
    const RefPtr<AccountsPropertiesTable> m_properties;
    AccountsTable* const m_accounts;
    const ZelTableManagerMode m_mode;
};
