/*
 * Switches the seven live tables on and off with the mode, hands out counted references to them,
 * and feeds server updates and newly arrived instruments into them. Both kinds of event enter
 * through the updates listener, which passes them to the manager, and the rows are then written
 * inside a WriteSection. Calculations work on a published set that is replaced as a whole, never
 * edited in place. The tables lock is held only to copy or swap pointers, while building,
 * subscribing and detaching run outside it.
 */
#include "tables/TablesManager.h"

#include "cppevents/Threading.h"
#include "tables/TablesUpdatesApplier.h"
#include "tables/UpdateOrigin.h"
#include "tables/calc/CalcRules.h"
#include "velqor2/ReaderFactory.h"
#include "velqor2/Readers.h"
#include "velqor2/Response.h"


TablesManager::TablesManager()
    : m_instruments(RefPtr<InstrumentsTable>::adopt(new InstrumentsTable())),
      m_accountsProperties(RefPtr<AccountsPropertiesTable>::adopt(new AccountsPropertiesTable())) {
    Cpp::Threading::constructThreadData();
}

TablesManager::~TablesManager() {
    // Has to precede clearing the link: dropTables() reaches the session through it to unsubscribe
    // the listener, and would skip that step if the link were already empty.
    setTableManagerMode(NoTables);
    // Nothing may use a session through this manager any more.
    m_session.reset(nullptr);
}

IZelTable* TablesManager::getTable(ZelTable table) {
    switch (table) {
        case Offers: return getOffers();
        case Accounts: return getAccounts();
        case Orders: return getOrders();
        case Trades: return getTrades();
        case ClosedTrades: return getClosedTrades();
        case Messages: return getMessages();
        case Summary: return getSummary();
    }
    return nullptr;
}

IZelTable* TablesManager::getDetailedTable(ZelTable, const char*) { return nullptr; }

template <class Table>
Table* TablesManager::share(RefPtr<Table> Tables::*table) const {
    // The reference is added under the lock, so dropTables() cannot let the table go between
    // reading the pointer and counting the caller in.
    std::lock_guard<std::mutex> lock(m_tablesLock);
    return (m_tables.*table).share();
}

OffersTable* TablesManager::getOffers() const { return share(&Tables::offers); }
AccountsTable* TablesManager::getAccounts() const { return share(&Tables::accounts); }
OrdersTable* TablesManager::getOrders() const { return share(&Tables::orders); }
TradesTable* TablesManager::getTrades() const { return share(&Tables::trades); }
ClosedTradesTable* TablesManager::getClosedTrades() const { return share(&Tables::closedTrades); }
MessagesTable* TablesManager::getMessages() const { return share(&Tables::messages); }
SummaryTable* TablesManager::getSummary() const { return share(&Tables::summary); }

// Needs no lock, as the pointer is const and set once in the constructor.
InstrumentsTable* TablesManager::getInstruments() const { return m_instruments.share(); }

AccountsPropertiesTable* TablesManager::getAccountsProperties() const {
    return m_accountsProperties.share();
}

bool TablesManager::findOfferID(const char* symbol, std::string& offerID) const {
    if (symbol == nullptr) {
        return false;
    }
    // adopt() takes over the reference that getInstruments() added, so every return path below
    // releases it.
    const RefPtr<InstrumentsTable> instruments = RefPtr<InstrumentsTable>::adopt(getInstruments());
    if (!instruments) {
        return false;
    }
    const InstrumentsTable::InstrumentPtr instrument = instruments->findByInstrument(symbol);
    if (!instrument) {
        return false;
    }
    offerID = instrument->OfferID;
    return true;
}

ZelTableManagerMode TablesManager::getTableManagerMode() const noexcept {
    return static_cast<ZelTableManagerMode>(m_mode.load(std::memory_order_acquire));
}

void TablesManager::setTableManagerMode(ZelTableManagerMode mode) {
    // Held through the creating or dropping below, so two switches at once cannot both find no
    // tables and both create them.
    std::lock_guard<std::mutex> serial(m_modeLock);
    // Stored before the tables follow, so another thread may read TablesOnly here while
    // getOffers() still returns null.
    m_mode.store(mode, std::memory_order_release);
    bool hasTables = false;
    {
        std::lock_guard<std::mutex> lock(m_tablesLock);
        // The listener stands for the whole set, because it is filled in and cleared under the
        // same lock as the tables. The lock ends with this block since createTables() and
        // dropTables() take it again.
        hasTables = static_cast<bool>(m_updatesListener);
    }
    // Going from TablesOnly (1) to TablesAndReaders (2) with tables present matches neither
    // branch, so the same tables stay and only the stored mode changes.
    if ((mode == TablesOnly || mode == TablesAndReaders) && !hasTables) {
        createTables();
    } else if (mode == NoTables && hasTables) {
        dropTables();
    }
}

