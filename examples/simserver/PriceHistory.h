#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simserver/MoxText.h"
#include "simserver/PriceGenerator.h"

// The simulated market's past: bars (or ticks) of one pair over any stretch of time, made up on
// demand. The past is a sum of smooth random curves of growing time scale, fixed by the seed and
// the pair, laid so that it meets the pair's current bid now: the bar that holds the present
// closes at the live price, every bar opens where the one before it closed, and prices are whole
// ticks of the pair's digits with the pair's spread. Equal seeds, current prices and times give
// equal bars.
//
// Threads: the functions keep no state; callers pass what they read under their own lock.
namespace velqor::sim {

// A bar period of the price-history requests.
struct TimeFrame {
    enum Unit { Tick, Second, Month };
    Unit unit = Second;
    // Seconds per bar for Second, months per bar for Month; ticks are kTickSpacing apart.
    int64_t length = 60;

    static constexpr int64_t kTickSpacing = 5;  // seconds between two ticks of the past

    // The frame of a request's timing interval (0 ticks, 1 one minute, 2 five, 3 fifteen, 4
    // thirty minutes, 5 hours, 6 a day, 7 a week, 8 a month, 9 a year) and, for hours, the
    // frame's id ("H1" .. "H8", or empty for one hour). None for anything else.
    static std::optional<TimeFrame> of(int64_t interval, const std::string& hourFrameID);

    // The start of the bar that holds time; the start of the bar after the one starting at start.
    Clock::time_point barStart(Clock::time_point time) const;
    Clock::time_point next(Clock::time_point start) const;
    Clock::time_point previous(Clock::time_point start) const;
    // An upper bound of the bars that start in [from, to].
    int64_t barsWithin(Clock::time_point from, Clock::time_point to) const;
};

// One bar in ticks (units of 10^-digits of its pair).
struct HistoryBar {
    Clock::time_point time;  // the start of the bar (the tick's own time for ticks)
    int64_t bidOpen = 0, bidHigh = 0, bidLow = 0, bidClose = 0;
    int64_t askOpen = 0, askHigh = 0, askLow = 0, askClose = 0;
    int64_t volume = 0;
};

// What a price-history request asks for, read from the request.
struct HistoryQuery {
    std::string symbol;
    TimeFrame frame;
    std::optional<Clock::time_point> from;  // none: as far back as count allows
    std::optional<Clock::time_point> to;    // none: up to now
    int count = 0;                          // most bars wanted; 0 or less: the limit
};

// The most bars one request may span, and the years requests may name.
inline constexpr int64_t kMaxHistoryBars = 10000;
inline constexpr int kFirstHistoryYear = 1971;
inline constexpr int kLastHistoryYear = 2099;

class PriceHistory {
public:
    // The past of pair number index (in offer order) of the generator seeded with seed, whose
    // current bid (in ticks) is bidTicks at now.
    PriceHistory(const CurrencyPair& pair, std::size_t index, uint64_t seed, int64_t bidTicks,
                 Clock::time_point now);

    Clock::time_point now() const noexcept { return m_now; }
    // The bid (in ticks) at time; the current bid at now.
    int64_t bidAt(Clock::time_point time) const;

    // The last count bars (at most kMaxHistoryBars) that start in [from, to] and not after now,
    // oldest first. The caller has checked the range against kMaxHistoryBars.
    std::vector<HistoryBar> bars(const TimeFrame& frame, std::optional<Clock::time_point> from,
                                 std::optional<Clock::time_point> to, int count) const;
    // The one-minute bar that holds now (the minute still forming).
    HistoryBar currentMinute() const;

    // The reply lines of bars: UTC time stamp, bid open, close, high, low, ask open, close,
    // high, low, volume.
    std::string text(const std::vector<HistoryBar>& bars) const;

private:
    double curve(int64_t second) const;
    HistoryBar bar(Clock::time_point start, Clock::time_point end, bool tick) const;

    CurrencyPair m_pair;
    uint64_t m_key;
    Clock::time_point m_now;
    double m_offset;  // makes the curve meet the current bid now
    int64_t m_floor;
};

}  // namespace velqor::sim
