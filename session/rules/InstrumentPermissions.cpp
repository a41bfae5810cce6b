/*
 * Answers permission questions per offer from a map of set pointers, asking the instruments table
 * on a miss and remembering what it finds. The status query goes through the set lookup, and
 * registering or unregistering changes the same map under the same lock.
 */
#include "session/rules/InstrumentPermissions.h"

#include <string>

#include "tables/InstrumentsTable.h"

InstrumentPermissions::InstrumentPermissions(InstrumentsTable* instruments)
    : m_instruments(RefPtr<InstrumentsTable>::adopt(instruments)) {}

InstrumentPermissions::~InstrumentPermissions() = default;

const IPermissionSet* InstrumentPermissions::getPermissions(int offer) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const auto cached = m_sets.find(offer);
        if (cached != m_sets.end()) {
            return cached->second;
        }
    }
    if (!m_instruments) {
        return nullptr;
    }
    // Asked outside the lock: the table builds the set once, whoever asks first.
    const IPermissionSet* set = m_instruments->findPermissionSet(std::to_string(offer).c_str());
    if (set != nullptr) {
        std::lock_guard<std::mutex> lock(m_lock);
        // Another thread may have stored a set for offer in between; emplace then leaves that
        // entry as it is.
        m_sets.emplace(offer, set);
    }
    return set;
}

IPermissionSet::FXPermissionStatus InstrumentPermissions::getPermissionStatus(int offer,
                                                                              int code) {
    const IPermissionSet* set = getPermissions(offer);
    return set ? set->getPermissionStatus(code) : IPermissionSet::NotSet;
}

void InstrumentPermissions::registerPermissions(int offer, const IPermissionSet* set) {
    std::lock_guard<std::mutex> lock(m_lock);
    // Unlike the emplace in getPermissions, this replaces a set already cached for offer.
    m_sets[offer] = set;
}

void InstrumentPermissions::unregisterPermissions(int offer) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_sets.erase(offer);
}
