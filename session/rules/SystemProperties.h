#pragma once

#include <deque>
#include <memory>
#include <shared_mutex>
#include <string>
#include <utility>

#include "map/epoch.h"
#include "velqor2/AddRef.h"
#include "velqor2/Readers.h"

// The server's system properties of one reply: (name, value) pairs in the order they were added,
// duplicate names kept. Each pair is stored in a node that never moves, so a text handed out
// stays valid while the reader lives, however many pairs are added after it.
//
// Ownership: a plain object owned by one SystemProperties. Not synchronized: written by one
// thread while it is built; its SystemProperties guards later use.
class PropertiesResponseReader {
public:
    PropertiesResponseReader() = default;
    PropertiesResponseReader(const PropertiesResponseReader&) = delete;
    PropertiesResponseReader& operator=(const PropertiesResponseReader&) = delete;

    // Appends a pair of copies; a null text is stored as the empty text.
    void add(const char* name, const char* value);
    // The value of the first pair named exactly name (case-sensitive), or null.
    const char* findProperty(const char* name) const;
    // The name of pair index, with its value in value; null for both outside 0 to size() - 1.
    const char* getProperty(int index, const char*& value) const;
    int size() const noexcept { return static_cast<int>(m_pairs.size()); }

private:
    std::deque<std::pair<std::string, std::string>> m_pairs;
};

// The public reader over one list of system properties. The trade desk keeps one for the
// session, filled at login (init) and completed with built-in defaults (add); the response-reader
// factories hand out others over one properties reply, which nothing replaces.
//
// Texts: findProperty and getProperty return texts of the current list. They stay valid while
// the list is current (add appends without moving them) and, for a caller inside a ReadScope,
// until that scope ends even when init replaces the list meanwhile: a reconnection refills the
// properties on its own thread while permission and settings answers on application threads
// read them, and those readers hold a ReadScope across each read. A replaced list is freed as
// soon as no scope that began before the replacement is left (the reclamation domain of the
// table maps, map/epoch.h), so a long session keeps one list, not one per reconnection.
//
// Threads: any thread; reads share a lock that init and add take exclusively.
class SystemProperties final : public TThreadSafeAddRefImpl<IZelSystemPropertiesReader> {
public:
    // Held by a reader that may run while another thread calls init, across its reads and its
    // use of their texts. Scopes nest and never block init; a scope held long only delays
    // freeing. Costs a fence, no lock.
    using ReadScope = rl::epoch::guard;
    // Takes ownership of reader (null: no pairs until init).
    explicit SystemProperties(PropertiesResponseReader* reader = nullptr);
    ~SystemProperties() override;

    // --- IZelSystemPropertiesReader
    const char* findProperty(const char* name) override;
    // Outside 0 to size() - 1: null, with value null.
    const char* getProperty(int index, const char*& value) override;
    int size() override;

    // --- internal

    // Replaces the whole list, pairs appended with add included, by reader (owned from now on;
    // null leaves no pairs). The replaced list is freed once no ReadScope can still read it.
    void init(PropertiesResponseReader* reader);
    // Appends a pair to the current list (creating an empty list when there is none).
    void add(const char* name, const char* value);

private:
    mutable std::shared_mutex m_lock;
    std::unique_ptr<PropertiesResponseReader> m_reader;
};
