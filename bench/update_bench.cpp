// A pushed update of N offer lines applied through TablesManager::ProcessTablesUpdates to live
// tables with trades open on every offer (the reader built from the MOX text, each offer row
// replaced, its trades, orders, account and summary row recalculated), against the same parse
// into reader rows followed by a std::unordered_map update of the offer rows, in one binary.
//
// Ours/ProcessTablesUpdates/N/T: N offer lines per message over 10 instruments with T trades each
// (and a working entry order on every fourth trade).
// Peer/ParseAndMapUpdate/N: the reader of the same message, its rows stored in an unordered_map.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/mox/MoxResponseReaderFactory.h"
#include "session/RefPtr.h"
#include "session/Response.h"
#include "tables/TablesManager.h"
#include "tables/TablesSession.h"

namespace {

constexpr int kInstruments = 10;
constexpr int kMessages = 64;  // distinct messages cycled through, so that prices keep moving
constexpr const char* kStamp = "03122012153045";
constexpr int kOfferWidth = 18;

std::string offerID(int i) { return std::to_string(1 + i % kInstruments); }

// The MOX text of one push: the header, then n offer updates (id, quote id, time, bid, ask).
std::string message(int n, int variant) {
    std::string text = std::string("H;") + kStamp + ";\n";
    for (int k = 0; k < n; ++k) {
        const double bid = 1.1 + 0.0001 * ((variant + k) % 50);
        std::string columns[kOfferWidth];
        columns[0] = offerID(k);
        columns[1] = "Q" + std::to_string(variant);
        columns[4] = kStamp;
        columns[5] = std::to_string(bid);
        columns[6] = std::to_string(bid + 0.0002);
        text += "OFFER;U;";
        for (const std::string& column : columns) {
            text += column + ";";
        }
        text += "\n";
    }
    return text;
}

std::vector<RefPtr<Response>> pushes(int n) {
    std::vector<RefPtr<Response>> all;
    for (int m = 0; m < kMessages; ++m) {
        auto response = RefPtr<Response>::adopt(new Response(PushedTablesUpdate, ""));
        response->setResponse(message(n, m).c_str());
        all.push_back(response);
    }
    return all;
}

// The session side the manager reads pushes through: the MOX reader factory, nothing else.
class BenchSession final : public ITablesSession {
public:
    explicit BenchSession(TablesManager* manager) : m_factory(new MoxResponseReaderFactory()) {
        m_factory->setTableManager(manager);
    }
    ~BenchSession() override {
        for (IZelResponseListener* listener : m_listeners) {
            listener->release();
        }
        m_factory->release();
    }
    IZelRequestFactory* getRequestFactory() override { return nullptr; }
    void subscribeResponse(IZelResponseListener* listener) override { keep(listener); }
    void subscribeResponseFirst(IZelResponseListener* listener) override { keep(listener); }
    void unsubscribeResponse(IZelResponseListener* listener) override {
        for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it) {
            if (*it == listener) {
                m_listeners.erase(it);
                listener->release();
                return;
            }
        }
    }
    void sendRequest(IZelRequest*) override {}
    ITableFiller* getTableFiller() override { return nullptr; }
    IZelResponseReaderFactory* getResponseReaderFactory() override {
        m_factory->addRef();
        return m_factory;
    }
    MoxResponseReaderFactory* factory() const { return m_factory; }

private:
    void keep(IZelResponseListener* listener) {
        listener->addRef();
        m_listeners.push_back(listener);
    }
    MoxResponseReaderFactory* const m_factory;
    std::vector<IZelResponseListener*> m_listeners;
};

OfferRow* newOffer(const std::string& id, double bid) {
    auto* offer = new Offer();
    offer->OfferID = id;
    offer->Instrument = "SYM" + id + "/USD";
    offer->ContractCurrency = "USD";
    offer->QuoteID = "Q";
    offer->Bid = bid;
    offer->Ask = bid + 0.0002;
    offer->PointSize = 0.0001;
    offer->Digits = 5;
    offer->ContractMultiplier = 1;
    offer->InstrumentType = 1;
    return new OfferRow(offer, false);
}

// A manager in mode 1 linked to a BenchSession, with kInstruments instruments and offers, one
// account and tradesPerOffer trades (and a working entry order on every fourth) on each offer.
struct Fixture {
    explicit Fixture(int tradesPerOffer) : manager(new TablesManager()), session(manager) {
        auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        for (int i = 0; i < kInstruments; ++i) {
            auto instrument = std::make_unique<Instrument>();
            instrument->OfferID = offerID(i);
            instrument->Symbol = "SYM" + offerID(i) + "/USD";
            instrument->InstrumentType = 1;
            instrument->ContractCurrency = "USD";
            instrument->Digits = 5;
            instrument->PointSize = 0.0001;
            instrument->ContractMultiplier = 1;
            instrument->PriceStream = "S1";
            instruments->add(std::move(instrument));
        }
        manager->setSession(&session);
        manager->setTableManagerMode(TablesOnly);
        manager->setAccountCurrency("USD");
        manager->setBaseUnitSize("1000");
        auto offers = RefPtr<OffersTable>::adopt(manager->getOffers());
        auto accounts = RefPtr<AccountsTable>::adopt(manager->getAccounts());
        auto trades = RefPtr<TradesTable>::adopt(manager->getTrades());
        auto orders = RefPtr<OrdersTable>::adopt(manager->getOrders());
        auto* account = new Account();
        account->AccountID = "A1";
        account->Balance = 100000;
        accounts->rows().insert_or_update("A1", new AccountRow(account, false));
        for (int i = 0; i < kInstruments; ++i) {
            offers->rows().insert_or_update(offerID(i).c_str(), newOffer(offerID(i), 1.1));
        }
        for (int i = 0; i < kInstruments * tradesPerOffer; ++i) {
            auto* trade = new Trade();
            trade->TradeID = "T" + std::to_string(i);
            trade->AccountID = "A1";
            trade->OfferID = offerID(i);
            trade->BuySell = i % 2 ? "B" : "S";
            trade->Amount = 1000 * (1 + i % 5);
            trade->OpenRate = 1.0 + 0.001 * (i % 100);
            trades->rows().insert_or_update(trade->TradeID.c_str(), new TradeRow(trade, false));
            if (i % 4 == 0) {
                auto* order = new Order();
                order->OrderID = "O" + std::to_string(i);
                order->OfferID = trade->OfferID;
                order->TradeID = trade->TradeID;
                order->Type = "LE";
                order->BuySell = "B";
                order->Status = "W";
                order->WorkingIndicator = true;
                order->Rate = 0.9;
                orders->rows().insert_or_update(order->OrderID.c_str(), new OrderRow(order, false));
            }
        }
    }
    ~Fixture() {
        manager->setSession(nullptr);
        manager->release();
    }

    TablesManager* manager;
    BenchSession session;
};

void OursProcessTablesUpdates(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<RefPtr<Response>> messages = pushes(n);
    Fixture fixture(static_cast<int>(state.range(1)));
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
    Fixture fixture(0);  // the same instruments for the parser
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

BENCHMARK(OursProcessTablesUpdates)
    ->Name("Ours/ProcessTablesUpdates")
    ->Args({1, 10})
    ->Args({4, 10})
    ->Args({16, 10})
    ->Args({1, 0})
    ->Args({16, 0});
BENCHMARK(PeerParseAndMapUpdate)->Name("Peer/ParseAndMapUpdate")->Arg(1)->Arg(4)->Arg(16);

BENCHMARK_MAIN();
