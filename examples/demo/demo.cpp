// velqor_demo: what an application does with the library, against the embedded simulated
// server. It logs in, shows the account, the prices and the last minutes of price history, watches
// the prices move, opens a position with a market order, closes it again, shows the result and
// logs out.
//
//     velqor_demo [seconds-of-prices]
//
// Everything here goes through the public API (velqor2.h); the simulated server runs in the same
// process and stands in for the broker.

#include <chrono>
#include <condition_variable>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "simserver/SimulatedServer.h"
#include "velqor2.h"
#include "vexo/date.h"

namespace {

using Clock = std::chrono::steady_clock;

// Waits for a condition that the library's threads make true.
class Signal {
public:
    void notify() {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_changed.notify_all();
    }
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, condition);
    }
    std::mutex& mutex() { return m_mutex; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    unsigned m_generation = 0;
};

// The application's session listener: picks the trading session when asked, remembers the
// status and the failure text.
class StatusListener final : public TThreadSafeAddRefImpl<IZelSessionStatus> {
public:
    StatusListener(IZelSession* session, Signal& signal) : m_session(session), m_signal(signal) {}

    void onSessionStatusChanged(ZelSessionStatus status) override {
        static const char* const names[] = {"Disconnected", "Connecting", "TradingSessionRequested",
                                            "Connected",    "Reconnecting", "Disconnecting",
                                            "SessionLost",  "PriceSessionReconnecting"};
        std::printf("  session status: %s\n",
                    status >= 0 && status <= 7 ? names[status] : "unknown");
        if (status == TradingSessionRequested) {
            // Called on the login thread, which waits for the answer.
            IZelSessionDescriptorCollection* offered = m_session->getTradingSessionDescriptors();
            if (offered != nullptr) {
                for (int i = 0; i < offered->size(); ++i) {
                    IZelSessionDescriptor* descriptor = offered->get(i);
                    std::printf("    offered: %s (%s)%s\n", descriptor->getID(),
                                descriptor->getName(), descriptor->requiresPin() ? ", PIN" : "");
                    descriptor->release();
                }
                offered->release();
            }
            m_session->setTradingSession(velqor::sim::SimulatorSessions::kDemoSubID, "");
        }
        {
            std::lock_guard<std::mutex> lock(m_signal.mutex());
            m_status = status;
        }
        m_signal.notify();
    }

    void onLoginFailed(const char* error) override {
        std::printf("  login failed: %s\n", error);
        std::lock_guard<std::mutex> lock(m_signal.mutex());
        m_error = error;
    }

    ZelSessionStatus status() const { return m_status; }  // read under the signal's mutex
    const std::string& error() const { return m_error; }

private:
    IZelSession* m_session;
    Signal& m_signal;
    ZelSessionStatus m_status = Disconnected;
    std::string m_error;
};

// Prints what happens to one live table and counts it.
class TableWatcher final : public TThreadSafeAddRefImpl<IZelTableListener> {
public:
    TableWatcher(const char* name, Signal& signal, std::function<void(IZelRow*)> show)
        : m_name(name), m_signal(signal), m_show(std::move(show)) {}

    void onAdded(const char* rowID, IZelRow* row) override { report("added", rowID, row); }
    void onChanged(const char* rowID, IZelRow* row) override { report("changed", rowID, row); }
    void onDeleted(const char* rowID, IZelRow* row) override { report("deleted", rowID, row); }
    void onStatusChanged(ZelTableStatus) override {}
    void onEachRow(const char*, IZelRow*) override {}

    // Rows shown so far; printing stops after the limit (counting goes on).
    int events() const { return m_events; }
    void setPrintLimit(int limit) { m_printLimit = limit; }
    std::string lastID() const {
        std::lock_guard<std::mutex> lock(m_signal.mutex());
        return m_lastID;
    }

private:
    void report(const char* what, const char* rowID, IZelRow* row) {
        const int seen = ++m_events;
        if (seen <= m_printLimit) {
            std::printf("    %s %s %s: ", m_name, what, rowID);
            m_show(row);
            std::printf("\n");
        }
        {
            std::lock_guard<std::mutex> lock(m_signal.mutex());
            m_lastID = rowID;
        }
        m_signal.notify();
    }

    const char* m_name;
    Signal& m_signal;
    std::function<void(IZelRow*)> m_show;
    std::atomic<int> m_events{0};
    std::atomic<int> m_printLimit{1000};
    std::string m_lastID;
};

