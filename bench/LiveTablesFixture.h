#pragma once

// Live tables as a connected MOX session keeps them, for the benchmarks of pushed updates: a
// table manager in mode 1 linked to a session that hands out the MOX response-reader factory,
// with instruments, their offers, one account and open trades (and working entry orders) on
// every offer. Pushed updates then go through TablesManager::ProcessTablesUpdates as they do
// when the session delivers them.

#include <memory>
#include <string>
#include <vector>

#include "protocol/mox/MoxResponseReaderFactory.h"
#include "session/base/RefPtr.h"
#include "session/responses/Response.h"
#include "tables/TablesManager.h"
#include "tables/TablesSession.h"

namespace bench_support {

constexpr const char* kStamp = "03122012153045";

// The offer id of instrument i.
inline std::string offerID(int i) { return std::to_string(1 + i); }

// A pushed update as the session delivers it.
inline RefPtr<Response> pushedUpdate(const std::string& text) {
    auto response = RefPtr<Response>::adopt(new Response(PushedTablesUpdate, ""));
    response->setResponse(text.c_str());
    return response;
}

// The MOX text of an update line of offer id: quote id, time, bid and ask, the other columns
// empty.
inline std::string offerLine(const std::string& id, const std::string& quote, double bid) {
    constexpr int kOfferWidth = 18;
    std::string columns[kOfferWidth];
    columns[0] = id;
    columns[1] = quote;
    columns[4] = kStamp;
    columns[5] = std::to_string(bid);
    columns[6] = std::to_string(bid + 0.0002);
    std::string line = "OFFER;U;";
    for (const std::string& column : columns) {
        line += column + ";";
    }
    return line + "\n";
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

// A manager in mode 1 linked to a BenchSession, with instruments instruments (SYMn/USD, offer
// ids 1..n) and their offers, one account (A1), tradesPerOffer open trades on each offer and,
// when withOrders, a working entry order on every fourth trade.
struct LiveTables {
    LiveTables(int instruments, int tradesPerOffer, bool withOrders)
        : manager(new TablesManager()), session(manager) {
        auto instrumentsTable = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        for (int i = 0; i < instruments; ++i) {
            auto instrument = std::make_unique<Instrument>();
            instrument->OfferID = offerID(i);
            instrument->Symbol = "SYM" + offerID(i) + "/USD";
            instrument->InstrumentType = 1;
            instrument->ContractCurrency = "USD";
            instrument->Digits = 5;
            instrument->PointSize = 0.0001;
            instrument->ContractMultiplier = 1;
            instrument->PriceStream = "S1";
            instrumentsTable->add(std::move(instrument));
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
        for (int i = 0; i < instruments; ++i) {
            offers->rows().insert_or_update(offerID(i).c_str(), newOffer(offerID(i), 1.1));
        }
        for (int i = 0; i < instruments * tradesPerOffer; ++i) {
            auto* trade = new Trade();
            trade->TradeID = "T" + std::to_string(i);
            trade->AccountID = "A1";
            trade->OfferID = offerID(i % instruments);
            trade->BuySell = i % 2 ? "B" : "S";
            trade->Amount = 1000 * (1 + i % 5);
            trade->OpenRate = 1.0 + 0.001 * (i % 100);
            trades->rows().insert_or_update(trade->TradeID.c_str(), new TradeRow(trade, false));
            if (withOrders && i % 4 == 0) {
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
    ~LiveTables() {
        manager->setSession(nullptr);
        manager->release();
    }
    LiveTables(const LiveTables&) = delete;
    LiveTables& operator=(const LiveTables&) = delete;

    static OfferRow* newOffer(const std::string& id, double bid) {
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

    TablesManager* manager;
    BenchSession session;
};

}  // namespace bench_support
