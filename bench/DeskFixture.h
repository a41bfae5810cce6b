#pragma once

// A trading desk for the table benchmarks, in the configuration the library really runs: a
// table manager in mode 1 with its instruments, accounts and offers, filled from MOX text through
// the same parsers the refresh replies go through, one write section per reply. The same text can
// be read into detached tables (tables of no manager: the rows are stored, nothing is calculated),
// the bound the live tables are measured against.
//
// Values look like a real desk's: offer ids "1".."50", symbols "X01/USD", quote ids "Q1-123456",
// account ids of seven digits, trade and order ids of nine characters, value dates.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "protocol/mox/ResultSetTokenizer.h"
#include "protocol/mox/TableParsers.h"
#include "session/base/RefPtr.h"
#include "tables/OfferRowFactory.h"
#include "tables/TablesManager.h"

namespace desk_bench {

constexpr int kInstruments = 50;
constexpr int kAccounts = 4;
constexpr const char* kStamp = "01152024093015";

inline std::string offerID(int i) { return std::to_string(1 + i % kInstruments); }
inline std::string symbol(int i) {
    const int n = i % kInstruments;
    return std::string{'X', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)} + "/USD";
}
inline std::string accountID(int i) { return std::to_string(1000001 + i % kAccounts); }
inline std::string numbered(char prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%08d", prefix, i);
    return text;
}

// One result-set line: the fields joined by ';'.
inline std::string line(const std::vector<std::string>& fields) {
    std::string text;
    for (const std::string& field : fields) {
        text += field;
        text += ';';
    }
    text += '\n';
    return text;
}

// A trades refresh reply of trades first .. first + count - 1 (trade i on offer i mod 50, of
// account i mod 4, buy when odd); variant changes every amount, so that a second read replaces
// rows that differ.
inline std::string tradesText(int first, int count, int variant = 0) {
    std::string text = "0;\n";
    for (int i = first; i < first + count; ++i) {
        std::vector<std::string> f(33);
        f[0] = numbered('T', i);
        f[4] = accountID(i);
        f[5] = "D" + accountID(i);
        f[6] = offerID(i);
        f[7] = "-0.25";
        f[8] = "0";
        f[9] = kStamp;
        f[10] = "1.0" + std::to_string(1000 + i % 997);
        f[11] = "Q" + offerID(i) + "-" + std::to_string(100000 + i % 900000);
        f[12] = i % 2 ? "B" : "S";
        f[13] = std::to_string(1000 * (1 + (i + variant) % 50));
        f[20] = std::to_string(50 + i % 300);
        f[21] = "32";
        f[22] = numbered('O', i);
        f[23] = numbered('R', i);
        f[28] = "20240117";
        text += line(f);
    }
    return text;
}

// An orders refresh reply of count working stop and limit orders, order k closing trade
// k * step (a stop for even k, a limit for odd k).
inline std::string ordersText(int count, int step) {
    std::string text = "0;\n";
    for (int k = 0; k < count; ++k) {
        const int trade = k * step;
        std::vector<std::string> f(59);
        f[0] = numbered('O', 500000000 + k);
        f[2] = numbered('R', 500000000 + k);
        f[4] = kStamp;
        f[7] = k % 2 ? "1.2" : "0.9";
        f[9] = numbered('T', trade);
        f[10] = accountID(trade);
        f[11] = "D" + accountID(trade);
        f[12] = offerID(trade);
        f[13] = trade % 2 ? "S" : "B";
        f[14] = std::to_string(1000 * (1 + trade % 50));
        f[15] = "C";
        f[26] = "32";
        f[29] = "GTC";
        f[32] = k % 2 ? "L" : "S";
        f[33] = "W";
        f[43] = "Y";
        text += line(f);
    }
    return text;
}

// The offers reply: one line per instrument (id, quote id, time, bid, ask, tradable flags,
// high, low, volume).
inline std::string offersText(int variant = 0) {
    std::string text = "0;\n";
    for (int i = 0; i < kInstruments; ++i) {
        std::vector<std::string> f(18);
        const double bid = 1.05 + 0.0001 * ((i + variant) % 100);
        f[0] = offerID(i);
        f[1] = "Q" + offerID(i) + "-" + std::to_string(123456 + variant);
        f[4] = kStamp;
        f[5] = std::to_string(bid);
        f[6] = std::to_string(bid + 0.0002);
        f[13] = "T";
        f[14] = "T";
        f[15] = "1.2";
        f[16] = "0.9";
        f[17] = std::to_string(1000 + i);
        text += line(f);
    }
    return text;
}

inline std::unique_ptr<Instrument> instrument(int i) {
    auto record = std::make_unique<Instrument>();
    record->OfferID = offerID(i);
    record->Symbol = symbol(i);
    record->ContractCurrency = symbol(i).substr(0, 3);
    record->Digits = 5;
    record->PointSize = 0.0001;
    record->SubscriptionStatus = "T";
    record->InstrumentType = 1;
    record->ContractMultiplier = 1;
    record->TradingStatus = "O";
    record->ValueDate = "20240117";
    record->PriceStream = "Default";
    return record;
}

