#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velqor2::calc {

// Rows of a live table grouped by one of their texts (an order's RequestID or TradeID), so that a
// calculation finds the rows linked to a key without walking the table. In each group the rows
// are in the order they were added; a row whose text is empty is in no group (an empty key links
// nothing). Rows are held without a reference: the table removes each row before it lets it go.
//
// Threads: used by the writer of the table only.
template <class Row>
class RowsByText {
public:
    void add(std::string_view key, Row* row) {
        if (!key.empty()) {
            auto found = m_groups.find(key);
            if (found == m_groups.end()) {
                found = m_groups.emplace(std::string(key), std::vector<Row*>()).first;
            }
            found->second.push_back(row);
        }
    }
    void remove(std::string_view key, const Row* row) noexcept {
        const auto found = m_groups.find(key);
        if (found == m_groups.end()) {
            return;
        }
        std::vector<Row*>& rows = found->second;
        const auto at = std::find(rows.begin(), rows.end(), row);
        if (at != rows.end()) {
            rows.erase(at);
        }
        if (rows.empty()) {
            m_groups.erase(found);
        }
    }
    // row takes the place of old: in old's place when both have the same key, else old leaves
    // its group and row joins its own.
    void replace(std::string_view oldKey, const Row* old, std::string_view key, Row* row) {
        if (oldKey == key && !key.empty()) {
            const auto found = m_groups.find(key);
            if (found != m_groups.end()) {
                const auto at = std::find(found->second.begin(), found->second.end(), old);
                if (at != found->second.end()) {
                    *at = row;
                    return;
                }
            }
        }
        remove(oldKey, old);
        add(key, row);
    }
    // The rows of key, in the order they came; null when none.
    const std::vector<Row*>* find(std::string_view key) const noexcept {
        if (key.empty()) {
            return nullptr;
        }
        const auto found = m_groups.find(key);
        return found == m_groups.end() ? nullptr : &found->second;
    }
    void clear() noexcept { m_groups.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>()(key);
        }
    };
    std::unordered_map<std::string, std::vector<Row*>, Hash, std::equal_to<>> m_groups;
};

}  // namespace velqor2::calc
