/*
 * Builds the parts of one login so that the permission checker and the settings provider work on
 * the same table manager and property list, and hands each part out with a reference added for the
 * caller.
 */
#include "session/rules/TradeDesk.h"

#include "session/rules/PermissionChecker.h"
#include "session/rules/SystemProperties.h"
#include "session/rules/TradingSettingsProvider.h"
#include "tables/TablesManager.h"

// Initializers run in the order the members are declared, so the table manager and the properties
// must stay declared before the two objects that take their pointers. adopt takes over the
// reference each new object starts with.
TradeDesk::TradeDesk(UserKind kind)
    : m_userKind(kind),
      m_tablesManager(RefPtr<TablesManager>::adopt(new TablesManager())),
      m_systemProperties(RefPtr<SystemProperties>::adopt(new SystemProperties())),
      m_permissionChecker(RefPtr<PermissionChecker>::adopt(
          new PermissionChecker(m_tablesManager.get(), m_systemProperties.get(), kind))),
      m_tradingSettingsProvider(RefPtr<TradingSettingsProvider>::adopt(
          new TradingSettingsProvider(m_tablesManager.get(), m_systemProperties.get(), kind))) {}

TradeDesk::~TradeDesk() {
    // The reverse of the order of creation.
    m_tradingSettingsProvider.reset();
    m_permissionChecker.reset();
    m_systemProperties.reset();
    m_tablesManager.reset();
}

TablesManager* TradeDesk::getTablesManager() const { return m_tablesManager.share(); }

SystemProperties* TradeDesk::getSystemProperties() const { return m_systemProperties.share(); }

PermissionChecker* TradeDesk::getPermissionChecker() const { return m_permissionChecker.share(); }

TradingSettingsProvider* TradeDesk::getTradingSettingsProvider() const {
    return m_tradingSettingsProvider.share();
}