void TablesManager::createTables() {
    // Built in a local first: if one of the constructors throws, those already made are released
    // and the manager's members are untouched.
    Tables made;
    made.accounts = RefPtr<AccountsTable>::adopt(new AccountsTable(this));
    made.offers = RefPtr<OffersTable>::adopt(new OffersTable(this));
    made.orders = RefPtr<OrdersTable>::adopt(new OrdersTable(this));
    made.trades = RefPtr<TradesTable>::adopt(new TradesTable(this));
    made.closedTrades = RefPtr<ClosedTradesTable>::adopt(new ClosedTradesTable(this));
    made.messages = RefPtr<MessagesTable>::adopt(new MessagesTable(this));
    made.summary = RefPtr<SummaryTable>::adopt(new SummaryTable(this));
    auto listener = RefPtr<TablesUpdatesListener>::adopt(new TablesUpdatesListener(this));
    m_instruments->added.connect(m_instrumentsScope, listener.get(),
                                 &TablesUpdatesListener::onInstrumentAdded,
                                 Cpp::keepCounted(listener.get()));
    {
        std::lock_guard<std::mutex> lock(m_tablesLock);
        m_tables = std::move(made);
        m_updatesListener = listener;
    }
    // Comes before subscribing, so that the first update delivered already finds a calculation set
    // for its write section to install.
    publishCalculationTables();
    // setSession() does not subscribe the listener, so a session has to be linked before this
    // point for its updates to reach the tables.
    if (auto session = m_session.use()) {
        session->subscribeResponseFirst(listener.get());
    }
}

void TablesManager::publishCalculationTables() {
    // A new set each time, because write sections may still be working on the previous one without
    // holding a lock.
    auto set = std::make_shared<velqor2::CalculationTables>();
    set->instruments = m_instruments;
    // Both texts are read before m_tablesLock is taken, so the text lock and the tables lock are
    // never held together.
    set->accountCurrency = getAccountCurrency();
    set->baseUnitSize = getBaseUnitSize();
    set->baseUnit = velqor2::calc::decimalPrefix(set->baseUnitSize.c_str());
    {
        std::lock_guard<std::mutex> lock(m_tablesLock);
        // Setting a text in mode NoTables ends here with no set published; the text itself is
        // kept, and createTables() publishes it later.
        if (!m_updatesListener) {
            m_calculation.reset();
            return;
        }
        set->offers = m_tables.offers;
        set->accounts = m_tables.accounts;
        set->orders = m_tables.orders;
        set->trades = m_tables.trades;
        set->summary = m_tables.summary;
        m_calculation = set;
    }
    // A write section of this thread goes on with the new set (the texts it was published for).
    if (auto* installed = velqor2::ActiveTables::installedFor(set->offers.get())) {
        // m_calculation already has its own share of the set, so it can be moved from here.
        // Sections on other threads go on with the set they started with.
        installed->replace(std::move(set));
    }
}

std::shared_ptr<const velqor2::CalculationTables> TablesManager::calculationTables() const {
    std::lock_guard<std::mutex> lock(m_tablesLock);
    return m_calculation;
}

void TablesManager::dropTables() {
    // Runs only when tables exist, so the listener and each table are used below without null
    // checks.
    Tables dropped;
    RefPtr<TablesUpdatesListener> listener;
    std::shared_ptr<const velqor2::CalculationTables> calculation;
    {
        // Everything is moved out in one step, so from here on the getters return null. The rest
        // must run without this lock: an update in progress takes it in the getters, and
        // listener->detach() waits for that update.
        std::lock_guard<std::mutex> lock(m_tablesLock);
        dropped = std::move(m_tables);
        m_tables = Tables{};
        listener = std::move(m_updatesListener);
        m_updatesListener = RefPtr<TablesUpdatesListener>();
        calculation = std::move(m_calculation);
    }
    // The listener goes first, so that no update reaches a table being let go.
    if (auto session = m_session.use()) {
        session->unsubscribeResponse(listener.get());
    }
    m_instruments->added.disconnectOne(m_instrumentsScope, listener.get(),
                                       &TablesUpdatesListener::onInstrumentAdded);
    // Once this returns, no other thread is still applying an update that came through the
    // listener, so the tables can be taken apart.
    listener->detach();
    listener.reset();
    // The set holds references of its own to five of the tables, so it is let go along with them.
    calculation.reset();
    auto drop = [](auto& table) {
        table->detach();
        // The rows the application may still hold are no longer the calculations' business:
        // unbound from them and unlinked from their instruments.
        table->receiver().calculator.unwireAll();
        table.reset();
    };
    drop(dropped.accounts);
    drop(dropped.offers);
    drop(dropped.orders);
    drop(dropped.trades);
    drop(dropped.closedTrades);
    drop(dropped.messages);
    drop(dropped.summary);
}

void TablesManager::setSession(ITablesSession* session) noexcept { m_session.reset(session); }

void TablesManager::setText(std::string& text, const char* value) {
    std::lock_guard<std::mutex> lock(m_textLock);
    text = value ? value : "";
}

std::string TablesManager::getText(const std::string& text) const {
    std::lock_guard<std::mutex> lock(m_textLock);
    return text;
}

