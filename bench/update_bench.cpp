// A pushed update of N offer lines applied through TablesManager::ProcessTablesUpdates to live
// tables with trades open on every offer (the reader built from the MOX text, each offer row
// replaced, its trades, orders, account and summary row recalculated), against the same parse
// into reader rows followed by a std::unordered_map update of the offer rows, in one binary.
//
// Ours/ProcessTablesUpdates/N: N offer lines per message over 10 instruments with 10 trades each.
// Peer/ParseAndMapUpdate/N: the reader of the same message, its rows stored in an unordered_map.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "LiveTablesFixture.h"

namespace {

using bench_support::LiveTables;

constexpr int kInstruments = 10;
constexpr int kTradesPerOffer = 10;
constexpr int kMessages = 64;  // distinct messages cycled through, so that prices keep moving

// The MOX text of one push: the header, then n offer updates (id, quote id, time, bid, ask).
std::string message(int n, int variant) {
    std::string text = std::string("H;") + bench_support::kStamp + ";\n";
    for (int k = 0; k < n; ++k) {
        text += bench_support::offerLine(bench_support::offerID(k % kInstruments),
                                         "Q" + std::to_string(variant),
                                         1.1 + 0.0001 * ((variant + k) % 50));
    }
    return text;
}

std::vector<RefPtr<Response>> pushes(int n) {
    std::vector<RefPtr<Response>> all;
    for (int m = 0; m < kMessages; ++m) {
        all.push_back(bench_support::pushedUpdate(message(n, m)));
    }
    return all;
}

// kInstruments instruments with kTradesPerOffer trades (and a working entry order on every
// fourth) on each offer.
struct Fixture : LiveTables {
    Fixture() : LiveTables(kInstruments, kTradesPerOffer, true) {}
};

void OursProcessTablesUpdates(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<RefPtr<Response>> messages = pushes(n);
    Fixture fixture;
    std::size_t next = 0;
    for (auto _ : state) {
        fixture.manager->ProcessTablesUpdates(messages[next].get());
        next = (next + 1) % messages.size();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void PeerParseAndMapUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<RefPtr<Response>> messages = pushes(n);
    Fixture fixture;  // the same instruments for the parser
    std::unordered_map<std::string, RefPtr<IZelOfferRow>> offers;
    std::size_t next = 0;
    for (auto _ : state) {
        auto reader = RefPtr<IZelTablesUpdatesReader>::adopt(
            fixture.session.factory()->createTablesUpdatesReader(messages[next].get()));
        const int size = reader->size();
        for (int i = 0; i < size; ++i) {
            auto row = RefPtr<IZelOfferRow>::adopt(reader->getOfferRow(i));
            if (row) {
                offers[row->getOfferID()] = row;
            }
        }
        next = (next + 1) % messages.size();
    }
    benchmark::DoNotOptimize(offers.size());
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(OursProcessTablesUpdates)->Name("Ours/ProcessTablesUpdates")->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(PeerParseAndMapUpdate)->Name("Peer/ParseAndMapUpdate")->Arg(1)->Arg(4)->Arg(16);

BENCHMARK_MAIN();
