/*
 * Hands out heap-allocated id texts and frees them again, keeping the live pointers in a set. The
 * set and the counters change together under one mutex, so counts() gives a consistent picture.
 */
#include "platform/kwire/RequestIds.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <new>

namespace kwire {

RequestIds& RequestIds::instance() {
    static RequestIds* const ids = new RequestIds();
    return *ids;
}

char* RequestIds::allocate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The counter is raised before use, so the first id is "R1".
    const std::string text = "R" + std::to_string(++m_next);
    char* id = static_cast<char*>(std::malloc(text.size() + 1));
    if (!id) {
        throw std::bad_alloc();
    }
    std::memcpy(id, text.c_str(), text.size() + 1);
    m_live.insert(id);
    ++m_counts.allocated;
    ++m_counts.live;
    return id;
}

void RequestIds::release(char* id, Via via) {
    if (!id) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the address is looked up and the text is not read, so a foreign pointer is counted
    // without being touched.
    if (m_live.erase(id) == 0) {
        ++m_counts.unknownFrees;
        return;
    }
    std::free(id);
    --m_counts.live;
    if (via == Via::FreeRequestID) {
        ++m_counts.freedByFreeRequestID;
    } else {
        ++m_counts.freedByFreePointer;
    }
}

RequestIdCounts RequestIds::counts() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counts;
}

RequestIdCounts requestIdCounts() { return RequestIds::instance().counts(); }

}  // namespace kwire
