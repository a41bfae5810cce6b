/*
 * Turns short literal specs into the objects that the permission checker and the settings provider
 * read. makeProperties and makeAccount return new objects already owned by a RefPtr, while
 * addInstrument stores its record in the table of the manager it is given. AccountsReader wraps
 * accounts from makeAccount as a reply that can be passed to the checker's init.
 */
#pragma once

// Small builders shared by the permission and trading-settings tests: a session's system
// properties, its instruments and accounts, as the protocol layer would fill them.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "session/base/RefPtr.h"
#include "session/rules/SystemProperties.h"
#include "tables/Account.h"
#include "tables/AccountRow.h"
#include "tables/Instrument.h"
#include "tables/TablesManager.h"
#include "velqor2/Readers.h"

namespace permissions_test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

inline RefPtr<SystemProperties> makeProperties(const Pairs& pairs) {
    auto* reader = new PropertiesResponseReader();
    for (const auto& [name, value] : pairs) {
        reader->add(name.c_str(), value.c_str());
    }
    return RefPtr<SystemProperties>::adopt(new SystemProperties(reader));
}

// The tests fill this by position, as in {"3", "GBP/USD", "", "C"}, where the fourth value is the
// trading status. A member inserted or moved here silently shifts those values.
struct InstrumentSpec {
    std::string offerID;
    std::string symbol;
    std::string permissions;
    std::string tradingStatus = "O";
    int instrumentType = 1;
    int baseUnitSize = 0;
    int minQuantity = 0;
    int maxQuantity = 0;
    double condDist = 0;
};

// Calling this again with an offer id already in the table is how tests replace a record, for
// instance to close a market in the middle of a session.
inline void addInstrument(TablesManager& manager, const InstrumentSpec& spec) {
    auto instrument = std::make_unique<Instrument>();
    instrument->OfferID = spec.offerID;
    instrument->Symbol = spec.symbol;
    instrument->Permissions = spec.permissions;
    instrument->TradingStatus = spec.tradingStatus;
    instrument->InstrumentType = spec.instrumentType;
    instrument->BaseUnitSize = spec.baseUnitSize;
    instrument->MinQuantity = spec.minQuantity;
    instrument->MaxQuantity = spec.maxQuantity;
    // The four distances differ by one so that a mixed-up field shows: a condDist of 10 gives 10,
    // 11, 12 and 13.
    instrument->CondDistStopForTrade = spec.condDist;
    instrument->CondDistLimitForTrade = spec.condDist + 1;
    instrument->CondDistEntryStop = spec.condDist + 2;
    instrument->CondDistEntryLimit = spec.condDist + 3;
    const RefPtr<InstrumentsTable> instruments =
        RefPtr<InstrumentsTable>::adopt(manager.getInstruments());
    instruments->add(std::move(instrument));
}

struct AccountSpec {
    std::string accountID = "A-1";
    std::string maintenanceType = "Y";
    int baseUnitSize = 0;
    int amountLimit = 0;
    std::string levarageProfileID = "LP";
};

inline RefPtr<AccountRow> makeAccount(const AccountSpec& spec) {
    auto* account = new Account();
    account->AccountID = spec.accountID;
    account->MaintenanceType = spec.maintenanceType;
    account->BaseUnitSize = spec.baseUnitSize;
    account->AmountLimit = spec.amountLimit;
    account->LevarageProfileID = spec.levarageProfileID;
    return RefPtr<AccountRow>::adopt(new AccountRow(account, true));
}

// The rows of an accounts refresh reply.
class AccountsReader final : public TThreadSafeAddRefImpl<IZelAccountsTableResponseReader> {
public:
    // The accounts differ only in maintenance type and all keep the default id "A-1", so tests
    // can't tell them apart by id.
    explicit AccountsReader(std::initializer_list<std::string> maintenanceTypes) {
        for (const std::string& type : maintenanceTypes) {
            AccountSpec spec;
            spec.maintenanceType = type;
            m_rows.push_back(makeAccount(spec));
        }
    }
    int size() override { return static_cast<int>(m_rows.size()); }
    // Only size and getRow carry data; the cell access below reports no columns and no valid cell.
    IZelTableColumnCollection* columns() override { return nullptr; }
    const void* getCell(int, int) override { return nullptr; }
    bool isCellValid(int, int) override { return false; }
    ZelTable tableType() override { return Accounts; }
    // The index is not checked, so it has to lie between 0 and size() - 1.
    IZelAccountRow* getRow(int index) override {
        return m_rows[static_cast<std::size_t>(index)].share();
    }

private:
    std::vector<RefPtr<AccountRow>> m_rows;
};

}  // namespace permissions_test