// Answers to the application's own requests. The answer to the request being awaited (see
// await) is kept for the application's thread.
class RequestListener final : public TThreadSafeAddRefImpl<IZelResponseListener> {
public:
    explicit RequestListener(Signal& signal) : m_signal(signal) {}
    ~RequestListener() override { reset(); }

    void onRequestCompleted(const char* requestID, IZelResponse* response) override {
        if (finish(requestID, response)) {
            return;
        }
        std::printf("    request %s completed\n", requestID);
    }
    void onRequestFailed(const char* requestID, const char* error) override {
        std::printf("    request %s failed: %s\n", requestID, error);
        finish(requestID, nullptr);
    }
    void onTablesUpdates(IZelResponse*) override {}

    // Keeps the answer to the request with that id once it arrives.
    void await(const char* requestID) {
        reset();
        std::lock_guard<std::mutex> lock(m_signal.mutex());
        m_awaited = requestID;
    }
    // Whether the awaited request was answered (completed or failed).
    bool answered() const { return m_answered; }  // read under the signal's mutex
    // The kept response with a reference for the caller, or null when the request failed.
    IZelResponse* takeResponse() {
        std::lock_guard<std::mutex> lock(m_signal.mutex());
        IZelResponse* response = m_response;
        m_response = nullptr;
        return response;
    }

private:
    bool finish(const char* requestID, IZelResponse* response) {
        {
            std::lock_guard<std::mutex> lock(m_signal.mutex());
            if (m_awaited.empty() || m_awaited != requestID) {
                return false;
            }
            if (response != nullptr) {
                response->addRef();
            }
            m_response = response;
            m_answered = true;
        }
        m_signal.notify();
        return true;
    }
    void reset() {
        IZelResponse* response = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_signal.mutex());
            std::swap(response, m_response);
            m_awaited.clear();
            m_answered = false;
        }
        if (response != nullptr) {
            response->release();
        }
    }

    Signal& m_signal;
    std::string m_awaited;
    bool m_answered = false;
    IZelResponse* m_response = nullptr;
};

void showOffer(IZelRow* row) {
    auto* offer = static_cast<IZelOfferTableRow*>(row);
    std::printf("%-8s bid %.5f ask %.5f", offer->getInstrument(), offer->getBid(), offer->getAsk());
}

void showAccount(IZelRow* row) {
    auto* account = static_cast<IZelAccountTableRow*>(row);
    std::printf("%s balance %.2f equity %.2f used margin %.2f", account->getAccountID(),
                account->getBalance(), account->getEquity(), account->getUsedMargin());
}

void showTrade(IZelRow* row) {
    auto* trade = static_cast<IZelTradeTableRow*>(row);
    std::printf("%s %s %d at %.5f, P/L %.2f", trade->getTradeID(), trade->getBuySell(),
                trade->getAmount(), trade->getOpenRate(), trade->getGrossPL());
}

void showClosedTrade(IZelRow* row) {
    auto* closed = static_cast<IZelClosedTradeTableRow*>(row);
    std::printf("%s %d opened %.5f closed %.5f, gross P/L %.2f", closed->getTradeID(),
                closed->getAmount(), closed->getOpenRate(), closed->getCloseRate(),
                closed->getGrossPL());
}

// Sends an order built from a parameter map; false (with the factory's reason) when the map is
// refused before anything is sent.
bool sendOrder(IZelSession* session, IZelValueMap* order) {
    IZelRequestFactory* factory = session->getRequestFactory();
    if (factory == nullptr) {
        return false;
    }
    IZelRequest* request = factory->createOrderRequest(order);
    if (request == nullptr) {
        std::printf("    order refused: %s\n", factory->getLastError());
        factory->release();
        return false;
    }
    std::printf("    order %s sent\n", request->getRequestID());
    session->sendRequest(request);
    request->release();
    factory->release();
    return true;
}

IZelValueMap* newValueMap(IZelSession* session) {
    IZelRequestFactory* factory = session->getRequestFactory();
    IZelValueMap* map = factory != nullptr ? factory->createValueMap() : nullptr;
    if (factory != nullptr) {
        factory->release();
    }
    return map;
}

