/*
 * Makes up past prices of one pair on demand by evaluating a fixed curve instead of storing a
 * history. Knots of hashed noise at six time scales are interpolated and summed in curve, bidAt
 * shifts that sum to meet the live bid, and bar samples bidAt to get open, high, low and close.
 * TimeFrame supplies the bar boundaries that bars walks backwards from the newest, and text writes
 * the result as rows.
 */
#include "simserver/PriceHistory.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace velqor::sim {

namespace {

using std::chrono::days;
using std::chrono::seconds;

constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 86400;
constexpr int64_t kWeek = 7 * kDay;
// Weeks start on Sunday 00:00 UTC, three days after the epoch (a Thursday).
constexpr int64_t kWeekOffset = 3 * kDay;
// The most prices a bar's high and low are looked for among.
constexpr int64_t kSamplesPerBar = 60;
// The knots of the coarser scales all fall on multiples of this, so the curve is straight between
// two such multiples. Sampling a bar more finely would find no new high or low.
constexpr int64_t kFinestScale = 10;

// The curves of the past: time scale in seconds, and the largest swing in steps of the pair.
struct Scale {
    int64_t seconds;
    double steps;
};
// Together the curves stay within 889 steps either side of zero; with EUR/USD's step of 12 ticks
// that is 10668 ticks.
constexpr std::array<Scale, 6> kScales = {{
    {kFinestScale, 3}, {kMinute, 6}, {15 * kMinute, 20}, {4 * kHour, 60}, {3 * kDay, 200},
    {60 * kDay, 600},
}};

uint64_t mix(uint64_t x) {
    // The arithmetic is unsigned on purpose: it wraps modulo 2^64, which is well defined. The
    // result depends on x alone, so the same knot gives the same noise in every call.
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// A value in [-1, 1] fixed by key, scale and knot.
double noise(uint64_t key, std::size_t scale, int64_t knot) {
    const uint64_t h = mix(key ^ mix(scale + 1) ^ mix(static_cast<uint64_t>(knot) * 0x2545f4914f6cdd1dULL));
    // The shift leaves 53 bits, as many as a double holds exactly. Dividing by 2^53 and doubling
    // gives 0 up to just below 2, and the subtraction centres that on zero.
    return static_cast<double>(h >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

int64_t floorDiv(int64_t a, int64_t b) {
    // C++ division rounds towards zero, which would put times before 1970 in the wrong bar: -1 /
    // 60 is 0, while the floor is -1.
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t secondsOf(Clock::time_point time) {
    return std::chrono::floor<seconds>(time.time_since_epoch()).count();
}

Clock::time_point atSecond(int64_t second) { return Clock::time_point(seconds(second)); }

// Months since January 1970 and back.
int64_t monthIndex(Clock::time_point time) {
    const std::chrono::year_month_day date{std::chrono::floor<days>(time)};
    // March 2024 gives 54 * 12 + 3 - 1 = 650, and monthStart(650) leads back to year 54 and month
    // 3.
    return (static_cast<int>(date.year()) - 1970) * 12 + static_cast<int64_t>(static_cast<unsigned>(date.month())) - 1;
}

Clock::time_point monthStart(int64_t index) {
    const int64_t year = 1970 + floorDiv(index, 12);
    const auto month = static_cast<unsigned>(index - floorDiv(index, 12) * 12 + 1);
    const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(year)),
                                           std::chrono::month(month), std::chrono::day(1)};
    return Clock::time_point(std::chrono::sys_days(date));
}

Clock::time_point earliest() {
    return Clock::time_point(std::chrono::sys_days(std::chrono::year_month_day{
        std::chrono::year(kFirstHistoryYear), std::chrono::January, std::chrono::day(1)}));
}

}  // namespace

// --- time frames --------------------------------------------------------------------------------

std::optional<TimeFrame> TimeFrame::of(int64_t interval, const std::string& hourFrameID) {
    switch (interval) {
        case 0: return TimeFrame{Tick, kTickSpacing};
        case 1: return TimeFrame{Second, kMinute};
        case 2: return TimeFrame{Second, 5 * kMinute};
        case 3: return TimeFrame{Second, 15 * kMinute};
        case 4: return TimeFrame{Second, 30 * kMinute};
        case 5:
            // H5, H7 and other ids not in this list give no frame. An empty id matches on the
            // first round, as one hour.
            for (int hours : {1, 2, 3, 4, 6, 8}) {
                if (hourFrameID == "H" + std::to_string(hours) || (hours == 1 && hourFrameID.empty())) {
                    return TimeFrame{Second, hours * kHour};
                }
            }
            return std::nullopt;
        case 6: return TimeFrame{Second, kDay};
        case 7: return TimeFrame{Second, kWeek};
        case 8: return TimeFrame{Month, 1};
        case 9: return TimeFrame{Month, 12};
        default: return std::nullopt;
    }
}

Clock::time_point TimeFrame::barStart(Clock::time_point time) const {
    if (unit == Month) {
        // Flooring the month index works for years as well: with length 12, March 2024 (650) goes
        // to 648, January 2024.
        return monthStart(floorDiv(monthIndex(time), length) * length);
    }
    // The epoch was a Thursday, so plain division would start weeks on Thursdays. The offset is
    // taken off before the division and put back after it; the other lengths start at multiples of
    // themselves from the epoch.
    const int64_t offset = length == kWeek ? kWeekOffset : 0;
    return atSecond(floorDiv(secondsOf(time) - offset, length) * length + offset);
}

Clock::time_point TimeFrame::next(Clock::time_point start) const {
    return unit == Month ? monthStart(monthIndex(start) + length) : start + seconds(length);
}

Clock::time_point TimeFrame::previous(Clock::time_point start) const {
    return unit == Month ? monthStart(monthIndex(start) - length) : start - seconds(length);
}

int64_t TimeFrame::barsWithin(Clock::time_point from, Clock::time_point to) const {
    if (to < from) {
        return 0;
    }
    if (unit == Month) {
        return (monthIndex(to) - monthIndex(from)) / length + 1;
    }
    // The result can be one too high: from 10:00:10 to 10:00:50 gives 1 for minutes, although no
    // minute starts in between. That suits a limit check, not an exact count.
    return (secondsOf(to) - secondsOf(from)) / length + 1;
}

// --- the past -----------------------------------------------------------------------------------

PriceHistory::PriceHistory(const CurrencyPair& pair, std::size_t index, uint64_t seed, int64_t bidTicks,
                           Clock::time_point now)
    : m_pair(pair),
      m_key(mix(seed) ^ mix(index + 0x51ed)),
      m_now(now),
      m_offset(static_cast<double>(bidTicks) - curve(secondsOf(now))),
      m_floor(floorTicks(pair)) {}

double PriceHistory::curve(int64_t second) const {
    // Each scale blends linearly between the knots on either side of the moment. For second 25 on
    // the 10-second scale these are knots 2 and 3, each weighing one half. Neighbouring stretches
    // share a knot, so the curve has no jumps.
    double value = 0;
    for (std::size_t i = 0; i < kScales.size(); ++i) {
        const int64_t knot = floorDiv(second, kScales[i].seconds);
        const double within = static_cast<double>(second - knot * kScales[i].seconds) /
                              static_cast<double>(kScales[i].seconds);
        const double a = noise(m_key, i, knot);
        const double b = noise(m_key, i, knot + 1);
        value += (a + (b - a) * within) * kScales[i].steps * m_pair.stepTicks;
    }
    return value;
}

int64_t PriceHistory::bidAt(Clock::time_point time) const {
    // At m_now the offset cancels the curve and leaves the live bid. Fractions of a second are
    // dropped by secondsOf, so all moments within one second have the same bid.
    const auto ticks = static_cast<int64_t>(std::llround(curve(secondsOf(time)) + m_offset));
    return std::max(ticks, m_floor);
}

HistoryBar PriceHistory::bar(Clock::time_point start, Clock::time_point end, bool tick) const {
    HistoryBar bar;
    bar.time = start;
    const int64_t first = secondsOf(start);
    // The bar that holds now ends at the live price.
    const int64_t last = std::max(first, std::min(secondsOf(end), secondsOf(m_now)));
    bar.bidOpen = bidAt(start);
    bar.bidClose = tick ? bar.bidOpen : bidAt(atSecond(last));
    // High and low start from both ends of the bar, so the sampling below needs to visit only
    // moments strictly inside it.
    bar.bidHigh = std::max(bar.bidOpen, bar.bidClose);
    bar.bidLow = std::min(bar.bidOpen, bar.bidClose);
    const int64_t span = last - first;
    // A full minute gives 60 / 10 = 6 samples, at seconds 10 to 50 for i from 1 to 5. A day is
    // capped at 60 samples, 1440 seconds apart. A span under 20 seconds skips the loop.
    const int64_t samples = tick ? 0 : std::min(kSamplesPerBar, span / kFinestScale);
    for (int64_t i = 1; i < samples; ++i) {
        const int64_t bid = bidAt(atSecond(first + span * i / samples));
        bar.bidHigh = std::max(bar.bidHigh, bid);
        bar.bidLow = std::min(bar.bidLow, bid);
    }
    const int64_t spread = m_pair.spreadTicks;
    bar.askOpen = bar.bidOpen + spread;
    bar.askHigh = bar.bidHigh + spread;
    bar.askLow = bar.bidLow + spread;
    bar.askClose = bar.bidClose + spread;
    // The volume is hashed from the bar's start and not drawn from an engine, so asking again
    // gives the same figure. It is 1 to 50 per whole minute of the span, and a span below one
    // minute counts as one.
    const auto perMinute = static_cast<int64_t>(mix(m_key ^ static_cast<uint64_t>(first)) % 50) + 1;
    bar.volume = tick ? 1 : perMinute * std::max<int64_t>(1, span / kMinute);
    return bar;
}

std::vector<HistoryBar> PriceHistory::bars(const TimeFrame& frame, std::optional<Clock::time_point> from,
                                           std::optional<Clock::time_point> to, int count) const {
    const int64_t wanted = count <= 0 ? kMaxHistoryBars : std::min<int64_t>(count, kMaxHistoryBars);
    const Clock::time_point end = to ? std::min(*to, m_now) : m_now;
    const Clock::time_point first = from ? std::max(*from, earliest()) : earliest();
    std::vector<HistoryBar> found;
    // The walk goes from the newest bar backwards so that the count keeps the latest bars. A bar
    // that starts before first is left out even if it reaches into the range, and a from later
    // than the end gives no bars.
    for (Clock::time_point start = frame.barStart(end);
         start >= first && static_cast<int64_t>(found.size()) < wanted; start = frame.previous(start)) {
        found.push_back(bar(start, frame.next(start), frame.unit == TimeFrame::Tick));
    }
    std::reverse(found.begin(), found.end());
    return found;
}

HistoryBar PriceHistory::currentMinute() const {
    // The same frame that interval 1 gives, so this bar equals the newest one of a one-minute
    // request made at m_now.
    const TimeFrame minute{TimeFrame::Second, kMinute};
    const Clock::time_point start = minute.barStart(m_now);
    return bar(start, minute.next(start), false);
}

std::string PriceHistory::text(const std::vector<HistoryBar>& bars) const {
    const int digits = m_pair.digits;
    std::string text;
    for (const HistoryBar& b : bars) {
        // The columns go open, close, high, low, unlike the order of HistoryBar's fields. Rounding
        // to the pair's digits brings back the exact ticks after the conversion to double.
        text += RowLine(10)
                    .text(0, utcStamp(b.time))
                    .rate(1, ticksToPrice(b.bidOpen, digits), digits)
                    .rate(2, ticksToPrice(b.bidClose, digits), digits)
                    .rate(3, ticksToPrice(b.bidHigh, digits), digits)
                    .rate(4, ticksToPrice(b.bidLow, digits), digits)
                    .rate(5, ticksToPrice(b.askOpen, digits), digits)
                    .rate(6, ticksToPrice(b.askClose, digits), digits)
                    .rate(7, ticksToPrice(b.askHigh, digits), digits)
                    .rate(8, ticksToPrice(b.askLow, digits), digits)
                    .integer(9, b.volume)
                    .str();
    }
    return text;
}

}  // namespace velqor::sim
