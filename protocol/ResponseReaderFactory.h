#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "session/base/RefPtr.h"
#include "tables/TablesSession.h"
#include "velqor2/ReaderFactory.h"

class TablesManager;

// Common base of the protocol response-reader factories (the public IZelResponseReaderFactory):
// the reference count, the link to the login's table manager, the optional reader factory of a
// price-feed session that speaks the other protocol, and the table-manager fillers that read a
// table's refresh reply straight into the live table (the table refresh, through ITableFiller).
// The reader operations themselves are the protocol subclass's.
//
// Ownership: counted, starting at 1 (shared by the public interface and ITableFiller). Holds one
// reference on the table manager and one on the price reader factory while they are set.
//
// Threads: the readers and fillers may be used from any thread at any time; the setters are
// called by the session while it builds a login (a setter replacing a held object releases it).
class ResponseReaderFactory : public TThreadSafeAddRefImpl<IZelResponseReaderFactory>,
                              public ITableFiller {
public:
    ResponseReaderFactory();
    ~ResponseReaderFactory() override;

    int addRef() override { return TThreadSafeAddRefImpl::addRef(); }
    int release() override { return TThreadSafeAddRefImpl::release(); }

    // Keeps manager with a reference added (null lets a held one go).
    void setTableManager(TablesManager* manager);
    // Keeps factory with a reference added and gives it this factory's table manager; a factory
    // held before is let go. The table manager is set before.
    void setPriceReaderFactory(ResponseReaderFactory* factory);

    // The held objects with a reference added for the caller, or null.
    TablesManager* getTableManager() const;
    ResponseReaderFactory* getPriceReaderFactory() const;
    // Advanced by every call of the two setters (after the held object is replaced): what a
    // subclass keeps of the held objects is current while this has not moved.
    uint64_t linksVersion() const noexcept { return m_linksVersion.load(std::memory_order_acquire); }

    // The table-manager fillers: read the rows of a refresh reply (a Response's result-set text)
    // into the manager's live table, keyed by each row's id, in the manager's mode. Nothing
    // without a table manager, in mode NoTables (no tables) or for a response without text.
    void createOffersTableManagerReader(IZelResponse* response);
    void createAccountsTableManagerReader(IZelResponse* response);
    void createOrdersTableManagerReader(IZelResponse* response);
    void createTradesTableManagerReader(IZelResponse* response);
    void createClosedTradesTableManagerReader(IZelResponse* response);
    void createMessagesTableManagerReader(IZelResponse* response);

    // --- ITableFiller: the filler of table (Offers to Messages); true when the reply was read
    // into an existing table, false otherwise (no manager, no such table, no text).
    bool fillTable(ZelTable table, IZelResponse* response) override;

private:
    bool fillOffers(IZelResponse* response);
    bool fillAccounts(IZelResponse* response);
    bool fillOrders(IZelResponse* response);
    bool fillTrades(IZelResponse* response);
    bool fillClosedTrades(IZelResponse* response);
    bool fillMessages(IZelResponse* response);

    mutable std::mutex m_lock;  // guards both holders
    RefPtr<TablesManager> m_tableManager;
    RefPtr<ResponseReaderFactory> m_priceReaderFactory;
    std::atomic<uint64_t> m_linksVersion{0};
};
