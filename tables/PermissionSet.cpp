/*
 * Parses a permissions text into a map from code to status and answers lookups from it. The market
 * status is kept apart from the map and consulted at each lookup, so a change of status alters the
 * answers without parsing again.
 */
#include "tables/PermissionSet.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// The code of a piece: its leading decimal number (as atoi reads it); 0 when it has none or the
// number does not fit an int.
int codeOf(const std::string& piece) {
    // strtol sets errno on overflow but does not reset it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long value = std::strtol(piece.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return 0;
    }
    return static_cast<int>(value);
}

}  // namespace

bool PermissionSet::readPermissions(const char* text) {
    if (text == nullptr || *text == '\0') {
        return true;
    }
    const std::string all(text);
    std::size_t start = 0;
    for (;;) {
        const std::size_t codeEnd = all.find(',', start);
        if (codeEnd == std::string::npos) {
            return false;  // a code without a value
        }
        const int code = codeOf(all.substr(start, codeEnd - start));
        if (code == 0) {
            return false;
        }
        const std::size_t valueStart = codeEnd + 1;
        const std::size_t valueEnd = all.find(',', valueStart);
        // Only the first character counts, so "Yes" enables. After a trailing comma, as in
        // "88,Y,", the next round finds no code and returns false with 88 already filed.
        const char flag = valueStart < all.size() ? all[valueStart] : '\0';
        if (flag != 'Y' && flag != 'N') {
            return false;
        }
        m_codes[code] = flag == 'Y' ? Enabled : Disabled;
        if (valueEnd == std::string::npos) {
            return true;
        }
        start = valueEnd + 1;
    }
}

IPermissionSet::FXPermissionStatus PermissionSet::getPermissionStatus(int code) const {
    // A closed market overrides what is filed for these codes; other codes go on to the map.
    if (getTradingStatus() == MarketClosed) {
        for (int closed : kClosedMarketCodes) {
            if (code == closed) {
                return Disabled;
            }
        }
    }
    const auto found = m_codes.find(code);
    return found == m_codes.end() ? NotSet : found->second;
}

void PermissionSet::setPermissionStatus(int code, FXPermissionStatus status) {
    m_codes[code] = status;
}

ZelMarketStatus PermissionSet::marketStatusOf(const char* tradingStatus) noexcept {
    return tradingStatus == nullptr || tradingStatus[0] == '\0' || tradingStatus[0] == 'C'
               ? MarketClosed
               : MarketOpen;
}
