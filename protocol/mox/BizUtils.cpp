/*
 * Forwards each call to the class that holds the rule, so callers need not know that class;
 * getOfferID adds one step, refusing a null manager before it is dereferenced.
 */
#include "protocol/mox/BizUtils.h"

#include "protocol/mox/MessageTableTextFieldDecoder.h"
#include "tables/PermissionSet.h"
#include "tables/TablesManager.h"

ZelMarketStatus BizUtils::getMarketStatus(const char* tradingStatus) noexcept {
    return PermissionSet::marketStatusOf(tradingStatus);
}

bool BizUtils::getOfferID(TablesManager* manager, const char* symbol, std::string& offerID,
                          std::string*) {
    return manager != nullptr && manager->findOfferID(symbol, offerID);
}

char* BizUtils::decodeMessageText(const char* text, bool& html) {
    return MessageTableTextFieldDecoder::decode(text, html);
}
