#pragma once

#include "session/base/RefPtr.h"
#include "session/rules/UserKind.h"
#include "velqor2/AddRef.h"

class PermissionChecker;
class SystemProperties;
class TablesManager;
class TradingSettingsProvider;

// Everything one login's initial server messages describe: the table manager (with its
// instruments and account-properties tables), the system properties, the permission checker and
// the trading-settings provider. The trade-desk initializer creates it, the protocol provider
// fills it, the session keeps it for as long as the login lasts and hands its parts out.
//
// Ownership: counted, starting at 1 (the creator's). Each part is created here and held with one
// reference; the parts live on while other holders keep references of their own (a table the
// application holds, login rules holding the permission checker).
//
// Threads: the parts are set in the constructor and never change, so the getters need no lock.
class TradeDesk final : public CThreadSafeAddRefImpl {
public:
    // Creates the table manager and the (empty) system properties first, then the permission
    // checker and the trading-settings provider over them, for a user of that kind.
    explicit TradeDesk(UserKind kind);
    ~TradeDesk() override;

    // Each part with one more reference, which the caller releases.
    TablesManager* getTablesManager() const;
    SystemProperties* getSystemProperties() const;
    PermissionChecker* getPermissionChecker() const;
    TradingSettingsProvider* getTradingSettingsProvider() const;

    UserKind getUserKind() const noexcept { return m_userKind; }

private:
    const UserKind m_userKind;
    RefPtr<TablesManager> m_tablesManager;
    RefPtr<SystemProperties> m_systemProperties;
    RefPtr<PermissionChecker> m_permissionChecker;
    RefPtr<TradingSettingsProvider> m_tradingSettingsProvider;
};
