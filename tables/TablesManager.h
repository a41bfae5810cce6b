#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "session/base/RefPtr.h"
#include "tables/AccountsPropertiesTable.h"
#include "tables/ClearableLink.h"
#include "tables/InstrumentsTable.h"
#include "tables/TGenericTables.h"
#include "tables/TablesSession.h"
#include "tables/WriterLock.h"
#include "velqor2/Listeners.h"
#include "velqor2/Tables.h"

// Owner of the live trading tables of one login (the public IZelTableManager): the seven tables,
// created and dropped by the table-manager mode, and the instruments and account-properties
// tables, which always exist. It also keeps the link to its session and two texts of the system
// properties that the offer calculations read (the account currency and the base unit size).
//
// Modes: NoTables (0) keeps no tables; TablesOnly (1) and TablesAndReaders (2) keep the seven,
// created once on the first switch to either, together with the updates listener, which is put
// in front of the session's response listeners and applies every server update to the tables.
// Switching back to NoTables unsubscribes that listener, detaches the tables and lets them go;
// tables the application still holds live on, detached.
//
// Session: held without a reference through a link the session clears (setSession(nullptr))
// when it closes and when it is destroyed; nothing here uses the session after that.
//
// Ownership: counted, starting at 1 (the trade desk's). Getters that return a table add a
// reference for the caller.
//
// Threads: every operation may be called from any thread; mode changes are serialized and are
// expected while no updates are delivered (at login, while disconnected, at destruction).
//
// One writer at a time. Everything that changes the rows of the seven tables or their calculated
// values runs inside a WriteSection of the manager: a server update pushed by either session (the
// trade session and the price-feed session deliver on threads of their own), the reading of a
// refresh reply into a table, the desk's initial fill, and the wiring and recalculation of the
// rows that were waiting for an instrument when it arrives. Sections of one manager exclude each
// other, so that the calculations, which update running sums in place (an account's GrossPL, a
// summary row's profit), never interleave; readers take no lock and see the rows as the map lets
// them (see TGenericTables). A section is entered once per update, per refresh reply and per
// initial fill, never per row: inside it the calculations run without locking, and what one
// update works out may be kept for the section's span and applied when it ends.
//
// Listeners inside a section. Row and status listeners are called from inside the section, on its
// thread, and may call back:
// - reading any table works (reads take no lock);
// - refresh() sends its requests at once; each reply is read into its table on the thread that
//   delivers it, once this section has ended;
// - logout() works: it reports Disconnecting before it waits for the sessions' deliveries, and an
//   update of the other session that waits for this section gives up once the session is
//   closing, so that its delivery ends (its update is not applied, as it would not be a moment
//   later);
// - a listener must not wait for another thread that itself enters a section of this manager
//   (for example one that reads a reply into a table), as that thread waits for it in turn.
class TablesManager final : public TThreadSafeAddRefImpl<IZelTableManager> {
public:
    class TablesUpdatesListener;
    class WriteSection;

    // Mode NoTables, no session, empty texts; the instruments and account-properties tables are
    // created here. Gives the constructing thread the signal/slot kit's per-thread data.
    TablesManager();
    // Switches to NoTables (see setTableManagerMode), then lets the two other tables go.
    ~TablesManager() override;

    // --- IZelTableManager

    // The table of that number (Offers to Summary) with a reference added; null for any other
    // number and while the mode keeps no tables.
    IZelTable* getTable(ZelTable table) override;
    // Detailed tables are not offered: always null.
    IZelTable* getDetailedTable(ZelTable table, const char* id) override;

    // --- internal

    // Each table with a reference added, or null while the mode keeps no tables.
    OffersTable* getOffers() const;
    AccountsTable* getAccounts() const;
    OrdersTable* getOrders() const;
    TradesTable* getTrades() const;
    ClosedTradesTable* getClosedTrades() const;
    MessagesTable* getMessages() const;
    SummaryTable* getSummary() const;
    // With a reference added; the same objects in every mode.
    InstrumentsTable* getInstruments() const;
    AccountsPropertiesTable* getAccountsProperties() const;
    // Looks symbol up in the instruments table: true with offerID := the instrument's OfferID
    // when found; false, offerID unchanged, when not or when symbol is null.
    bool findOfferID(const char* symbol, std::string& offerID) const;

    ZelTableManagerMode getTableManagerMode() const noexcept;
    // Stores mode, whatever its value. TablesOnly or TablesAndReaders without tables: creates
    // the seven (accounts, offers, orders, trades, closed trades, messages, summary) and the
    // updates listener, subscribed first on the session. NoTables with tables: unsubscribes and
    // lets go the listener, then detaches and lets go each table in the same order. Anything
    // else changes nothing more. std::bad_alloc while creating leaves the mode without tables.
    void setTableManagerMode(ZelTableManagerMode mode);

    // Links the manager to its session (no reference held), or clears the link (null), waiting
    // for calls in progress on other threads; see ITablesSession for what the session commits to.
    void setSession(ITablesSession* session) noexcept;
    // The session while the Use lives; empty while there is none.
    velqor2::ClearableLink<ITablesSession>::Use useSession() const noexcept {
        return m_session.use();
    }

