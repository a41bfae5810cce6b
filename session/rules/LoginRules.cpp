/*
 * Keeps the replies that came with the login in one slot per table, plus a few single objects, and
 * hands them out with a reference for the caller. The factory fills such an object from a session:
 * it maps a table to its refresh command, looks up the initial message under that number and wraps
 * the text in a response, which add then takes over. A slot left empty is how a table counts as
 * not loaded.
 */
#include "session/rules/LoginRules.h"

#include <cstdio>

#include "kwire/IUserSession.h"
#include "session/responses/Response.h"
#include "session/responses/ResponseFactory.h"

namespace {

// The initial message the trade user session holds for command, or null.
const char* initMessage(IUserSession* session, int command) {
    // Sixteen characters hold any 32-bit int in decimal: at most 11 with the sign, plus the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", command);
    return session->getInitMessage(text);
}

IZelResponse* responseOf(ZelResponseType type, const char* text) {
    auto* response = new Response(type, "");
    response->setResponse(text);
    return response;
}

}  // namespace

bool LoginRules::isTableLoadedByDefault(ZelTable table) {
    return isTable(table) && m_tables[static_cast<size_t>(table)] != nullptr;
}

IZelResponse* LoginRules::getTableRefeshResponse(ZelTable table) {
    return isTable(table) ? m_tables[static_cast<size_t>(table)].share() : nullptr;
}

IZelResponse* LoginRules::getSystemPropertiesResponse() { return m_systemProperties.share(); }

IZelPermissionChecker* LoginRules::getPermissionChecker() { return m_permissionChecker.share(); }

IZelTradingSettingsProvider* LoginRules::getTradingSettingsProvider() {
    return m_tradingSettingsProvider.share();
}

void LoginRules::add(ZelTable table, IZelResponse* response) {
    // Adopted before the range check, so a response for a table without a slot is released on
    // return.
    auto held = RefPtr<IZelResponse>::adopt(response);
    if (isTable(table)) {
        m_tables[static_cast<size_t>(table)] = std::move(held);
    }
}

void LoginRules::add(IZelResponse* systemProperties) {
    m_systemProperties = RefPtr<IZelResponse>::adopt(systemProperties);
}

void LoginRules::setPermissionChecker(IZelPermissionChecker* checker) {
    m_permissionChecker = RefPtr<IZelPermissionChecker>::adopt(checker);
}

void LoginRules::setTradingSettingsProvider(IZelTradingSettingsProvider* provider) {
    m_tradingSettingsProvider = RefPtr<IZelTradingSettingsProvider>::adopt(provider);
}

int LoginRulesFactory::getRefreshCommand(ZelTable table) noexcept {
    switch (table) {
        case Offers: return 9;
        case Accounts: return 5;
        case Orders: return 46;
        case Trades: return 10;
        case ClosedTrades: return 67;
        case Messages: return 7;
        default: return -1;
    }
}

LoginRules* LoginRulesFactory::createLoginRules(IUserSession* session,
                                                const std::vector<ZelTable>& tables) {
    // Held in a RefPtr while it is filled, so an exception frees it; detach passes the reference
    // on.
    auto rules = RefPtr<LoginRules>::adopt(new LoginRules());
    if (session == nullptr) {
        return rules.detach();
    }
    for (ZelTable table : tables) {
        const int command = getRefreshCommand(table);
        // Summary, for one, has a slot but no refresh command, so it is skipped here.
        if (command < 0) {
            continue;
        }
        if (const char* text = initMessage(session, command)) {
            rules->add(table, responseOf(ResponseFactory::getResponseTypeOfCommand(command), text));
        }
    }
    if (const char* text = initMessage(session, 3)) {
        rules->add(responseOf(SystemPropertiesResult, text));
    }
    return rules.detach();
}
