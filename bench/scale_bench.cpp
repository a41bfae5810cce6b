// How the live tables scale with their size: the same work on a live desk (a table manager in mode
// 1, its calculated fields worked out: trade profit, account and summary figures, order links)
// and on detached tables (tables of no manager: rows stored, nothing calculated), in one binary.
//
// Live|Detached/TradeAddRemove/N: with N open trades (and N / 100 orders), one trade added and the
//     oldest removed, each as one server update (a write section); the table keeps its size. The
//     per-operation cost at N = 100,000 against N = 1,000 shows whether it depends on the size.
// Live|Detached/TradeChange/N: one stored trade replaced by the server (its amount changed).
// Live|Detached/Refresh/10000: a trades refresh reply of 10,000 rows read into an empty table
//     (the tables' other rows in place), and RefreshReplace: the same reply read again, every row
//     replaced by one that differs.
// Live|Detached/DeskBuild/N: the desk of a login built from nothing: instruments, accounts and
//     offers, then an orders refresh of 1,000 orders and a trades refresh of N trades.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DeskFixture.h"

namespace {

using desk_bench::DetachedDesk;
using desk_bench::LiveDesk;

constexpr int kOrdersPerTrades = 100;  // one order per 100 trades
constexpr int kDeskOrders = 1000;

// A trade row like those of the refresh text, with its own id.
TradeRow* tradeRow(const Trade& like, int id) {
    auto* record = new Trade(&like);
    record->TradeID = desk_bench::numbered('T', id);
    return new TradeRow(record, false);
}

// The row a server update of trade id brings: the trade as the refresh text has it (the
// calculated columns 0, as the server sends them) with another amount.
TradeRow* changedRow(const std::string& id, int amount) {
    Trade like;
    {
        // Trade i's columns as desk_bench::tradesText writes them.
        const int i = std::stoi(id.substr(1));
        like.TradeID = id;
        like.AccountID = desk_bench::accountID(i);
        like.AccountName = "D" + desk_bench::accountID(i);
        like.OfferID = desk_bench::offerID(i);
        like.RolloverInterest = -0.25;
        like.OpenRate = std::stod("1.0" + std::to_string(1000 + i % 997));
        like.BuySell = i % 2 ? "B" : "S";
        like.UsedMargin = 50 + i % 300;
        like.AccountKind = "32";
        like.OpenOrderID = desk_bench::numbered('O', i);
        like.OpenOrderReqID = desk_bench::numbered('R', i);
        like.ValueDate = "20240117";
    }
    like.Amount = amount;
    return new TradeRow(new Trade(&like), false);
}

// One write of the tables: a write section of the live desk's manager, nothing for detached ones.
struct Write {
    explicit Write(LiveDesk& desk) : section(std::in_place, *desk.manager) {}
    explicit Write(DetachedDesk&) {}
    std::optional<TablesManager::WriteSection> section;
};

template <class Desk>
std::unique_ptr<Desk> deskWithTrades(int trades) {
    auto desk = std::make_unique<Desk>();
    desk->readOrders(desk_bench::ordersText(trades / kOrdersPerTrades, kOrdersPerTrades));
    desk->readTrades(desk_bench::tradesText(0, trades));
    return desk;
}

template <class Desk>
void TradeAddRemove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto desk = deskWithTrades<Desk>(n);
    Trade like;
    {
        TradeRow* first = nullptr;
        desk->trades->rows().find(desk_bench::numbered('T', 0).c_str(), first);
        like = Trade(first->record());
        first->release();
    }
    int oldest = 0;
    int next = n;
    for (auto _ : state) {
        TradeRow* row = tradeRow(like, next++);
        {
            Write write(*desk);
            desk->trades->rows().insert_or_update(desk->trades->keyOf(row), row);
        }
        {
            Write write(*desk);
            desk->trades->rows().remove(desk_bench::numbered('T', oldest++).c_str());
        }
    }
    state.SetItemsProcessed(state.iterations());
}

template <class Desk>
void TradeChange(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const auto desk = deskWithTrades<Desk>(n);
    int k = 0;
    for (auto _ : state) {
        const int id = (k * 7919) % n;  // spread over the table
        TradeRow* row = changedRow(desk_bench::numbered('T', id), 1000 * (1 + k % 7));
        ++k;
        Write write(*desk);
        if (row && !desk->trades->update(row)) {
            row->release();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

constexpr int kRefreshRows = 10000;

template <class Desk>
void Refresh(benchmark::State& state) {
    const std::string text = desk_bench::tradesText(0, kRefreshRows);
    const std::string orders = desk_bench::ordersText(kRefreshRows / kOrdersPerTrades, kOrdersPerTrades);
    for (auto _ : state) {
        state.PauseTiming();
        auto desk = std::make_unique<Desk>();
        desk->readOrders(orders);
        state.ResumeTiming();
        desk->readTrades(text);
        state.PauseTiming();
        desk.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRefreshRows);
}

template <class Desk>
void RefreshReplace(benchmark::State& state) {
    const auto desk = deskWithTrades<Desk>(kRefreshRows);
    const std::string texts[2] = {desk_bench::tradesText(0, kRefreshRows, 1),
                                  desk_bench::tradesText(0, kRefreshRows, 0)};
    int round = 0;
    for (auto _ : state) {
        desk->readTrades(texts[round++ % 2]);
    }
    state.SetItemsProcessed(state.iterations() * kRefreshRows);
}

template <class Desk>
void DeskBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string trades = desk_bench::tradesText(0, n);
    const std::string orders = desk_bench::ordersText(kDeskOrders, n / kDeskOrders);
    for (auto _ : state) {
        auto desk = std::make_unique<Desk>();
        desk->readOrders(orders);
        desk->readTrades(trades);
        benchmark::DoNotOptimize(desk->trades->size());
        state.PauseTiming();
        desk.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(TradeAddRemove<LiveDesk>)->Name("Live/TradeAddRemove")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(TradeAddRemove<DetachedDesk>)->Name("Detached/TradeAddRemove")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(TradeChange<LiveDesk>)->Name("Live/TradeChange")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(TradeChange<DetachedDesk>)->Name("Detached/TradeChange")->Arg(1000)->Arg(10000)->Arg(100000);
BENCHMARK(Refresh<LiveDesk>)->Name("Live/Refresh/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(Refresh<DetachedDesk>)->Name("Detached/Refresh/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshReplace<LiveDesk>)->Name("Live/RefreshReplace/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(RefreshReplace<DetachedDesk>)->Name("Detached/RefreshReplace/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(DeskBuild<LiveDesk>)->Name("Live/DeskBuild")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeskBuild<DetachedDesk>)->Name("Detached/DeskBuild")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
