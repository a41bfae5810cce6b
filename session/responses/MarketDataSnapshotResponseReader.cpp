/*
 * Collects price bars and serves their fields by index. add shifts the prices by the adjustments
 * fixed at construction and stores the bar, and reverse flips the stored order. The per-bar
 * getters end in field, which relies on bar to check the index. The last-bar time and volume are
 * kept apart from the bars, so neither add nor reverse changes them.
 */
#include "session/responses/MarketDataSnapshotResponseReader.h"

#include <algorithm>

MarketDataSnapshotResponseReader::MarketDataSnapshotResponseReader(double bidAdjustment, double askAdjustment,
                                                                   EPeriod period)
    : m_isBar(period != PeriodTick), m_bidAdjustment(bidAdjustment), m_askAdjustment(askAdjustment), m_period(period) {}

MarketDataSnapshotResponseReader::~MarketDataSnapshotResponseReader() = default;

// Answers the interface with the counter kept in CThreadSafeAddRefImpl; release must forward to
// the same counter or the two would not balance.
int MarketDataSnapshotResponseReader::addRef() { return CThreadSafeAddRefImpl::addRef(); }

int MarketDataSnapshotResponseReader::release() { return CThreadSafeAddRefImpl::release(); }

// The sign is tested before the cast, since a negative int would turn into a huge unsigned number.
// With 3 bars, index 2 gives the last one, and 3 or -1 gives null. The bar stays owned by m_bars.
const MarketRate* MarketDataSnapshotResponseReader::bar(int index) const noexcept {
    return index >= 0 && static_cast<std::size_t>(index) < m_bars.size() ? m_bars[static_cast<std::size_t>(index)].get()
                                                                         : nullptr;
}

// The member pointer selects which field to read, and its type sets the return type: double for
// dates and prices, int32_t for the volume. A zero from a bad index looks the same as a stored
// zero, so callers must compare with size() to tell them apart.
template <class Field>
Field MarketDataSnapshotResponseReader::field(int index, Field MarketRate::*member) const noexcept {
    const MarketRate* rate = bar(index);
    return rate ? rate->*member : Field{};
}

bool MarketDataSnapshotResponseReader::isBar() { return m_isBar; }
int MarketDataSnapshotResponseReader::size() { return static_cast<int>(m_bars.size()); }
double MarketDataSnapshotResponseReader::getDate(int index) { return field(index, &MarketRate::Date); }
double MarketDataSnapshotResponseReader::getBid(int index) { return getBidClose(index); }
double MarketDataSnapshotResponseReader::getAsk(int index) { return getAskClose(index); }
double MarketDataSnapshotResponseReader::getBidOpen(int index) { return field(index, &MarketRate::BidOpen); }
double MarketDataSnapshotResponseReader::getBidHigh(int index) { return field(index, &MarketRate::BidHigh); }
double MarketDataSnapshotResponseReader::getBidLow(int index) { return field(index, &MarketRate::BidLow); }
double MarketDataSnapshotResponseReader::getBidClose(int index) { return field(index, &MarketRate::BidClose); }
double MarketDataSnapshotResponseReader::getAskOpen(int index) { return field(index, &MarketRate::AskOpen); }
double MarketDataSnapshotResponseReader::getAskHigh(int index) { return field(index, &MarketRate::AskHigh); }
double MarketDataSnapshotResponseReader::getAskLow(int index) { return field(index, &MarketRate::AskLow); }
double MarketDataSnapshotResponseReader::getAskClose(int index) { return field(index, &MarketRate::AskClose); }
int MarketDataSnapshotResponseReader::getVolume(int index) { return field(index, &MarketRate::Volume); }
int MarketDataSnapshotResponseReader::getLastBarVolume() { return m_lastBarVolume; }
double MarketDataSnapshotResponseReader::getLastBarTime() { return m_lastBarTime; }

void MarketDataSnapshotResponseReader::add(std::unique_ptr<MarketRate> rate) {
    if (!rate) {
        return;
    }
    // Prices are adjusted once, on the way in, so the getters return them as stored. With a bid
    // adjustment of 0.0002, a BidOpen of 1.1000 is kept as 1.1002. Date and Volume stay as
    // delivered.
    rate->BidOpen += m_bidAdjustment;
    rate->BidHigh += m_bidAdjustment;
    rate->BidLow += m_bidAdjustment;
    rate->BidClose += m_bidAdjustment;
    rate->AskOpen += m_askAdjustment;
    rate->AskHigh += m_askAdjustment;
    rate->AskLow += m_askAdjustment;
    rate->AskClose += m_askAdjustment;
    m_bars.push_back(std::move(rate));
}

// This flips the order and does not sort: dates 3, 2, 1 become 1, 2, 3, and a second call undoes
// the first. Only the owning pointers move, but each index may now mean another bar.
void MarketDataSnapshotResponseReader::reverse() noexcept { std::reverse(m_bars.begin(), m_bars.end()); }

void MarketDataSnapshotResponseReader::setLastBarTime(double time) noexcept { m_lastBarTime = time; }

void MarketDataSnapshotResponseReader::setLastBarVolume(int volume) noexcept { m_lastBarVolume = volume; }