// The balance the account has now. A row is a snapshot: one kept from before keeps the figures
// it had, so the row is looked up again by its id.
double balanceOf(IZelAccountsTable* accounts, const std::string& accountID) {
    IZelAccountTableRow* account = nullptr;
    if (!accounts->findRow(accountID.c_str(), account)) {
        return 0.0;
    }
    const double balance = account->getBalance();
    account->release();
    return balance;
}

template <class Table, class Row>
void printRows(Table* table, void (*show)(IZelRow*)) {
    for (int i = 0; i < table->size(); ++i) {
        Row* row = table->getRow(i);
        if (row == nullptr) {
            continue;
        }
        std::printf("    ");
        show(row);
        std::printf("\n");
        row->release();
    }
}

// Asks for the last ten one-minute bars of instrument and prints them (UTC times).
void showPriceHistory(IZelSession* session, RequestListener& requests, Signal& signal,
                      const char* instrument) {
    IZelRequestFactory* factory = session->getRequestFactory();
    IZelTimeframeCollection* frames = factory != nullptr ? factory->getTimeFrameCollection() : nullptr;
    IZelTimeframe* minute = frames != nullptr ? frames->get("m1") : nullptr;
    IZelRequest* request =
        minute != nullptr ? factory->createMarketDataSnapshotRequestInstrument(instrument, minute, 10) : nullptr;
    if (request != nullptr) {
        const double now = vexo::date::nowGMTSerial();
        factory->fillMarketDataSnapshotRequestTime(request, now - 10.0 / (24 * 60), now, false);
        requests.await(request->getRequestID());
        session->sendRequest(request);
        request->release();
    }
    for (IAddRef* held : {static_cast<IAddRef*>(minute), static_cast<IAddRef*>(frames),
                          static_cast<IAddRef*>(factory)}) {
        if (held != nullptr) {
            held->release();
        }
    }
    if (request == nullptr) {
        std::printf("  no price-history request could be built\n");
        return;
    }
    std::printf("Price history of %s (one-minute bars, UTC):\n", instrument);
    if (!signal.waitFor([&] { return requests.answered(); })) {
        std::printf("  no answer\n");
        return;
    }
    IZelResponse* response = requests.takeResponse();
    IZelResponseReaderFactory* readers = session->getResponseReaderFactory();
    IZelMarketDataSnapshotResponseReader* bars =
        response != nullptr && readers != nullptr ? readers->createMarketDataSnapshotReader(response) : nullptr;
    if (bars != nullptr) {
        for (int i = 0; i < bars->size(); ++i) {
            std::printf("    %s  bid open %.5f high %.5f low %.5f close %.5f\n",
                        vexo::date(bars->getDate(i)).toString(0x82).c_str(), bars->getBidOpen(i),
                        bars->getBidHigh(i), bars->getBidLow(i), bars->getBidClose(i));
        }
        bars->release();
    }
    if (readers != nullptr) {
        readers->release();
    }
    if (response != nullptr) {
        response->release();
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(0, std::atoi(argv[1])) : 3;

    // The broker: an in-process simulated server with generated prices.
    velqor::sim::SimulatorSettings settings;
    auto server = velqor::sim::SimulatedServer::create(settings);
    server->start();
    std::printf("Simulated server at %s\n", settings.url.c_str());

    Signal signal;
    IZelSession* session = CZelTransport::createSession();
    StatusListener status(session, signal);
    RequestListener requests(signal);
    session->subscribeSessionStatus(&status);
    session->subscribeResponse(&requests);
    // Keep live tables of the account, filled at login and kept current by the server's pushes.
    static_cast<CZelSession*>(session)->useTableManager(TablesOnly);

    std::printf("Logging in as %s\n", settings.user.c_str());
    session->login(settings.user.c_str(), settings.password.c_str(), settings.url.c_str(), "Demo");
    if (!signal.waitFor([&] { return status.status() == IZelSessionStatus::Connected ||
                                     !status.error().empty(); }) ||
        status.status() != IZelSessionStatus::Connected) {
        std::printf("Not connected.\n");
        session->unsubscribeSessionStatus(&status);
        session->unsubscribeResponse(&requests);
        session->release();
        return 1;
    }

    IZelTableManager* manager = static_cast<CZelSession*>(session)->getTableManager();
    auto* offers = static_cast<IZelOffersTable*>(manager->getTable(Offers));
    auto* accounts = static_cast<IZelAccountsTable*>(manager->getTable(Accounts));
    auto* trades = static_cast<IZelTradesTable*>(manager->getTable(Trades));
    auto* closedTrades = static_cast<IZelClosedTradesTable*>(manager->getTable(ClosedTrades));

    std::printf("Accounts:\n");
    printRows<IZelAccountsTable, IZelAccountTableRow>(accounts, showAccount);
    std::printf("Offers:\n");
    printRows<IZelOffersTable, IZelOfferTableRow>(offers, showOffer);
    // What the demo trades: the first offer on the first account. Rows are snapshots, so it
    // keeps their ids (copied) and looks the rows up again when it needs their figures.
    std::string offerID, instrument, accountID;
    if (IZelOfferTableRow* first = offers->getRow(0)) {
        offerID = first->getOfferID();
        instrument = first->getInstrument();
        first->release();
    }
    if (IZelAccountTableRow* first = accounts->getRow(0)) {
        accountID = first->getAccountID();
        first->release();
    }
    if (!instrument.empty()) {
        showPriceHistory(session, requests, signal, instrument.c_str());
    }

    // Prices as they move.
    TableWatcher offerWatcher("offer", signal, showOffer);
    offerWatcher.setPrintLimit(10);
    offers->subscribeUpdate(Update, &offerWatcher);
    std::printf("Prices for %d s (the first ten changes shown):\n", seconds);
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    offers->unsubscribeUpdate(Update, &offerWatcher);
    std::printf("  %d price changes\n", offerWatcher.events());

    // Open a position: buy 10,000 of the first offer on the first account.
    TableWatcher tradeWatcher("trade", signal, showTrade);
    TableWatcher closedWatcher("closed trade", signal, showClosedTrade);
    TableWatcher accountWatcher("account", signal, showAccount);
    trades->subscribeUpdate(Insert, &tradeWatcher);
    closedTrades->subscribeUpdate(Insert, &closedWatcher);
    accounts->subscribeUpdate(Update, &accountWatcher);
    int exitCode = 0;
    if (!offerID.empty() && !accountID.empty()) {
        std::printf("Buying 10000 %s on account %s\n", instrument.c_str(), accountID.c_str());
        IZelValueMap* open = newValueMap(session);
        open->setString(Command, "CreateOrder");
        open->setString(OrderType, "OM");
        open->setString(OfferID, offerID.c_str());
        open->setString(AccountID, accountID.c_str());
        open->setString(BuySell, "B");
        open->setInt(Amount, 10000);  // units, not lots
        open->setString(CustomID, "demo");
        const bool sent = sendOrder(session, open);
        open->release();
        if (sent && signal.waitFor([&] { return tradeWatcher.events() > 0; })) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));  // a few price moves
            std::printf("Closing the position\n");
            IZelValueMap* close = newValueMap(session);
            close->setString(Command, "CreateOrder");
            close->setString(OrderType, "CM");
            close->setString(OfferID, offerID.c_str());
            close->setString(AccountID, accountID.c_str());
            close->setString(TradeID, tradeWatcher.lastID().c_str());
            close->setString(BuySell, "S");
            close->setInt(Amount, 10000);
            const double balance = balanceOf(accounts, accountID);
            const bool closing = sendOrder(session, close);
            close->release();
            // The server books the profit on the account after it has closed the trade.
            if (!closing || !signal.waitFor([&] {
                    return closedWatcher.events() > 0 && balanceOf(accounts, accountID) != balance;
                })) {
                std::printf("The position was not closed.\n");
                exitCode = 1;
            }
        } else {
            std::printf("No position was opened.\n");
            exitCode = 1;
        }
        std::printf("Accounts now:\n");
        printRows<IZelAccountsTable, IZelAccountTableRow>(accounts, showAccount);
    }
    accounts->unsubscribeUpdate(Update, &accountWatcher);
    trades->unsubscribeUpdate(Insert, &tradeWatcher);
    closedTrades->unsubscribeUpdate(Insert, &closedWatcher);
    closedTrades->release();
    trades->release();
    accounts->release();
    offers->release();
    manager->release();

    std::printf("Logging out\n");
    session->logout();
    signal.waitFor([&] { return status.status() == IZelSessionStatus::Disconnected; });
    session->unsubscribeResponse(&requests);
    session->unsubscribeSessionStatus(&status);
    session->release();
    server->stop();
    server->unregister();
    std::printf(exitCode == 0 ? "Done.\n" : "Done, with the failures above.\n");
    return exitCode;
}
