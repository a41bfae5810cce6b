/*
 * Keeps name and value pairs in a list behind a shared lock, and lets that list be replaced while
 * texts from it are in use. Lookups share the lock, which covers the search but not the text it
 * returns. init swaps the list under the exclusive lock and hands the old one to the epoch domain
 * for deletion, while add extends the current list in place.
 */
#include "session/rules/SystemProperties.h"

#include <mutex>

void PropertiesResponseReader::add(const char* name, const char* value) {
    m_pairs.emplace_back(name ? name : "", value ? value : "");
}

const char* PropertiesResponseReader::findProperty(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    // The scan stops at the first match: with TP_88 stored as Y and added again as N, the answer
    // stays Y.
    for (const auto& pair : m_pairs) {
        if (pair.first == name) {
            return pair.second.c_str();
        }
    }
    return nullptr;
}

const char* PropertiesResponseReader::getProperty(int index, const char*& value) const {
    if (index < 0 || index >= size()) {
        value = nullptr;
        return nullptr;
    }
    const auto& pair = m_pairs[static_cast<std::size_t>(index)];
    value = pair.second.c_str();
    return pair.first.c_str();
}

SystemProperties::SystemProperties(PropertiesResponseReader* reader) : m_reader(reader) {}

// Deletes the current list at once, not through the epoch domain, so a ReadScope does not keep its
// texts alive past this object.
SystemProperties::~SystemProperties() = default;

const char* SystemProperties::findProperty(const char* name) {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_reader ? m_reader->findProperty(name) : nullptr;
}

const char* SystemProperties::getProperty(int index, const char*& value) {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (!m_reader) {
        value = nullptr;
        return nullptr;
    }
    return m_reader->getProperty(index, value);
}

int SystemProperties::size() {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_reader ? m_reader->size() : 0;
}

void SystemProperties::init(PropertiesResponseReader* reader) {
    // Owning the new list first frees it if the reservation below throws, with the current list
    // untouched.
    std::unique_ptr<PropertiesResponseReader> incoming(reader);
    // Inside a scope of its own, with room reserved before anything changes: retiring the
    // replaced list cannot fail once it is out.
    const ReadScope scope;
    rl::epoch::reserve(1);
    std::unique_ptr<PropertiesResponseReader> replaced;
    {
        std::unique_lock<std::shared_mutex> lock(m_lock);
        // Emptying m_reader first means the assignment below deletes nothing whose texts may still
        // be in use.
        replaced = std::move(m_reader);
        m_reader = std::move(incoming);
    }
    if (replaced) {
        rl::epoch::retire(replaced.release(), [](void* list) noexcept {
            delete static_cast<PropertiesResponseReader*>(list);
        });
    }
}

void SystemProperties::add(const char* name, const char* value) {
    std::unique_lock<std::shared_mutex> lock(m_lock);
    if (!m_reader) {
        m_reader = std::make_unique<PropertiesResponseReader>();
    }
    m_reader->add(name, value);
}
