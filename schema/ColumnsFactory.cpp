/*
 * Builds the collections of both forms in one constructor run and serves them from two arrays
 * indexed by table number. getInst publishes the finished registry through an atomic pointer, with
 * a mutex that lets one thread build while others wait. The two get methods add a reference for
 * the caller, while buildAndLend, the slow path of lendColumnsForTable, adds none. The registry
 * keeps one reference to each collection until destroy deletes it.
 */
#include "schema/ColumnsFactory.h"

#include <memory>
#include <new>

#include "schema/TableColumnCollection.h"
#include "schema/TableColumnsFactories.h"

std::atomic<ColumnsFactory*> ColumnsFactory::sInst{nullptr};
std::mutex ColumnsFactory::sBuildLock;
std::atomic<int> ColumnsFactory::sBuilds{0};

namespace {

// Lets unique_ptr drop a reference through release() instead of deleting an object that others may
// still hold.
struct Release {
    void operator()(TableColumnCollection* collection) const noexcept { collection->release(); }
};
using CollectionRef = std::unique_ptr<TableColumnCollection, Release>;

bool inRange(ZelTable table, int count) {
    // One unsigned comparison covers both ends: -1 becomes the largest unsigned value and fails
    // like 7 does for a count of 7.
    return static_cast<unsigned>(table) < static_cast<unsigned>(count);
}

// A new collection filled by fill.
template <class Fill>
TableColumnCollection* fillNew(Fill fill) {
    // The holder owns the first reference while fill runs, so a throw from fill releases the
    // collection together with the columns already added.
    CollectionRef collection(new TableColumnCollection());
    fill(collection.get());
    return collection.release();
}

}  // namespace

ColumnsFactory::ColumnsFactory() {
    // Built in holders first, so that an allocation failure part way frees what was built.
    std::array<CollectionRef, kTables> plain;
    std::array<CollectionRef, kTables> full;
    // Stops at Messages because Summary has no plain form, so plain[Summary] stays null.
    for (int table = Offers; table <= Messages; ++table) {
        plain[table].reset(createColumns(static_cast<ZelTable>(table)));
    }
    for (int table = Offers; table <= Summary; ++table) {
        full[table].reset(createColumnsForTables(static_cast<ZelTable>(table)));
    }
    // Nothing in this loop can throw, so every reference moves from the holders to the members,
    // whose destructor would not run if the constructor failed.
    for (int table = 0; table < kTables; ++table) {
        m_plain[table] = plain[table].release();
        m_full[table] = full[table].release();
    }
}

ColumnsFactory::~ColumnsFactory() {
    for (TableColumnCollection* collection : m_plain) {
        // The plain slot of Summary is null.
        if (collection) {
            collection->release();
        }
    }
    for (TableColumnCollection* collection : m_full) {
        if (collection) {
            collection->release();
        }
    }
}

ColumnsFactory* ColumnsFactory::getInst() {
    // Acquire pairs with the release store below, so a thread that sees the pointer also sees the
    // filled arrays.
    ColumnsFactory* registry = sInst.load(std::memory_order_acquire);
    if (registry) {
        return registry;
    }
    std::lock_guard<std::mutex> lock(sBuildLock);
    // Checked again because another thread may have built the registry while this one waited;
    // relaxed is enough, as the mutex already orders the access.
    registry = sInst.load(std::memory_order_relaxed);
    if (!registry) {
        registry = new ColumnsFactory();
        // Counted after construction, so a build that throws leaves the count and sInst unchanged.
        sBuilds.fetch_add(1, std::memory_order_relaxed);
        // Published only now, complete.
        sInst.store(registry, std::memory_order_release);
    }
    return registry;
}

void ColumnsFactory::destroy() noexcept {
    std::lock_guard<std::mutex> lock(sBuildLock);
    // The pointer is cleared before the delete runs, and deleting null does nothing when no
    // registry exists.
    delete sInst.exchange(nullptr, std::memory_order_acq_rel);
}

int ColumnsFactory::buildCount() noexcept { return sBuilds.load(std::memory_order_relaxed); }

TableColumnCollection* ColumnsFactory::lookup(
    const std::array<TableColumnCollection*, kTables>& forms, ZelTable table) noexcept {
    return inRange(table, kTables) ? forms[table] : nullptr;
}

TableColumnCollection* ColumnsFactory::getColumns(ZelTable table) const noexcept {
    TableColumnCollection* collection = lookup(m_plain, table);
    if (collection) {
        collection->addRef();
    }
    return collection;
}

TableColumnCollection* ColumnsFactory::getColumnsForTable(ZelTable table) const noexcept {
    TableColumnCollection* collection = lookup(m_full, table);
    if (collection) {
        collection->addRef();
    }
    return collection;
}

TableColumnCollection* ColumnsFactory::buildAndLend(ZelTable table) noexcept {
    try {
        // Reached when no registry exists or table is out of range; lookup then gives null for a
        // bad number, even if this call has just built the registry.
        return lookup(getInst()->m_full, table);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

TableColumnCollection* ColumnsFactory::createColumns(ZelTable table) {
    switch (table) {  // any other number, negative ones included, has no plain form
        case Offers: return fillNew(OfferColumnsFactory::create);
        case Accounts: return fillNew(AccountColumnsFactory::create);
        case Orders: return fillNew(OrderColumnsFactory::create);
        case Trades: return fillNew(TradeColumnsFactory::create);
        case ClosedTrades: return fillNew(ClosedTradeColumnsFactory::create);
        case Messages: return fillNew(MessageColumnsFactory::create);
        default: return nullptr;
    }
}

TableColumnCollection* ColumnsFactory::createColumnsForTables(ZelTable table) {
    switch (table) {
        case Offers: return fillNew(OfferColumnsFactory::createColumnsForTables);
        case Accounts: return fillNew(AccountColumnsFactory::createColumnsForTables);
        case Orders: return fillNew(OrderColumnsFactory::createColumnsForTables);
        case Trades: return fillNew(TradeColumnsFactory::createColumnsForTables);
        case ClosedTrades: return fillNew(ClosedTradeColumnsFactory::createColumnsForTables);
        case Messages: return fillNew(MessageColumnsFactory::createColumnsForTables);
        case Summary: return fillNew(SummariesColumnsFactory::createColumnsForTables);
        default: return nullptr;
    }
}