    // The system properties "BASE_CRNCY" and "BASE_UNIT_SIZE"; a null text stores the empty text.
    // Getters return copies: the texts may be set again while others read them.
    void setAccountCurrency(const char* currency);
    std::string getAccountCurrency() const;
    void setBaseUnitSize(const char* size);
    std::string getBaseUnitSize() const;

    // Applies one server update to the tables, in one write section; called by the updates
    // listener on the thread that delivers the update, before any other response listener sees
    // it. An update of the price-feed session changes the offers only (TablesUpdatesApplier). An
    // update that would wait for the tables while the session is closing is not applied.
    void ProcessTablesUpdates(IZelResponse* response);

    // Whether a waiting writer should give up: the manager has no session, or its session is
    // closing.
    bool isSessionClosing() const noexcept;

    // What the calculated fields of the tables work on (see velqor2::CalculationTables), as
    // published when the tables were created or one of the two texts last changed; null while the
    // mode keeps no tables.
    std::shared_ptr<const velqor2::CalculationTables> calculationTables() const;

private:
    struct Tables {
        RefPtr<AccountsTable> accounts;
        RefPtr<OffersTable> offers;
        RefPtr<OrdersTable> orders;
        RefPtr<TradesTable> trades;
        RefPtr<ClosedTradesTable> closedTrades;
        RefPtr<MessagesTable> messages;
        RefPtr<SummaryTable> summary;
    };

    template <class Table>
    Table* share(RefPtr<Table> Tables::*table) const;
    void createTables();
    void dropTables();
    // Publishes a new calculation set from the tables and texts of now (none without tables), and
    // hands it to a write section of the calling thread. m_tablesLock not held.
    void publishCalculationTables();
    // An instrument new to the instruments table: in one write section, the trades and orders on
    // it that came before it are wired to it, and its changed event fires so that they are
    // calculated.
    void onInstrumentAdded(const char* offerID);
    void setText(std::string& text, const char* value);
    std::string getText(const std::string& text) const;

    const RefPtr<InstrumentsTable> m_instruments;
    const RefPtr<AccountsPropertiesTable> m_accountsProperties;
    mutable std::mutex m_tablesLock;  // guards m_tables, m_updatesListener and m_calculation
    Tables m_tables;
    RefPtr<TablesUpdatesListener> m_updatesListener;
    std::shared_ptr<const velqor2::CalculationTables> m_calculation;
    // The updates listener's connection to the instruments table's added event.
    Cpp::ConnectionScope m_instrumentsScope;
    std::mutex m_modeLock;  // serializes mode changes
    velqor2::WriterLock m_writer;  // the lock of the write sections
    std::atomic<int> m_mode{NoTables};
    velqor2::ClearableLink<ITablesSession> m_session;
    mutable std::mutex m_textLock;
    std::string m_accountCurrency;
    std::string m_baseUnitSize;
};

// The one writer of a manager's tables for as long as it lives (see "One writer at a time" above).
// Scoped, on one thread; sections nest on their thread at no cost. The caller keeps the manager
// alive for the section's span. While it lives, the manager's calculation set is installed on the
// thread (velqor2::ActiveTables::Installed), so that the calculations of its writes find their
// tables without asking the manager.
class TablesManager::WriteSection {
public:
    // How a section waits while another thread's section runs.
    enum Wait {
        // For as long as it takes: the desk's initial fill, made before the tables are live.
        UntilFree,
        // Until the session starts closing (or the manager has none): what the messaging
        // library's threads deliver (updates, refresh replies, instruments), which the closing
        // session waits to see end.
        WhileSessionOpen,
    };

    explicit WriteSection(TablesManager& manager, Wait wait = UntilFree);
    ~WriteSection();
    WriteSection(const WriteSection&) = delete;
    WriteSection& operator=(const WriteSection&) = delete;

    // Whether the section was entered; a section that gave up must write nothing.
    explicit operator bool() const noexcept { return m_entered; }

private:
    TablesManager& m_manager;
    bool m_entered = false;
    std::optional<velqor2::ActiveTables::Installed> m_tables;
};

// Receives every reply and server update first among the session's response listeners while the
// manager keeps tables, and hands the server updates to the manager; connected to the instruments
// table's added event meanwhile, it hands the manager the instruments new to it too. Holds the
// manager without a reference through a link the manager clears before it lets the listener go.
class TablesManager::TablesUpdatesListener final
    : public TThreadSafeAddRefImpl<IZelResponseListener> {
public:
    explicit TablesUpdatesListener(TablesManager* manager) noexcept : m_manager(manager) {}

    void onRequestCompleted(const char*, IZelResponse*) override {}
    void onRequestFailed(const char*, const char*) override {}
    void onTablesUpdates(IZelResponse* response) override;
    void onInstrumentAdded(const char* offerID);

    // Lets the manager go; waits until no other thread still hands it an update.
    void detach() noexcept { m_manager.reset(nullptr); }

private:
    velqor2::ClearableLink<TablesManager> m_manager;
};
