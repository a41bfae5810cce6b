#include "protocol/mox/BizUtils.h"

#include "protocol/mox/MessageTableTextFieldDecoder.h"
#include "session/RefPtr.h"
#include "tables/InstrumentsTable.h"
#include "tables/TablesManager.h"

ZelMarketStatus BizUtils::getMarketStatus(const char* tradingStatus) noexcept {
    return tradingStatus == nullptr || tradingStatus[0] == '\0' || tradingStatus[0] == 'C'
               ? MarketClosed
               : MarketOpen;
}

bool BizUtils::getOfferID(TablesManager* manager, const char* symbol, std::string& offerID,
                          std::string*) {
    if (manager == nullptr || symbol == nullptr) {
        return false;
    }
    const RefPtr<InstrumentsTable> instruments =
        RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    if (!instruments) {
        return false;
    }
    const InstrumentsTable::InstrumentPtr instrument = instruments->findByInstrument(symbol);
    if (!instrument) {
        return false;
    }
    offerID = instrument->OfferID;
    return true;
}

char* BizUtils::decodeMessageText(const char* text, bool& html) {
    return MessageTableTextFieldDecoder::decode(text, html);
}
