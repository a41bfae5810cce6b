/*
 * Maps request ids to waiting requests, each stored with the session it was sent on and one
 * counted reference. add takes that reference; findAndRemove and takeAllSentOn hand it to their
 * caller, and the destructor releases what is left. One mutex guards the map.
 */
#include "session/Requests.h"

#include <mutex>

#include "session/base/RefPtr.h"
#include "velqor2/Requests.h"

Requests::~Requests() {
    // Emptied under the lock but released after it, so that a request's destruction does not run
    // while the lock is held.
    std::map<std::string, Entry> requests;
    {
        std::lock_guard<threading::Mutex> lock(m_lock);
        requests.swap(m_requests);
    }
    for (auto& [id, entry] : requests) {
        entry.request->release();
    }
}

void Requests::add(IZelRequest* request, IUserSession* session) {
    if (request == nullptr) {
        return;
    }
    const int children = request->getChildrenCount();
    if (children > 0) {
        // A request with children is not registered itself, only its children are. Holding the
        // lock across the loop keeps an answer from being looked up before all are in; the nested
        // add locks again, so the mutex must be recursive.
        std::lock_guard<threading::Mutex> lock(m_lock);
        for (int i = 0; i < children; ++i) {
            const auto child = RefPtr<IZelRequest>::adopt(request->getChildRequest(i));
            add(child.get(), session);
        }
        return;
    }
    const char* id = request->getRequestID();
    if (id == nullptr || *id == '\0') {
        return;
    }
    std::string key(id);
    // Counted before the entry becomes visible, as another thread may take and release it once the
    // lock is dropped.
    request->addRef();
    IZelRequest* replaced = nullptr;
    {
        std::lock_guard<threading::Mutex> lock(m_lock);
        // On a duplicate id the later request wins, and the earlier one loses its reference below.
        auto [position, inserted] = m_requests.try_emplace(std::move(key), Entry{request, session});
        if (!inserted) {
            replaced = position->second.request;
            position->second = Entry{request, session};
        }
    }
    if (replaced != nullptr) {
        replaced->release();
    }
}

IZelRequest* Requests::findAndRemove(const char* id, IUserSession* session) {
    if (id == nullptr) {
        return nullptr;
    }
    std::lock_guard<threading::Mutex> lock(m_lock);
    const auto found = m_requests.find(id);
    // An id match on another session leaves the entry waiting for its own.
    if (found == m_requests.end() || found->second.session != session) {
        return nullptr;
    }
    IZelRequest* request = found->second.request;
    m_requests.erase(found);
    return request;
}

std::vector<std::pair<std::string, RefPtr<IZelRequest>>> Requests::takeAllSentOn(
    IUserSession* session) {
    std::vector<std::pair<std::string, RefPtr<IZelRequest>>> taken;
    std::lock_guard<threading::Mutex> lock(m_lock);
    for (auto entry = m_requests.begin(); entry != m_requests.end();) {
        if (entry->second.session == session) {
            // The empty slot comes first: if growing the vector throws, the map still owns this
            // request.
            taken.emplace_back(entry->first, RefPtr<IZelRequest>());
            taken.back().second = RefPtr<IZelRequest>::adopt(entry->second.request);
            entry = m_requests.erase(entry);
        } else {
            ++entry;
        }
    }
    return taken;
}

std::size_t Requests::size() const {
    std::lock_guard<threading::Mutex> lock(m_lock);
    return m_requests.size();
}
