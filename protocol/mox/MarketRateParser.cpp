#include "protocol/mox/MarketRateParser.h"

#include "kwire/CUTCTimestamp.h"

using namespace velqor2::mox;

namespace {

void storeUtcDate(MarketRate& rate, const char* text, std::size_t) {
    rate.Date = CUTCTimestamp(text).toVariantTime();
}

// The order is open, close, high, low, not the common open, high, low, close; swapped columns
// would still compile and give wrong bars.
constexpr auto kBarColumns = makeColumnMap<MarketRate, 10>({
    ColumnEntry<MarketRate>{0, &storeUtcDate, -1},
    asDouble<&MarketRate::BidOpen>(1),
    asDouble<&MarketRate::BidClose>(2),
    asDouble<&MarketRate::BidHigh>(3),
    asDouble<&MarketRate::BidLow>(4),
    asDouble<&MarketRate::AskOpen>(5),
    asDouble<&MarketRate::AskClose>(6),
    asDouble<&MarketRate::AskHigh>(7),
    asDouble<&MarketRate::AskLow>(8),
    asInteger<&MarketRate::Volume>(9),
});

}  // namespace

MarketRateParser::MarketRateParser(IMarketRateSink* reader) noexcept
    : TRecordLineParser(kBarColumns, false), m_reader(reader) {}

MarketRateParser::~MarketRateParser() = default;

ColumnMapView<MarketRate> MarketRateParser::columns() noexcept { return kBarColumns; }

void MarketRateParser::finishLine(int, std::unique_ptr<MarketRate> rate) {
    if (m_reader) {
        m_reader->add(std::move(rate));
    }
}
