#pragma once

#include <memory>

#include "protocol/mox/RecordLineParser.h"
#include "session/responses/MarketRate.h"
#include "session/responses/ParserSinks.h"

// Reads a price-history reply into bars: the text has no header, every line (line 0 included)
// is one bar: UTC time stamp (as the messaging library's CUTCTimestamp reads it, e.g.
// 20120312-15:30:45), bid open, bid close, bid high, bid low, ask open, ask close, ask high, ask
// low, volume. Each bar goes to the reader at the end of its line; a line with fewer fields
// leaves the rest 0 (a blank line gives a bar of zeros), extra fields are ignored.
//
// Entry point: the response-reader factory's createMarketDataSnapshotReader builds
// MarketRateParser(the new reader) and tokenizes the reply with it; the reader adds the
// instrument's adjustments.
//
// Ownership: no reference on the reader (its owner keeps it alive during the walk).
// Threads: one walk on one thread.
class MarketRateParser : public velqor2::mox::TRecordLineParser<MarketRate> {
public:
    explicit MarketRateParser(velqor2::mox::IMarketRateSink* reader) noexcept;
    ~MarketRateParser() override;

    static velqor2::mox::ColumnMapView<MarketRate> columns() noexcept;

protected:
    void finishLine(int line, std::unique_ptr<MarketRate> rate) override;

private:
    velqor2::mox::IMarketRateSink* const m_reader;
};
