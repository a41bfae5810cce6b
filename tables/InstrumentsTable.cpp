#include "tables/InstrumentsTable.h"

InstrumentsTable::InstrumentPtr InstrumentsTable::InstrumentData::instrument() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_instrument;
}

void InstrumentsTable::InstrumentData::replace(InstrumentPtr instrument) noexcept {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_instrument.swap(instrument);
        m_units.store(unitsOf(*m_instrument), std::memory_order_release);
        // The set's market status follows the record (its codes stay as first read).
        if (m_permissions) {
            m_permissions->setTradingStatus(
                PermissionSet::marketStatusOf(m_instrument->TradingStatus.c_str()));
        }
    }
    // The previous record goes here, outside the lock, unless a reader still holds it.
}

PermissionSet* InstrumentsTable::InstrumentData::permissionSet() {
    try {
        std::call_once(m_built, [this] {
            auto set = std::make_unique<PermissionSet>();
            set->readPermissions(instrument()->Permissions.c_str());  // the result is not used
            // The status of the record in place when the set is published, under the lock that
            // replace takes: a record replaced meanwhile sets the status of the published set.
            std::lock_guard<std::mutex> lock(m_lock);
            set->setTradingStatus(PermissionSet::marketStatusOf(m_instrument->TradingStatus.c_str()));
            m_permissions = std::move(set);
        });
    } catch (const std::bad_alloc&) {
        return nullptr;  // not built; the next call tries again
    }
    return m_permissions.get();
}

InstrumentsTable::InstrumentsTable() = default;

InstrumentsTable::~InstrumentsTable() = default;

void InstrumentsTable::add(std::unique_ptr<Instrument> instrument) {
    if (!instrument) {
        return;
    }
    InstrumentPtr record(std::move(instrument));
    const char* offerID = record->OfferID.c_str();
    if (InstrumentData* known = entryOf(offerID)) {
        known->replace(std::move(record));
        return;
    }
    auto fresh = std::make_unique<InstrumentData>(record);
    if (!m_instruments.insert(offerID, fresh.get())) {
        // Another thread filed the same offer id meanwhile: replace in its entry.
        if (InstrumentData* known = entryOf(offerID)) {
            known->replace(std::move(record));
        }
        return;
    }
    fresh.release();  // the map owns the entry now
    m_symbols.insert(record->Symbol.c_str(), const_cast<char*>(offerID));
    added.fire(offerID);  // the record is held here, so the text stays valid for the handlers
}

InstrumentsTable::InstrumentData* InstrumentsTable::entryOf(const char* offerID) {
    InstrumentData* entry = nullptr;
    return m_instruments.find(offerID, entry) ? entry : nullptr;
}

InstrumentsTable::InstrumentData* InstrumentsTable::entryOfSymbol(const char* symbol) {
    char* offerID = nullptr;
    if (!m_symbols.find(symbol, offerID)) {
        return nullptr;
    }
    // The text stays valid: a symbol's offer id is never replaced or removed.
    return entryOf(offerID);
}

InstrumentsTable::InstrumentPtr InstrumentsTable::find(const char* offerID) {
    InstrumentData* entry = entryOf(offerID);
    return entry ? entry->instrument() : nullptr;
}

InstrumentsTable::InstrumentPtr InstrumentsTable::findByInstrument(const char* symbol) {
    InstrumentData* entry = entryOfSymbol(symbol);
    return entry ? entry->instrument() : nullptr;
}

PermissionSet* InstrumentsTable::findPermissionSet(const char* offerID) {
    InstrumentData* entry = entryOf(offerID);
    return entry ? entry->permissionSet() : nullptr;
}

Cpp::EventRef<> InstrumentsTable::getEventRefChanged(const char* offerID) {
    InstrumentData* entry = entryOf(offerID);
    return entry ? Cpp::EventRef<>(entry->changed) : Cpp::EventRef<>();
}

Cpp::EventRef<> InstrumentsTable::getEventRefChangedByInstrument(const char* symbol) {
    InstrumentData* entry = entryOfSymbol(symbol);
    return entry ? Cpp::EventRef<>(entry->changed) : Cpp::EventRef<>();
}

void InstrumentsTable::fireChanged(const char* offerID) {
    if (InstrumentData* entry = entryOf(offerID)) {
        entry->fireChanged();
    }
}

void InstrumentsTable::fireChangedByInstrument(const char* symbol) {
    if (InstrumentData* entry = entryOfSymbol(symbol)) {
        entry->fireChanged();
    }
}

std::size_t InstrumentsTable::dependentCount(const char* offerID) {
    InstrumentData* entry = entryOf(offerID);
    return entry ? entry->dependents.size() : 0;
}

unsigned int InstrumentsTable::size() { return m_instruments.size(); }
