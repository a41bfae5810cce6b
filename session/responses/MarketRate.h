#pragma once

#include <cstdint>

// One bar (or tick) of price history: the start of the bar (or the time of the tick) as an OLE
// date, bid and ask open, close, high and low, and the volume. Every field is 0 until set. Filled
// by the price-history parser and owned by the market-data snapshot reader, which adds the
// instrument's bid and ask adjustments to the prices.
struct MarketRate {
    double Date = 0;
    double BidOpen = 0;
    double BidClose = 0;
    double BidHigh = 0;
    double BidLow = 0;
    double AskOpen = 0;
    double AskClose = 0;
    double AskHigh = 0;
    double AskLow = 0;
    int32_t Volume = 0;
};
