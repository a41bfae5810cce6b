/*
 * Reads the text of a table refresh reply into the live table. fillTable and the public reader
 * methods lead to one filler per table, which takes its own reference on the manager and gives
 * fillFrom the table's getter and a maker for its parser. fillFrom makes the checks, enters the
 * manager's write section and runs the tokenizer into the parser. The setters swap the links under
 * m_lock, so a filler already running on another thread keeps the manager it started with.
 */
#include "protocol/ResponseReaderFactory.h"

#include "protocol/mox/ResultSetTokenizer.h"
#include "protocol/mox/TableParsers.h"
#include "session/responses/Response.h"
#include "tables/OfferRowFactory.h"
#include "tables/TablesManager.h"

namespace {

// Tokenizes the response's text into the table parser that make(table, mode) builds over the
// table that getTable gives (a reference), in one write section of the manager; false without a
// table or a text, and when the session closed while the reply waited for the tables.
template <class Table, class Make>
bool fillFrom(TablesManager* manager, Table* (TablesManager::*getTable)() const,
              IZelResponse* response, Make make) {
    // The cast also gives null for a null response, so that case ends at the next test too.
    const auto* text = dynamic_cast<const Response*>(response);
    if (manager == nullptr || text == nullptr) {
        return false;
    }
    const ZelTableManagerMode mode = manager->getTableManagerMode();
    // Declared before section and therefore destroyed after it: the table's reference is given
    // back only once the write section has ended.
    const RefPtr<Table> table = RefPtr<Table>::adopt((manager->*getTable)());
    if (!table || mode == NoTables) {
        return false;
    }
    const TablesManager::WriteSection section(*manager, TablesManager::WriteSection::WhileSessionOpen);
    // Taking the section can wait, and the session may close meanwhile; without this test rows
    // would be written into the tables of a closed session.
    if (!section) {
        return false;
    }
    auto parser = make(table.get(), mode);
    CResultSetTokenizer(text->getResponse()).tokenize(&parser);
    // True tells that the text went through the parser, not that it held any rows.
    return true;
}

}  // namespace

ResponseReaderFactory::ResponseReaderFactory() = default;

ResponseReaderFactory::~ResponseReaderFactory() = default;

void ResponseReaderFactory::setTableManager(TablesManager* manager) {
    // Declared before lock, so it is destroyed after it. Dropping the last reference can run a
    // destructor, and m_lock is not recursive: code there that came back to this factory would
    // deadlock if the lock were still held.
    RefPtr<TablesManager> held = RefPtr<TablesManager>::share(manager);
    std::lock_guard<std::mutex> lock(m_lock);
    std::swap(held, m_tableManager);
    // Advanced after the swap, so whoever sees the new number also finds the new object. A caller
    // that caches a link should read linksVersion first and the object second; in the other order
    // a swap in between would pair the old object with the new number.
    m_linksVersion.fetch_add(1, std::memory_order_acq_rel);
    // The manager let go is released when held goes, after the lock.
}

void ResponseReaderFactory::setPriceReaderFactory(ResponseReaderFactory* factory) {
    RefPtr<ResponseReaderFactory> held = RefPtr<ResponseReaderFactory>::share(factory);
    // Fetched before m_lock is taken below, because getTableManager locks the same mutex.
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    if (held && held.get() != this) {
        // The manager is passed on only here; a later setTableManager on this factory does not
        // reach the price factory. This runs outside m_lock, so the two factories' locks are not
        // nested.
        held->setTableManager(manager.get());
    }
    std::lock_guard<std::mutex> lock(m_lock);
    std::swap(held, m_priceReaderFactory);
    m_linksVersion.fetch_add(1, std::memory_order_acq_rel);
}

TablesManager* ResponseReaderFactory::getTableManager() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_tableManager.share();
}

ResponseReaderFactory* ResponseReaderFactory::getPriceReaderFactory() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_priceReaderFactory.share();
}

bool ResponseReaderFactory::fillOffers(IZelResponse* response) {
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    // Tested here, unlike in the other fillers, because getInstruments is called on the manager
    // before fillFrom can refuse a null one.
    if (!manager) {
        return false;
    }
    const RefPtr<InstrumentsTable> instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    // The parser gets a pointer to rows, so rows has to outlive it; the parser is gone when
    // fillFrom returns.
    OfferRowFactory rows(instruments.get());
    return fillFrom(manager.get(), &TablesManager::getOffers, response,
                    [&](OffersTable* table, ZelTableManagerMode mode) {
                        return OffersParser(nullptr, &rows, table, mode);
                    });
}

bool ResponseReaderFactory::fillAccounts(IZelResponse* response) {
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    return fillFrom(manager.get(), &TablesManager::getAccounts, response,
                    [](AccountsTable* table, ZelTableManagerMode mode) {
                        return AccountsParser(nullptr, table, mode);
                    });
}

bool ResponseReaderFactory::fillOrders(IZelResponse* response) {
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    return fillFrom(manager.get(), &TablesManager::getOrders, response,
                    [](OrdersTable* table, ZelTableManagerMode mode) {
                        return OrdersParser(nullptr, table, mode);
                    });
}

bool ResponseReaderFactory::fillTrades(IZelResponse* response) {
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    return fillFrom(manager.get(), &TablesManager::getTrades, response,
                    [](TradesTable* table, ZelTableManagerMode mode) {
                        return TradesParser(nullptr, table, mode);
                    });
}

bool ResponseReaderFactory::fillClosedTrades(IZelResponse* response) {
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    return fillFrom(manager.get(), &TablesManager::getClosedTrades, response,
                    [](ClosedTradesTable* table, ZelTableManagerMode mode) {
                        return ClosedTradesParser(nullptr, table, mode);
                    });
}

bool ResponseReaderFactory::fillMessages(IZelResponse* response) {
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    return fillFrom(manager.get(), &TablesManager::getMessages, response,
                    [](MessagesTable* table, ZelTableManagerMode mode) {
                        return MessagesParserWithDecoding(nullptr, table, mode);
                    });
}

// These methods drop the filler's result; a caller that must know whether the table was read uses
// fillTable.
void ResponseReaderFactory::createOffersTableManagerReader(IZelResponse* response) { fillOffers(response); }
void ResponseReaderFactory::createAccountsTableManagerReader(IZelResponse* response) { fillAccounts(response); }
void ResponseReaderFactory::createOrdersTableManagerReader(IZelResponse* response) { fillOrders(response); }
void ResponseReaderFactory::createTradesTableManagerReader(IZelResponse* response) { fillTrades(response); }
void ResponseReaderFactory::createClosedTradesTableManagerReader(IZelResponse* response) {
    fillClosedTrades(response);
}
void ResponseReaderFactory::createMessagesTableManagerReader(IZelResponse* response) { fillMessages(response); }

bool ResponseReaderFactory::fillTable(ZelTable table, IZelResponse* response) {
    switch (table) {
        case Offers: return fillOffers(response);
        case Accounts: return fillAccounts(response);
        case Orders: return fillOrders(response);
        case Trades: return fillTrades(response);
        case ClosedTrades: return fillClosedTrades(response);
        case Messages: return fillMessages(response);
        // A table without a filler is reported as not read, and the response is left untouched.
        default: return false;
    }
}
