#pragma once

#include <memory>
#include <vector>

#include "protocol/fix/MarketDataEnums.h"
#include "session/responses/MarketRate.h"
#include "session/responses/ParserSinks.h"
#include "velqor2/Readers.h"

// Price history (IZelMarketDataSnapshotResponseReader): the bars (or ticks) of one price-history
// reply, each a MarketRate with the instrument's price adjustments added, plus the time and
// volume of the last, still forming minute. The response-reader factory creates it with the
// instrument's bid and ask adjustments and the request's period, fills it through the
// market-rate parser (IMarketRateSink), sets the last-bar values and puts the bars into
// ascending time order; then it is read-only.
//
// Per-bar getters take an index the caller keeps below size(); an index outside the bars gives
// 0.
//
// Ownership: counted (in CThreadSafeAddRefImpl), starting at 1; owns its bars.
class MarketDataSnapshotResponseReader : public IZelMarketDataSnapshotResponseReader,
                                         public CThreadSafeAddRefImpl,
                                         public velqor2::mox::IMarketRateSink {
public:
    // isBar() is true for any period but Tick (0).
    MarketDataSnapshotResponseReader(double bidAdjustment, double askAdjustment, EPeriod period);
    ~MarketDataSnapshotResponseReader() override;

    int addRef() override;
    int release() override;

    bool isBar() override;
    int size() override;
    double getDate(int index) override;
    // getBidClose and getAskClose, through the virtual getters.
    double getBid(int index) override;
    double getAsk(int index) override;
    double getBidOpen(int index) override;
    double getBidHigh(int index) override;
    double getBidLow(int index) override;
    double getBidClose(int index) override;
    double getAskOpen(int index) override;
    double getAskHigh(int index) override;
    double getAskLow(int index) override;
    double getAskClose(int index) override;
    int getVolume(int index) override;
    int getLastBarVolume() override;
    double getLastBarTime() override;

    // Adds the bid adjustment to the rate's four bid prices and the ask adjustment to its four
    // ask prices, then appends it; the reader owns it from then on. Null does nothing.
    void add(std::unique_ptr<MarketRate> rate) override;
    // Reverses the order of the bars.
    void reverse() noexcept;
    void setLastBarTime(double time) noexcept;
    void setLastBarVolume(int volume) noexcept;

    EPeriod getPeriod() const noexcept { return m_period; }

private:
    const MarketRate* bar(int index) const noexcept;
    template <class Field>
    Field field(int index, Field MarketRate::*member) const noexcept;

    bool m_isBar;
    int m_lastBarVolume = 0;
    double m_lastBarTime = 0;
    double m_bidAdjustment;
    double m_askAdjustment;
    EPeriod m_period;
    std::vector<std::unique_ptr<MarketRate>> m_bars;
};
