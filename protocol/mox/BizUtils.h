#pragma once

#include <string>

#include "velqor2/Enums.h"

class TablesManager;

// Small readings of MOX texts shared by the parsers and the trading rules.
class BizUtils {
public:
    BizUtils() = delete;

    // The market status an instrument's TradingStatus text stands for: MarketClosed for a null or
    // empty text and for one starting with the capital letter C, MarketOpen otherwise
    // (PermissionSet::marketStatusOf).
    static ZelMarketStatus getMarketStatus(const char* tradingStatus) noexcept;

    // Looks symbol up in the manager's instruments table: true with offerID := the instrument's
    // OfferID when found; false, offerID unchanged, when not, or when manager or symbol is null
    // (TablesManager::findOfferID). The fourth argument is not read.
    static bool getOfferID(TablesManager* manager, const char* symbol, std::string& offerID,
                           std::string* unused = nullptr);

    // See MessageTableTextFieldDecoder::decode: the plain message text (delete[] by the caller)
    // or null, with html := whether it was an HTML fragment.
    static char* decodeMessageText(const char* text, bool& html);
};
