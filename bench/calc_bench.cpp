// The price-update path of the live tables: one offer update that recalculates every trade and
// order on its instrument, their account and their summary row, against the same arithmetic in
// a plain loop over a std::vector of trades (no tables, no events, no listeners).
//
// Ours/PriceTick: the whole path of a server price update: a new offer row replacing the stored
// one, its pip cost, the instrument event, each trade's close and profit, its account and its
// summary row, each order's trailing and entry checks, and the row comparison.
// Ours/InstrumentChange: only the recalculation the instrument's change sets off (in a write
// section, inside a calculation of the offers table, as an offer's calculation sets it off).
// Peer/PlainLoop: close, profit and gross of each trade, the account and summary sums.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "tables/TablesManager.h"

namespace {

constexpr double kPoint = 0.0001;

// A manager with one instrument (EUR/USD, offer "1"), one account, n trades and n / 4 working
// entry orders on that instrument.
struct Fixture {
    explicit Fixture(int trades) : manager(new TablesManager()) {
        manager->setTableManagerMode(TablesOnly);
        manager->setAccountCurrency("USD");
        manager->setBaseUnitSize("1000");
        offers = RefPtr<OffersTable>::adopt(manager->getOffers());
        instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        auto instrument = std::make_unique<Instrument>();
        instrument->OfferID = "1";
        instrument->Symbol = "EUR/USD";
        instrument->InstrumentType = 1;
        instruments->add(std::move(instrument));
        auto accounts = RefPtr<AccountsTable>::adopt(manager->getAccounts());
        auto* account = new Account();
        account->AccountID = "A1";
        account->Balance = 100000;
        accounts->rows().insert_or_update("A1", new AccountRow(account, false));
        offers->rows().insert_or_update("1", newOffer(1.1));
        auto tradesTable = RefPtr<TradesTable>::adopt(manager->getTrades());
        auto ordersTable = RefPtr<OrdersTable>::adopt(manager->getOrders());
        for (int i = 0; i < trades; ++i) {
            auto* trade = new Trade();
            trade->TradeID = "T" + std::to_string(i);
            trade->AccountID = "A1";
            trade->OfferID = "1";
            trade->BuySell = i % 2 ? "B" : "S";
            trade->Amount = 1000 * (1 + i % 5);
            trade->OpenRate = 1.0 + 0.001 * (i % 100);
            tradesTable->rows().insert_or_update(trade->TradeID.c_str(), new TradeRow(trade, false));
            if (i % 4 == 0) {
                auto* order = new Order();
                order->OrderID = "O" + std::to_string(i);
                order->OfferID = "1";
                order->TradeID = trade->TradeID;
                order->Type = "LE";
                order->BuySell = "B";
                order->Status = "W";
                order->WorkingIndicator = true;
                order->Rate = 0.9;
                ordersTable->rows().insert_or_update(order->OrderID.c_str(), new OrderRow(order, false));
            }
        }
    }
    ~Fixture() {
        offers.reset();
        instruments.reset();
        manager->release();
    }

    static OfferRow* newOffer(double bid) {
        auto* offer = new Offer();
        offer->OfferID = "1";
        offer->Instrument = "EUR/USD";
        offer->ContractCurrency = "USD";
        offer->Bid = bid;
        offer->Ask = bid + 0.0002;
        offer->PointSize = kPoint;
        offer->Digits = 5;
        offer->ContractMultiplier = 1;
        offer->InstrumentType = 1;
        return new OfferRow(offer, false);
    }

    TablesManager* manager;
    RefPtr<OffersTable> offers;
    RefPtr<InstrumentsTable> instruments;
};

void OursPriceTick(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    int tick = 0;
    for (auto _ : state) {
        OfferRow* row = Fixture::newOffer(1.1 + kPoint * (++tick % 64));
        if (!fixture.offers->update(row)) {
            row->release();
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void OursInstrumentChange(benchmark::State& state) {
    Fixture fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // As an offer's calculation sets it off: one writer, the calculation's tables in use.
        const TablesManager::WriteSection section(*fixture.manager);
        const velqor2::ActiveTables tables(fixture.offers.get());
        fixture.instruments->fireChanged("1");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct PlainTrade {
    bool buy;
    int amount;
    double openRate;
    double close = 0, pl = 0, gross = 0;
};

void PeerPlainLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<PlainTrade> trades;
    for (int i = 0; i < n; ++i) {
        trades.push_back(PlainTrade{i % 2 == 1, 1000 * (1 + i % 5), 1.0 + 0.001 * (i % 100)});
    }
    double accountGross = 0, buyNet = 0, sellNet = 0, sellClose = 0, buyClose = 0;
    int tick = 0;
    for (auto _ : state) {
        const double bid = 1.1 + kPoint * (++tick % 64);
        const double ask = bid + 0.0002;
        const double unitsPerPipCost = 1000 / (1000 * kPoint);
        for (PlainTrade& t : trades) {
            const double close = t.buy ? bid : ask;
            const double pl = (t.buy ? close - t.openRate : t.openRate - close) / kPoint;
            const double gross = t.amount * pl / unitsPerPipCost;
            accountGross += gross - t.gross;
            (t.buy ? buyNet : sellNet) += gross - t.gross;
            (t.buy ? sellClose : buyClose) = close;
            t.close = close;
            t.pl = pl;
            t.gross = gross;
        }
        benchmark::DoNotOptimize(accountGross);
        benchmark::DoNotOptimize(buyNet);
        benchmark::DoNotOptimize(sellNet);
        benchmark::DoNotOptimize(trades.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(OursPriceTick)->Name("Ours/PriceTick")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(OursInstrumentChange)->Name("Ours/InstrumentChange")->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(PeerPlainLoop)->Name("Peer/PlainLoop")->Arg(10)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