inline Account* account(int i) {
    auto* record = new Account();
    record->AccountID = accountID(i);
    record->AccountName = "D" + accountID(i);
    record->AccountKind = "32";
    record->Balance = 50000;
    record->M2MEquity = 50000;
    record->MarginCallFlag = "N";
    record->MaintenanceType = "Y";
    record->LevarageProfileID = "LP1";
    return record;
}

// Reads text into table through parser (made by make(table)), as a refresh reply is read.
template <class Table, class Make>
void read(Table* table, const std::string& text, Make make) {
    auto parser = make(table);
    CResultSetTokenizer(text.c_str()).tokenize(&parser);
}

inline void readTrades(TradesTable* table, const std::string& text) {
    read(table, text, [](TradesTable* t) { return TradesParser(nullptr, t, TablesOnly); });
}
inline void readOrders(OrdersTable* table, const std::string& text) {
    read(table, text, [](OrdersTable* t) { return OrdersParser(nullptr, t, TablesOnly); });
}
inline void readOffers(OffersTable* table, InstrumentsTable* instruments, const std::string& text) {
    OfferRowFactory rows(instruments);
    read(table, text, [&](OffersTable* t) { return OffersParser(nullptr, &rows, t, TablesOnly); });
}

// What a login reads before the refreshes: the instruments, the accounts and (unless withOffers
// is false) the offers.
inline void fillReference(InstrumentsTable& instruments, AccountsTable& accounts, OffersTable& offers,
                          bool withOffers) {
    for (int i = 0; i < kInstruments; ++i) {
        instruments.add(instrument(i));
    }
    for (int i = 0; i < kAccounts; ++i) {
        Account* record = account(i);
        accounts.rows().insert_or_update(record->AccountID.c_str(), new AccountRow(record, false));
    }
    if (withOffers) {
        readOffers(&offers, &instruments, offersText());
    }
}

// The live desk: a manager in mode 1 (no session: the benchmark is the only writer) with the
// system properties, instruments, accounts and (unless withOffers is false) offers of a login.
struct LiveDesk {
    explicit LiveDesk(bool withOffers = true) : manager(new TablesManager()) {
        manager->setAccountCurrency("USD");
        manager->setBaseUnitSize("1000");
        manager->setTableManagerMode(TablesOnly);
        instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        offers = RefPtr<OffersTable>::adopt(manager->getOffers());
        accounts = RefPtr<AccountsTable>::adopt(manager->getAccounts());
        orders = RefPtr<OrdersTable>::adopt(manager->getOrders());
        trades = RefPtr<TradesTable>::adopt(manager->getTrades());
        summary = RefPtr<SummaryTable>::adopt(manager->getSummary());
        const TablesManager::WriteSection section(*manager);
        fillReference(*instruments, *accounts, *offers, withOffers);
    }
    ~LiveDesk() {
        offers.reset();
        accounts.reset();
        orders.reset();
        trades.reset();
        summary.reset();
        instruments.reset();
        manager->release();
    }
    LiveDesk(const LiveDesk&) = delete;
    LiveDesk& operator=(const LiveDesk&) = delete;

    void readTrades(const std::string& text) {
        const TablesManager::WriteSection section(*manager);
        desk_bench::readTrades(trades.get(), text);
    }
    void readOrders(const std::string& text) {
        const TablesManager::WriteSection section(*manager);
        desk_bench::readOrders(orders.get(), text);
    }

    TablesManager* manager;
    RefPtr<InstrumentsTable> instruments;
    RefPtr<OffersTable> offers;
    RefPtr<AccountsTable> accounts;
    RefPtr<OrdersTable> orders;
    RefPtr<TradesTable> trades;
    RefPtr<SummaryTable> summary;
};

// The same tables detached: of no manager, so that rows are stored and nothing is calculated.
struct DetachedDesk {
    explicit DetachedDesk(bool withOffers = true)
        : instruments(RefPtr<InstrumentsTable>::adopt(new InstrumentsTable())),
          offers(RefPtr<OffersTable>::adopt(new OffersTable(nullptr))),
          accounts(RefPtr<AccountsTable>::adopt(new AccountsTable(nullptr))),
          orders(RefPtr<OrdersTable>::adopt(new OrdersTable(nullptr))),
          trades(RefPtr<TradesTable>::adopt(new TradesTable(nullptr))) {
        fillReference(*instruments, *accounts, *offers, withOffers);
    }

    void readTrades(const std::string& text) { desk_bench::readTrades(trades.get(), text); }
    void readOrders(const std::string& text) { desk_bench::readOrders(orders.get(), text); }

    RefPtr<InstrumentsTable> instruments;
    RefPtr<OffersTable> offers;
    RefPtr<AccountsTable> accounts;
    RefPtr<OrdersTable> orders;
    RefPtr<TradesTable> trades;
};

}  // namespace desk_bench
