// QuickFIX's side of the price-tick benchmark (compiled as C++14: see QuickfixPeer.h).
#include "QuickfixPeer.h"

#include <quickfix/Message.h>
#include <quickfix/fix44/MarketDataIncrementalRefresh.h>

#include <cstdio>

namespace quickfix_peer {

// The texts depend only on count, so repeated runs parse identical input; a count of zero or less
// gives an empty vector.
std::vector<std::string> incrementalRefreshes(int count) {
    std::vector<std::string> texts;
    for (int m = 0; m < count; ++m) {
        FIX44::MarketDataIncrementalRefresh refresh;
        FIX::Header& header = refresh.getHeader();
        header.setField(FIX::SenderCompID("PRICES"));
        header.setField(FIX::TargetCompID("CLIENT"));
        header.setField(FIX::MsgSeqNum(100 + m));
        header.setField(FIX::SendingTime(FIX::UtcTimeStamp(15, 30, 45, 12, 3, 2012)));
        refresh.setField(FIX::MDReqID("R1"));
        // The bid steps through 50 values and then repeats: message 0 has 1.1, message 49 has
        // 1.1049, message 50 has 1.1 again.
        const double bid = 1.1 + 0.0001 * (m % 50);
        // The bid must be added first, because parseAndReadFour reads the first entry's fields.
        for (int side = 0; side < 2; ++side) {
            FIX44::MarketDataIncrementalRefresh::NoMDEntries entry;
            entry.setField(FIX::MDUpdateAction(FIX::MDUpdateAction_CHANGE));
            entry.setField(FIX::MDEntryType(side == 0 ? FIX::MDEntryType_BID : FIX::MDEntryType_OFFER));
            entry.setField(FIX::Symbol("EUR/USD"));
            entry.setField(FIX::MDEntryPx(side == 0 ? bid : bid + 0.0002));
            entry.setField(FIX::MDEntrySize(1000000));
            entry.setField(FIX::MDEntryDate(FIX::UtcDate(12, 3, 2012)));
            entry.setField(FIX::MDEntryTime(FIX::UtcTimeOnly(15, 30, 45)));
            // addGroup copies the entry and keeps the NoMDEntries count in step.
            refresh.addGroup(entry);
        }
        texts.push_back(refresh.toString());
    }
    return texts;
}

double parseAndReadFour(const std::string& text) {
    FIX::Message message;
    // Without a dictionary the parser does not recognise the repeating group, so the entries'
    // fields stay in the message body, where the getField calls below find them.
    message.setString(text, false);
    FIX::Symbol symbol;
    FIX::MDEntryType type;
    FIX::MDEntryPx price;
    FIX::MDEntrySize size;
    message.getField(symbol);
    message.getField(type);
    message.getField(price);
    message.getField(size);
    // For message 0 the sum is 1.1 + 1000000 + 7 + 1 = 1000009.1, the 7 being the length of
    // EUR/USD and the 1 standing for a bid.
    return price.getValue() + size.getValue() + static_cast<double>(symbol.getValue().size()) +
           (type.getValue() == FIX::MDEntryType_BID ? 1.0 : 2.0);
}

}  // namespace quickfix_peer
