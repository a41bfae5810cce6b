// Logs in to the embedded simulated server with live tables, buys 1,000 of the first offer on
// the first account, prints the trade and logs out.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "simserver/SimulatedServer.h"
#include "velqor2.h"

// Called on the library's threads. The session holds a reference to it while subscribed; this
// one lives on main's stack, so main unsubscribes it before it goes out of scope.
struct Status final : TThreadSafeAddRefImpl<IZelSessionStatus> {
    explicit Status(IZelSession* s) : session(s) {}
    void onSessionStatusChanged(ZelSessionStatus status) override {
        if (status == TradingSessionRequested)  // choose from within this call
            session->setTradingSession(velqor::sim::SimulatorSessions::kDemoSubID, "");
        now = status;
    }
    void onLoginFailed(const char* error) override { std::printf("login failed: %s\n", error); }
    IZelSession* session;
    std::atomic<int> now{Disconnected};
};

template <class Done> bool waitFor(Done done) {  // for up to five seconds
    for (int i = 0; i < 100 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
}

int main() {
    auto server = velqor::sim::SimulatedServer::create();  // a broker in this process
    const velqor::sim::SimulatorSettings& sim = server->settings();
    auto* session = static_cast<CZelSession*>(CZelTransport::createSession());
    Status status(session);
    session->subscribeSessionStatus(&status);
    session->useTableManager(TablesOnly);  // live tables, asked for before the login
    session->login(sim.user.c_str(), sim.password.c_str(), sim.url.c_str(), "Demo");
    bool traded = false;
    if (waitFor([&] { return status.now == IZelSessionStatus::Connected; })) {
        IZelTableManager* tables = session->getTableManager();
        auto* offers = static_cast<IZelOffersTable*>(tables->getTable(Offers));
        auto* accounts = static_cast<IZelAccountsTable*>(tables->getTable(Accounts));
        auto* trades = static_cast<IZelTradesTable*>(tables->getTable(Trades));
        IZelOfferTableRow* offer = offers->getRow(0);  // a row is a snapshot: read it, release it
        IZelAccountTableRow* account = accounts->getRow(0);
        IZelRequestFactory* factory = session->getRequestFactory();
        IZelValueMap* order = factory->createValueMap();
        order->setString(Command, "CreateOrder");
        order->setString(OrderType, "OM");  // at market
        order->setString(OfferID, offer->getOfferID());
        order->setString(AccountID, account->getAccountID());
        order->setString(BuySell, "B");
        order->setInt(Amount, 1000);  // units, not lots
        if (IZelRequest* request = factory->createOrderRequest(order)) {
            session->sendRequest(request);  // a refusal would reach an IZelResponseListener
            request->release();
            traded = waitFor([&] { return trades->size() > 0; });
        }
        if (IZelTradeTableRow* trade = traded ? trades->getRow(0) : nullptr) {
            std::printf("bought %d %s at %.5f\n", trade->getAmount(), offer->getInstrument(),
                        trade->getOpenRate());
            trade->release();
        }
        for (IAddRef* held : std::initializer_list<IAddRef*>{order, factory, account, offer, trades,
                                                             accounts, offers, tables})
            held->release();
        session->logout();  // Disconnecting, then Disconnected, on this thread
    }
    session->unsubscribeSessionStatus(&status);
    session->release();
    server->unregister();
    return traded ? 0 : 1;
}
