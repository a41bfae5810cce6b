#pragma once

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "protocol/fix/MarketDataEnums.h"
#include "session/base/RefPtr.h"
#include "session/requests/RequestCommand.h"
#include "session/requests/RequestParams.h"
#include "session/requests/TimeFrame.h"
#include "velqor2/Requests.h"

class IUserSession;

// The protocol-independent part of the request factories that a session hands to the
// application (MoxRequestFactory, and the RTMP factory): the standard time frames, the user
// session the requests are made for (ids, trader id), the tables that turn a public parameter key
// into an internal one and an internal one into its wire name, and the last order-request error.
//
// Life: the protocol provider creates its factory with the user session when that session opens
// and holds its reference; the application takes references through the session's
// getRequestFactory. When the user session closes, the session calls resetSession; a factory the
// application still holds stays alive but builds nothing more.
//
// Threads: reference counts are atomic; the maps and time frames are written while the factory
// is made and only read afterwards. resetSession may run on a messaging thread while an
// application thread builds a request: every build holds the user session for its length
// (leaseSession), and resetSession waits for builds in progress, so no build uses the user
// session after resetSession has returned. The last error is written by createOrderRequest (and
// the RTMP price-history request) on the caller's thread without a lock: one application thread
// at a time builds such requests on one factory.
class RequestFactoryBase : public TThreadSafeAddRefImpl<IZelRequestFactory> {
public:
    // Keeps session (not counted; the provider keeps the factory no longer than the session
    // lives, and resetSession forgets it) and builds the standard time frames.
    explicit RequestFactoryBase(IUserSession* session);
    ~RequestFactoryBase() override;

    // The standard time frames with a reference added.
    IZelTimeframeCollection* getTimeFrameCollection() override;
    // The reason the last createOrderRequest (MOX) or price-history request (RTMP) gave no
    // request; empty after a success.
    const char* getLastError() override;

    // A request for a bare server command, with one reference owned by the caller, or null when
    // the protocol has none for it or the session was reset.
    virtual IZelRequest* createRequestByCommand(RequestCommand command) = 0;

    // The logout request: null once the session was reset, otherwise createRequestByCommand of
    // the logout command (which neither protocol builds, so null too).
    IZelRequest* createLogout();
    // Forgets the user session (its session closed), after waiting for builds in progress.
    void resetSession();
    // Whether the user session is still held.
    bool isSessionValid() const;

    // The wire name of an internal parameter, or null when it has none. Owned by the factory.
    const char* getParamName(RequestParamsEnum key) const;
    // The wire name of a public parameter (through its internal key), or null when either table
    // has no entry for it.
    const char* getParamName(ZelRequestParamsEnum key) const;

    // The timing interval of price history for a time frame of unit and size: ticks 0; minutes
    // 2, 3 and 4 for 5, 15 and 30 and 1 for any other size; hours 5; days 6; weeks 7; months 8;
    // unit 6 gives 9 and any other unit 1.
    static EPeriod getTimingInterval(ZelTimeframeUnit unit, int size);

protected:
    // The user session held for one build: while a lease lives, resetSession waits. Falsy once
    // the session was reset. A build takes one lease and passes the session down; a thread never
    // takes a second lease of the same factory while it holds one.
    class SessionLease {
    public:
        IUserSession* get() const { return m_session; }
        explicit operator bool() const { return m_session != nullptr; }

    private:
        friend class RequestFactoryBase;
        SessionLease(std::shared_mutex& lock, IUserSession* const& session)
            : m_lock(lock), m_session(session) {}

        std::shared_lock<std::shared_mutex> m_lock;
        IUserSession* m_session;
    };

    SessionLease leaseSession() const;

    // Null stores the empty text.
    void setLastError(const char* text);

    // Filled by the protocol's constructor, read-only afterwards.
    std::map<RequestParamsEnum, std::string> m_paramNames;
    std::map<ZelRequestParamsEnum, RequestParamsEnum> m_publicToInternal;

private:
    RefPtr<TimeFrameCollection> m_timeFrames;
    IUserSession* m_session;
    mutable std::shared_mutex m_sessionLock;
    std::string m_lastError;
};
