// vexo::date construct and split against the same conversions done with Howard Hinnant's date
// library (civil calendar <-> days since 1970, then shifted to the OLE epoch).
//
// Both sides do the same work around the calendar arithmetic: construct refuses fields that
// form no valid date and time and adds the time of day with the same divisions; split refuses
// serials outside 0100-01-01 .. 9999-12-31, and rounds the time of day to the millisecond with
// the carry of a count of 999 into the next second. Only the calendar algorithm differs:
// days_from_civil (through year_month_day and sys_days) and civil_from_days on the peer's side.
// Each conversion is one function call on both sides: ours are exported from the utility
// library and cannot be inlined into their caller, so the peer's are kept out of line too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include <date/date.h>

#include "vexo/date.h"

namespace {

struct Civil {
    unsigned short y, m, d, h, mi, s, ms;
};

// A spread of timestamps between 1900 and 2100, fixed so that both sides see the same inputs.
const std::vector<Civil>& inputs() {
    static const std::vector<Civil> v = [] {
        std::vector<Civil> out;
        unsigned seed = 12345;
        for (int i = 0; i < 4096; ++i) {
            seed = seed * 1103515245u + 12345u;
            const unsigned r = seed >> 8;
            out.push_back({static_cast<unsigned short>(1900 + r % 200),
                           static_cast<unsigned short>(1 + r % 12),
                           static_cast<unsigned short>(1 + r % 28),
                           static_cast<unsigned short>(r % 24), static_cast<unsigned short>(r % 60),
                           static_cast<unsigned short>((r >> 6) % 60),
                           static_cast<unsigned short>(r % 1000)});
        }
        return out;
    }();
    return v;
}

const std::vector<double>& serials() {
    static const std::vector<double> v = [] {
        std::vector<double> out;
        for (const Civil& c : inputs()) {
            out.push_back(vexo::date::construct(c.y, c.m, c.d, c.h, c.mi, c.s, c.ms));
        }
        return out;
    }();
    return v;
}

constexpr int kOleEpochFromUnix = 25569;  // 1970-01-01 is OLE serial 25569

[[gnu::noinline]] double peerConstruct(const Civil& c) {
    if (c.h > 23 || c.mi > 59 || c.s > 59) return 0.0;
    const ::date::year_month_day ymd{::date::year{c.y}, ::date::month{c.m}, ::date::day{c.d}};
    if (c.y > 9999 || !ymd.ok()) return 0.0;
    const int days = ::date::sys_days{ymd}.time_since_epoch().count() + kOleEpochFromUnix;
    const double t = (3600 * c.h + 60 * c.mi + c.s) / 86400.0 + c.ms / 86400000.0;
    return days >= 0 ? days + t : days - t;
}

[[gnu::noinline]] Civil peerSplit(double serial) {
    using namespace std::chrono;
    if (!(serial >= -657434.0 && serial <= 2958465.0)) return {};
    const double a = std::fabs(serial) + 1e-9;
    int n = static_cast<int>(a);
    const double fraction = a - n;
    if (serial < 0) n = -n;
    const ::date::year_month_day ymd{::date::sys_days{::date::days{n - kOleEpochFromUnix}}};
    const long x = static_cast<long>(fraction * 86400000.0) % 86400000;
    const long ms = x + 1 < 86400000 ? x + 1 : x;  // 999 carries into the next second
    const ::date::hh_mm_ss<milliseconds> tod{milliseconds{ms}};
    const long sub = tod.subseconds().count();
    return {static_cast<unsigned short>(static_cast<int>(ymd.year())),
            static_cast<unsigned short>(static_cast<unsigned>(ymd.month())),
            static_cast<unsigned short>(static_cast<unsigned>(ymd.day())),
            static_cast<unsigned short>(tod.hours().count()),
            static_cast<unsigned short>(tod.minutes().count()),
            static_cast<unsigned short>(tod.seconds().count()),
            static_cast<unsigned short>(x + 1 < 86400000 ? (sub == 0 ? 0 : sub - 1) : sub)};
}

void BM_Construct_Vexo(benchmark::State& state) {
    const auto& in = inputs();
    size_t i = 0;
    for (auto _ : state) {
        const Civil& c = in[i++ & 4095];
        benchmark::DoNotOptimize(vexo::date::construct(c.y, c.m, c.d, c.h, c.mi, c.s, c.ms));
    }
}

void BM_Construct_HinnantDate(benchmark::State& state) {
    const auto& in = inputs();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(peerConstruct(in[i++ & 4095]));
    }
}

void BM_Split_Vexo(benchmark::State& state) {
    const auto& in = serials();
    size_t i = 0;
    for (auto _ : state) {
        Civil c;
        vexo::date::split(in[i++ & 4095], c.y, c.m, c.d, c.h, c.mi, c.s, c.ms);
        benchmark::DoNotOptimize(c);
    }
}

void BM_Split_HinnantDate(benchmark::State& state) {
    const auto& in = serials();
    size_t i = 0;
    for (auto _ : state) {
        Civil c = peerSplit(in[i++ & 4095]);
        benchmark::DoNotOptimize(c);
    }
}

}  // namespace

BENCHMARK(BM_Construct_Vexo);
BENCHMARK(BM_Construct_HinnantDate);
BENCHMARK(BM_Split_Vexo);
BENCHMARK(BM_Split_HinnantDate);

BENCHMARK_MAIN();
