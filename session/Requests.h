#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "kwire/Mutex.h"
#include "session/base/RefPtr.h"

class IUserSession;
class IZelRequest;

// The requests that wait for their answer, by request id, each held by one reference and
// remembered with the user session it was sent on: an answer is taken only from that session,
// so a reply or reject arriving on another connection (the price feed's, an earlier login's)
// never completes a request.
//
// Threads: every operation may be called from any thread (requests are added on the sending
// thread, answers taken on the messaging library's delivery threads). The lock is re-entrant
// because add registers the children of a request under it.
class Requests {
public:
    Requests() = default;
    // Releases every request still waiting.
    ~Requests();
    Requests(const Requests&) = delete;
    Requests& operator=(const Requests&) = delete;

    // Registers request (lent; the registry takes its own reference) as sent on session. A
    // request with children is not registered itself: each child is, in turn (recursively), so
    // that each leg's answer matches. A request with an empty id is not registered. An entry
    // with the same id is replaced, and the request it held released.
    void add(IZelRequest* request, IUserSession* session);
    // The request registered under id and sent on session, removed from the registry, with its
    // reference handed to the caller; null when none waits under id or it was sent on another
    // session (it then stays registered).
    IZelRequest* findAndRemove(const char* id, IUserSession* session);
    // Every request registered as sent on session, removed from the registry, in id order, each
    // with its id and the reference the registry held.
    std::vector<std::pair<std::string, RefPtr<IZelRequest>>> takeAllSentOn(IUserSession* session);
    // Number of requests waiting.
    std::size_t size() const;

private:
    struct Entry {
        IZelRequest* request;  // one reference
        IUserSession* session;  // compared only, never called
    };

    mutable threading::Mutex m_lock;
    std::map<std::string, Entry> m_requests;
};
