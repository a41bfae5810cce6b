#pragma once

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <vector>

#include "kwire/Mutex.h"

// An ordered list of counted listeners (IZelResponseListener, IZelSessionStatus), each holding
// one reference while it is in the list. Listeners are called on a copy of the list taken under
// its lock, each held by one more reference for the call, and outside the lock: a callback may
// subscribe and unsubscribe listeners, itself included, and a listener removed during a pass
// still receives that pass.
//
// Threads: every operation may be called from any thread. Destroying the list releases the
// listeners still in it, as clear() does.
template <class Listener>
class ListenerList {
public:
    ListenerList() = default;
    ~ListenerList() { clear(); }
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;

    // Appends listener with a reference added; a listener may be in the list more than once.
    void add(Listener* listener) {
        if (listener == nullptr) {
            return;
        }
        listener->addRef();
        std::lock_guard<threading::Mutex> lock(m_lock);
        m_listeners.push_back(listener);
    }

    // Appends listener with a reference added unless it is in the list already; true when added.
    bool addUnique(Listener* listener) {
        if (listener == nullptr) {
            return false;
        }
        std::lock_guard<threading::Mutex> lock(m_lock);
        if (std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end()) {
            return false;
        }
        listener->addRef();
        m_listeners.push_back(listener);
        return true;
    }

    // Puts listener at the front with a reference added.
    void addFirst(Listener* listener) {
        if (listener == nullptr) {
            return;
        }
        listener->addRef();
        std::lock_guard<threading::Mutex> lock(m_lock);
        m_listeners.insert(m_listeners.begin(), listener);
    }

    // Removes the first occurrence of listener and releases the reference it held; nothing when
    // it is not in the list.
    void remove(Listener* listener) {
        {
            std::lock_guard<threading::Mutex> lock(m_lock);
            const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
            if (found == m_listeners.end()) {
                return;
            }
            m_listeners.erase(found);
        }
        listener->release();
    }

    // Replaces the content of copy with the current listeners in order, each with a reference
    // added; give them back with freeCopy.
    void getCopy(std::vector<Listener*>& copy) const {
        copy.clear();
        std::lock_guard<threading::Mutex> lock(m_lock);
        copy = m_listeners;
        for (Listener* listener : copy) {
            listener->addRef();
        }
    }

    // Releases the references of a copy made by getCopy and empties it.
    static void freeCopy(std::vector<Listener*>& copy) {
        for (Listener* listener : copy) {
            listener->release();
        }
        copy.clear();
    }

    // Releases every listener and empties the list.
    void clear() {
        std::vector<Listener*> removed;
        {
            std::lock_guard<threading::Mutex> lock(m_lock);
            removed.swap(m_listeners);
        }
        freeCopy(removed);
    }

    std::size_t size() const {
        std::lock_guard<threading::Mutex> lock(m_lock);
        return m_listeners.size();
    }

    // A copy of the list for one pass of callbacks, holding a reference to each listener until
    // it goes out of scope.
    class Snapshot {
    public:
        explicit Snapshot(const ListenerList& list) { list.getCopy(m_listeners); }
        ~Snapshot() { freeCopy(m_listeners); }
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;

        typename std::vector<Listener*>::const_iterator begin() const { return m_listeners.begin(); }
        typename std::vector<Listener*>::const_iterator end() const { return m_listeners.end(); }

    private:
        std::vector<Listener*> m_listeners;
    };

private:
    // Re-entrant: a callback made under a caller's hold of the lock may change the list.
    mutable threading::Mutex m_lock;
    std::vector<Listener*> m_listeners;
};
