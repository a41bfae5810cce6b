#pragma once

#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "map/hash_map.h"

namespace livetables_test {

// A counted value that records its count instead of deleting itself at 0, so a test can check
// that the map gave back exactly the references it took.
struct Counted {
    explicit Counted(int id = 0) : id(id) {}
    int addRef() { return ++refs; }
    int release() { return --refs; }
    int id;
    std::atomic<int> refs{1};
};

using CountedMap = rl::concurrent_hash_map<const char*, Counted*, rl::counted_traits<Counted*>>;

// Keys "<prefix><n>" grouped by the cell they land in among cells cells.
inline std::map<uint32_t, std::vector<std::string>> keysByCell(uint32_t cells, int count,
                                                               const std::string& prefix = "k") {
    std::map<uint32_t, std::vector<std::string>> byCell;
    for (int n = 0; n < count; ++n) {
        std::string key = prefix + std::to_string(n);
        byCell[rl::string_hash(key.c_str()) & (cells - 1)].push_back(key);
    }
    return byCell;
}

// At least want keys that share one cell of a 256-cell map.
inline std::vector<std::string> keysInOneCell(std::size_t want) {
    for (int count = 4096;; count *= 2) {
        for (auto& [cell, keys] : keysByCell(256, count)) {
            if (keys.size() >= want) {
                keys.resize(want);
                return keys;
            }
        }
    }
}

}  // namespace livetables_test