void TablesManager::setAccountCurrency(const char* currency) {
    setText(m_accountCurrency, currency);
    // Follows the store because publishing reads the text back through getText(), which takes the
    // text lock that setText() has just released.
    publishCalculationTables();
}
std::string TablesManager::getAccountCurrency() const { return getText(m_accountCurrency); }
void TablesManager::setBaseUnitSize(const char* size) {
    setText(m_baseUnitSize, size);
    publishCalculationTables();
}
std::string TablesManager::getBaseUnitSize() const { return getText(m_baseUnitSize); }

// The session is used only for the two short calls, not while the rows are applied (and their
// listeners run): clearing the session's link waits for the calls in progress.
void TablesManager::ProcessTablesUpdates(IZelResponse* response) {
    RefPtr<IZelResponseReaderFactory> factory;
    if (auto session = m_session.use()) {
        // The factory is held by its own reference, so it stays usable after the session's Use
        // ends with this block.
        factory = RefPtr<IZelResponseReaderFactory>::adopt(session->getResponseReaderFactory());
    }
    if (!factory) {
        return;  // not connected: no update is applied
    }
    const RefPtr<IZelTablesUpdatesReader> reader =
        RefPtr<IZelTablesUpdatesReader>::adopt(factory->createTablesUpdatesReader(response));
    if (!reader) {
        return;
    }
    // A message without a time stamp leaves the server time as it was.
    if (const double serverTime = reader->getServerTime(); serverTime != 0) {
        // The link is asked again, since the session may have been cleared while the reader was
        // being made.
        if (auto session = m_session.use()) {
            session->setServerTime(serverTime);
        }
    }
    // The price-feed session's server may change prices, not the trading tables.
    const auto* received = dynamic_cast<const IUpdateOrigin*>(response);
    // A response that does not implement IUpdateOrigin gives null and is applied in full, like one
    // from the trade session.
    const bool pricesOnly = received != nullptr && received->isFromPriceFeed();
    // Entered only after the reader exists, so other writers are not held up by that work. The
    // server time above is set even if this section gives up.
    const WriteSection section(*this, WriteSection::WhileSessionOpen);
    if (!section) {
        return;
    }
    TablesUpdatesApplier::apply(*this, reader.get(), pricesOnly);
}

bool TablesManager::isSessionClosing() const noexcept {
    const auto session = m_session.use();
    // The Use keeps the session from being cleared during the question. No session counts as
    // closing, so a waiting writer does not wait on.
    return !session || session->isClosing();
}

TablesManager::WriteSection::WriteSection(TablesManager& manager, Wait wait) : m_manager(manager) {
    if (wait == UntilFree) {
        manager.m_writer.lock();
        m_entered = true;
    } else {
        m_entered = manager.m_writer.lockUnless([&manager] { return manager.isSessionClosing(); });
    }
    if (m_entered) {
        std::shared_ptr<const velqor2::CalculationTables> set = manager.calculationTables();
        // In a nested section the outer one has already installed a set on this thread, so
        // m_tables stays empty here and the inner destructor leaves the outer set in place.
        if (set && velqor2::ActiveTables::installedFor(set->offers.get()) == nullptr) {
            m_tables.emplace(std::move(set));
        }
    }
}

TablesManager::WriteSection::~WriteSection() {
    // Reset by hand because members are destroyed after the destructor's body, which would be
    // after the unlock; the installed set has to end while this thread is still the writer.
    m_tables.reset();
    if (m_entered) {
        m_manager.m_writer.unlock();
    }
}

void TablesManager::onInstrumentAdded(const char* offerID) {
    try {
        const WriteSection section(*this, WriteSection::WhileSessionOpen);
        if (!section) {
            return;
        }
        // Null while there are no tables, including the moment in createTables() when the listener
        // is connected but the tables are not yet in place; there are then no rows to wire.
        if (const RefPtr<TradesTable> trades = RefPtr<TradesTable>::adopt(getTrades())) {
            trades->receiver().calculator.onInstrumentAdded(offerID);
        }
        if (const RefPtr<OrdersTable> orders = RefPtr<OrdersTable>::adopt(getOrders())) {
            orders->receiver().calculator.onInstrumentAdded(offerID);
        }
        // Only the rows just wired are connected to a new instrument.
        m_instruments->fireChanged(offerID);
    } catch (...) {
        // A row listener threw, or memory ran out: the instrument is filed all the same, and
        // nothing may go back into the code that files it.
    }
}

void TablesManager::TablesUpdatesListener::onInstrumentAdded(const char* offerID) {
    // Empty after detach(), so a late event does nothing.
    if (auto manager = m_manager.use()) {
        manager->onInstrumentAdded(offerID);
    }
}

void TablesManager::TablesUpdatesListener::onTablesUpdates(IZelResponse* response) {
    // The Use lasts for the whole update, which is what makes detach() on another thread wait
    // until the rows are written.
    if (auto manager = m_manager.use()) {
        manager->ProcessTablesUpdates(response);
    }
}
