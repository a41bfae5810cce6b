#pragma once

#include <memory>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "tables/AccountProperties.h"
#include "velqor2/AddRef.h"

// The margin requirements of one login: AccountProperties records by leverage profile id, then by
// offer id (both compared as exact texts), so that the trading settings find the margins of an
// account (its LevarageProfileID) for an instrument (its offer id). Filled from margin-requirements
// replies; a record for the same two ids replaces the one before; nothing is removed.
//
// Records are shared: find hands out a shared pointer to an immutable record, which stays valid
// for the reader however the table changes.
//
// Ownership: counted, starting at 1 (the table manager's).
//
// Threads: any thread; add takes the table's lock exclusively, find shared.
class AccountsPropertiesTable final : public CThreadSafeAddRefImpl {
public:
    using RecordPtr = std::shared_ptr<const AccountProperties>;

    AccountsPropertiesTable();
    ~AccountsPropertiesTable() override;

    // Takes ownership of record and files it under its LevarageProfileID and OfferID, replacing
    // a record filed there before. Null does nothing.
    void add(std::unique_ptr<AccountProperties> record);
    // The record of the two ids; null when there is none (or either id is null). Adds nothing.
    RecordPtr find(const char* levarageProfileID, const char* offerID) const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept {
            return std::hash<std::string_view>{}(text);
        }
    };
    template <class Value>
    using ByText = std::unordered_map<std::string, Value, TextHash, std::equal_to<>>;

    mutable std::shared_mutex m_lock;
    ByText<ByText<RecordPtr>> m_profiles;
};
