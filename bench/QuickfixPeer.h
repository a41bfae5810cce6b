#pragma once

// The peer of the price-tick benchmark: QuickFIX's reading of a FIX 4.4
// MarketDataIncrementalRefresh with a bid and an ask entry. QuickFIX's headers compile only as
// C++14, so they live in their own translation unit (QuickfixPeer.cpp) behind this interface of
// standard types.

#include <string>
#include <vector>

namespace quickfix_peer {

// count messages of one instrument, each with a bid and an ask entry (update action, entry
// type, symbol, price, size, date and time), their prices moving from one message to the next,
// as complete FIX texts (header, body length and checksum included).
std::vector<std::string> incrementalRefreshes(int count);

// Parses text into a message without a data dictionary (no validation) and reads four fields of
// it: the symbol, the first entry's type, price and size (the prices and the size converted to
// doubles). Returns the price plus the size plus the lengths of the two texts read, so that no
// read can be left out.
double parseAndReadFour(const std::string& text);

}  // namespace quickfix_peer
