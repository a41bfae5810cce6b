#pragma once

#include <mutex>
#include <unordered_set>

#include "kwire/Diagnostics.h"

namespace kwire {

// The request ids handed out by user sessions, tracked while live so that a leak or a foreign
// pointer can be told. Process-wide; thread-safe.
class RequestIds {
public:
    enum class Via { FreeRequestID, FreePointer };

    static RequestIds& instance();

    // A new malloc'ed id text "R<n>", unique in the process.
    char* allocate();
    // Frees a live id; anything else (null excepted) is only counted.
    void release(char* id, Via via);
    RequestIdCounts counts() const;

private:
    RequestIds() = default;

    mutable std::mutex m_mutex;
    std::unordered_set<char*> m_live;
    uint64_t m_next = 0;
    RequestIdCounts m_counts;
};

}  // namespace kwire
