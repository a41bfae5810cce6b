/*
 * Keeps margin records in a two-level map, where add swaps a pointer into its slot and find copies
 * one out.
 */
#include "tables/AccountsPropertiesTable.h"

#include <mutex>

AccountsPropertiesTable::AccountsPropertiesTable() = default;

AccountsPropertiesTable::~AccountsPropertiesTable() = default;

void AccountsPropertiesTable::add(std::unique_ptr<AccountProperties> record) {
    if (!record) {
        return;
    }
    RecordPtr shared(std::move(record));
    RecordPtr previous;  // let go outside the lock
    std::unique_lock<std::shared_mutex> lock(m_lock);
    // Indexing creates a missing profile or offer entry, so for a new pair the slot starts null
    // and previous stays null.
    RecordPtr& slot = m_profiles[shared->LevarageProfileID][shared->OfferID];
    previous = std::move(slot);
    slot = std::move(shared);
    lock.unlock();
}

AccountsPropertiesTable::RecordPtr AccountsPropertiesTable::find(const char* levarageProfileID,
                                                                 const char* offerID) const {
    if (levarageProfileID == nullptr || offerID == nullptr) {
        return nullptr;
    }
    std::shared_lock<std::shared_mutex> lock(m_lock);
    // Looked up with find, since indexing would insert under a lock that is only shared.
    const auto profile = m_profiles.find(std::string_view(levarageProfileID));
    if (profile == m_profiles.end()) {
        return nullptr;
    }
    const auto offer = profile->second.find(std::string_view(offerID));
    // The pointer is copied while the lock is held, so a later add cannot free the reader's
    // record.
    return offer == profile->second.end() ? nullptr : offer->second;
}
