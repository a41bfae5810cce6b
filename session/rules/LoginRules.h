#pragma once

#include <array>
#include <vector>

#include "session/base/RefPtr.h"
#include "velqor2/LoginRules.h"
#include "velqor2/PermissionChecker.h"
#include "velqor2/Response.h"
#include "velqor2/TradingSettings.h"

class IUserSession;

// What the server sent with the login: the refresh replies of tables the trade user session
// received as initial messages, the system-properties reply, and the trade desk's permission
// checker and trading-settings provider.
//
// Ownership: counted, starting at 1. Every stored object is held with one reference; each getter
// adds one for the caller. Threads: filled on the login thread before it is handed out, only
// read afterwards.
class LoginRules final : public TThreadSafeAddRefImpl<IZelLoginRules> {
public:
    LoginRules() = default;
    ~LoginRules() override = default;

    bool isTableLoadedByDefault(ZelTable table) override;
    IZelResponse* getTableRefeshResponse(ZelTable table) override;
    IZelResponse* getSystemPropertiesResponse() override;
    IZelPermissionChecker* getPermissionChecker() override;
    IZelTradingSettingsProvider* getTradingSettingsProvider() override;

    // Each setter takes over the reference the caller hands in. A table outside Offers..Summary
    // is not stored (its reference is released).
    void add(ZelTable table, IZelResponse* response);
    void add(IZelResponse* systemProperties);
    void setPermissionChecker(IZelPermissionChecker* checker);
    void setTradingSettingsProvider(IZelTradingSettingsProvider* provider);

private:
    static constexpr int kTables = 7;  // Offers .. Summary
    static bool isTable(ZelTable table) noexcept { return table >= 0 && table < kTables; }

    std::array<RefPtr<IZelResponse>, kTables> m_tables;
    RefPtr<IZelResponse> m_systemProperties;
    RefPtr<IZelPermissionChecker> m_permissionChecker;
    RefPtr<IZelTradingSettingsProvider> m_tradingSettingsProvider;
};

// Builds login rules from the initial messages of a trade user session.
class LoginRulesFactory {
public:
    // For each table in order, the initial message of its refresh command becomes a response of
    // that command's type with an empty request id; the message of command 3 becomes the
    // system-properties response (type 9). Tables without a message get no entry. The caller
    // owns the result (count 1); the permission checker and trading settings are set afterwards.
    static LoginRules* createLoginRules(IUserSession* session, const std::vector<ZelTable>& tables);

    // The refresh command of a table (9, 5, 46, 10, 67, 7), -1 for any other value.
    static int getRefreshCommand(ZelTable table) noexcept;
};
