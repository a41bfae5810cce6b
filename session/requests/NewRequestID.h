#pragma once

#include "kwire/IUserSession.h"

// A fresh request id of a user session (IUserSession::newRequestID), given back to the session
// (freeRequestID) when the holder goes, on every path. Requests copy the id text when they are
// made, so the id is held only while a request is being built.
class NewRequestID {
public:
    // Takes a new id from session; none for a null session (or when the session gives none).
    explicit NewRequestID(IUserSession* session)
        : m_session(session), m_id(session ? session->newRequestID() : nullptr) {}
    ~NewRequestID() {
        if (m_id) {
            m_session->freeRequestID(m_id);
        }
    }
    NewRequestID(const NewRequestID&) = delete;
    NewRequestID& operator=(const NewRequestID&) = delete;

    // The id text, or null when there is none.
    const char* get() const { return m_id; }
    explicit operator bool() const { return m_id != nullptr; }

private:
    IUserSession* m_session;
    char* m_id;
};
