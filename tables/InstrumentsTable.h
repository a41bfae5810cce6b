#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

#include "cppevents/Event.h"
#include "map/hash_map.h"
#include "tables/Instrument.h"
#include "tables/InstrumentDependents.h"
#include "tables/PermissionSet.h"
#include "velqor2/AddRef.h"

// The instruments of one login: one Instrument record per offer id, found by offer id or by
// symbol, each with its permission set (built on first use), the rows of the live tables its
// changes recalculate (the orders and open trades on it) and a change event for anyone else.
// Filled at login from the instruments reply and changed by instrument updates; entries are never
// removed, so an entry found once stays valid while the table lives.
//
// Records are shared: find hands out a shared pointer to an immutable record, so a record stays
// whole and alive for a reader (on any thread) while add replaces it. A permission set is built
// once per entry even when several threads ask for it first at the same time, and lives as long
// as the table; its codes are those of the record it was built from, its market status that of
// the entry's current record.
//
// Ownership: counted, starting at 1 (the table manager's); every holder (factories, parsers,
// permissions, trading settings) keeps a reference.
//
// Threads: any thread. Lookups take no map lock; an entry's record is swapped under a small lock
// of its own. The dependent rows are linked, unlinked and recalculated only by the writer of the
// table manager's tables (tables/TablesManager.h), and so are the changes fired.
class InstrumentsTable final : public CThreadSafeAddRefImpl {
public:
    using InstrumentPtr = std::shared_ptr<const Instrument>;

    // One entry: the current record, the permission set, the dependent rows, the change event.
    class InstrumentData {
    public:
        explicit InstrumentData(InstrumentPtr instrument) noexcept
            : m_instrument(std::move(instrument)), m_units(unitsOf(*m_instrument)) {}

        InstrumentPtr instrument() const;
        // The InstrumentType and BaseUnitSize of the current record, read together without a
        // lock (what the calculations of every price tick need of it).
        struct Units {
            int32_t type;
            int32_t baseUnitSize;
        };
        Units units() const noexcept {
            const uint64_t both = m_units.load(std::memory_order_acquire);
            return Units{static_cast<int32_t>(static_cast<uint32_t>(both)),
                         static_cast<int32_t>(static_cast<uint32_t>(both >> 32))};
        }
        // Takes instrument as the entry's record; a permission set built before takes its
        // market status.
        void replace(InstrumentPtr instrument) noexcept;
        // Built from the record of the first call, once; null only without memory.
        PermissionSet* permissionSet();

        // The instrument's dependent offer values changed: recalculates the dependent rows, then
        // fires changed.
        void fireChanged() {
            dependents.recalculate();
            changed.fire();
        }

        // The rows of the live tables recalculated when the instrument changes (its orders and
        // open trades), in the order they were linked.
        velqor2::InstrumentDependents dependents;
        // Fired when the instrument's dependent offer values change, after the dependent rows
        // are recalculated.
        Cpp::Event<> changed;

    private:
        static uint64_t unitsOf(const Instrument& instrument) noexcept {
            return static_cast<uint32_t>(instrument.InstrumentType) |
                   static_cast<uint64_t>(static_cast<uint32_t>(instrument.BaseUnitSize)) << 32;
        }

        mutable std::mutex m_lock;  // guards m_instrument, and the publication of m_permissions
        InstrumentPtr m_instrument;
        std::atomic<uint64_t> m_units;  // unitsOf the current record
        std::once_flag m_built;
        std::unique_ptr<PermissionSet> m_permissions;
    };

    InstrumentsTable();
    ~InstrumentsTable() override;

    // Takes ownership of instrument and files it under its OfferID. A known offer id keeps its
    // entry (permission set, change event and its connections) and gets the new record; the
    // symbol map is left as it is. A new offer id gets a new entry, and its Symbol is mapped to
    // it unless that symbol already names another offer, and then added fires. Null does nothing.
    // std::bad_alloc leaves the table without the record.
    void add(std::unique_ptr<Instrument> instrument);

    // The record of offerID; null when unknown (or null).
    InstrumentPtr find(const char* offerID);
    // The record of the offer the symbol was first filed with; null when unknown.
    InstrumentPtr findByInstrument(const char* symbol);
    // The permission set of offerID, built on first use from the record of that moment; null for
    // an unknown offer id. Owned by the entry, valid while the table lives.
    PermissionSet* findPermissionSet(const char* offerID);

    // The entry of offerID (of the offer the symbol was first filed with); null when unknown. No
    // reference: valid while the table lives.
    InstrumentData* entryOf(const char* offerID);
    InstrumentData* entryOfSymbol(const char* symbol);

    // The number of rows offerID's instrument recalculates when it changes (0 when unknown).
    std::size_t dependentCount(const char* offerID);

    // The change event of offerID's instrument, or a null reference (on which connecting does
    // nothing) for an unknown id. Valid while the table lives.
    Cpp::EventRef<> getEventRefChanged(const char* offerID);
    Cpp::EventRef<> getEventRefChangedByInstrument(const char* symbol);
    // That instrument changed (InstrumentData::fireChanged); an unknown id or symbol does nothing.
    void fireChanged(const char* offerID);
    void fireChangedByInstrument(const char* symbol);

    // The number of instruments.
    unsigned int size();

    // Fired by add, on its thread, with the offer id of an instrument new to the table (not for
    // a record that replaces a known one), once it can be found; no lock of the table is held.
    // The table manager connects to it, so that rows that came before their instrument are
    // wired to it when it arrives.
    Cpp::Event<const char*> added;

private:
    struct Instrument_traits : rl::plain_traits<InstrumentData*> {
        static void destroy(InstrumentData* entry) noexcept { delete entry; }
    };
    // Symbol to offer id: the map keeps its own copy of each offer id text.
    struct InternalMap_traits : rl::plain_traits<char*> {
        static constexpr bool copies_values = true;
        static char* store(char* text) {
            const std::size_t length = std::strlen(text);
            char* copy = static_cast<char*>(std::malloc(length + 1));
            if (copy == nullptr) {
                throw std::bad_alloc();
            }
            std::memcpy(copy, text, length + 1);
            return copy;
        }
        static void unstore(char* copy) noexcept { std::free(copy); }
        static constexpr bool drops_values = true;
        static void drop(char* copy) noexcept { std::free(copy); }
        static void destroy(char* copy) noexcept { std::free(copy); }
    };

    rl::concurrent_hash_map<const char*, InstrumentData*, Instrument_traits> m_instruments;
    rl::concurrent_hash_map<const char*, char*, InternalMap_traits> m_symbols;
};
