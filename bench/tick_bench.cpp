// One price tick, ours against QuickFIX's, in one binary.
//
// Ours/OfferTick/trades:N: a pushed update of one OFFER line (new bid and ask) through
// TablesManager::ProcessTablesUpdates, as a connected MOX session delivers it: the update read
// from its text, the live offer row replaced, its calculated fields (pip cost; with N open trades
// on the offer, each trade's close and profit, its account and its summary row) and a subscribed
// table listener's onChanged. The benchmark fails unless that listener fired once per tick.
// Peer/QuickFixIncrementalRefresh: QuickFIX parsing the FIX 4.4 MarketDataIncrementalRefresh of
// the same tick (a bid and an ask entry) without a data dictionary, and reading four fields of it.
//
// The ratio Ours / Peer (time per tick) is the figure: read both from one run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>
#include <vector>

#include "LiveTablesFixture.h"
#include "QuickfixPeer.h"

namespace {

constexpr int kMessages = 64;  // distinct ticks cycled through, so that the price keeps moving

// Counts onChanged; a table listener holds its own reference count as the tables expect.
class CountingListener final : public IZelTableListener {
public:
    int addRef() override { return ++m_refs; }
    int release() override { return --m_refs; }
    void onAdded(const char*, IZelRow*) override {}
    void onChanged(const char*, IZelRow*) override { ++changed; }
    void onDeleted(const char*, IZelRow*) override {}
    void onStatusChanged(ZelTableStatus) override {}
    void onEachRow(const char*, IZelRow*) override {}
    int64_t changed = 0;

private:
    std::atomic<int> m_refs{1};
};

// The MOX text of tick m: the header with the server time, one OFFER line of offer 1.
std::vector<RefPtr<Response>> ticks() {
    std::vector<RefPtr<Response>> all;
    for (int m = 0; m < kMessages; ++m) {
        const std::string text = std::string("H;") + bench_support::kStamp + ";\n" +
                                 bench_support::offerLine(bench_support::offerID(0),
                                                          "Q" + std::to_string(m),
                                                          1.1 + 0.0001 * (m % 50));
        all.push_back(bench_support::pushedUpdate(text));
    }
    return all;
}

void OursOfferTick(benchmark::State& state) {
    const int trades = static_cast<int>(state.range(0));
    const std::vector<RefPtr<Response>> messages = ticks();
    bench_support::LiveTables tables(1, trades, false);
    const auto offers = RefPtr<OffersTable>::adopt(tables.manager->getOffers());
    CountingListener listener;
    offers->subscribeUpdate(Update, &listener);
    std::size_t next = 0;
    for (auto _ : state) {
        tables.manager->ProcessTablesUpdates(messages[next].get());
        next = (next + 1) % messages.size();
    }
    offers->unsubscribeUpdate(Update, &listener);
    if (listener.changed != static_cast<int64_t>(state.iterations())) {
        state.SkipWithError("the offers listener did not fire once per tick");
    }
    state.SetItemsProcessed(state.iterations());
}

void PeerQuickFix(benchmark::State& state) {
    const std::vector<std::string> messages = quickfix_peer::incrementalRefreshes(kMessages);
    std::size_t next = 0;
    double reads = 0;
    for (auto _ : state) {
        reads += quickfix_peer::parseAndReadFour(messages[next]);
        next = (next + 1) % messages.size();
    }
    benchmark::DoNotOptimize(reads);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(OursOfferTick)->Name("Ours/OfferTick")->ArgName("trades")->Arg(0)->Arg(10);
BENCHMARK(PeerQuickFix)->Name("Peer/QuickFixIncrementalRefresh");

BENCHMARK_MAIN();
