/*
 * Keeps the state that request factories share: the session pointer, the last error text, the time
 * frames and the parameter names. The session pointer is read under a shared lock and cleared
 * under an exclusive one. createLogout checks it first and gives null once resetSession has run.
 */
#include "session/requests/RequestFactoryBase.h"

RequestFactoryBase::RequestFactoryBase(IUserSession* session)
    : m_timeFrames(RefPtr<TimeFrameCollection>::adopt(TimeFrameCollectionFactory::create())),
      m_session(session) {}

RequestFactoryBase::~RequestFactoryBase() = default;

IZelTimeframeCollection* RequestFactoryBase::getTimeFrameCollection() { return m_timeFrames.share(); }

const char* RequestFactoryBase::getLastError() { return m_lastError.c_str(); }

// Null becomes the empty text, since a std::string cannot be assigned from a null pointer.
void RequestFactoryBase::setLastError(const char* text) { m_lastError = text ? text : ""; }

IZelRequest* RequestFactoryBase::createLogout() {
    if (!isSessionValid()) {
        return nullptr;
    }
    return createRequestByCommand(CommandLogout);
}

void RequestFactoryBase::resetSession() {
    // Exclusive mode waits until running readers of the pointer have released their shared locks.
    std::unique_lock<std::shared_mutex> lock(m_sessionLock);
    m_session = nullptr;
}

bool RequestFactoryBase::isSessionValid() const {
    std::shared_lock<std::shared_mutex> lock(m_sessionLock);
    return m_session != nullptr;
}

RequestFactoryBase::SessionLease RequestFactoryBase::leaseSession() const {
    return SessionLease(m_sessionLock, m_session);
}

const char* RequestFactoryBase::getParamName(RequestParamsEnum key) const {
    const auto found = m_paramNames.find(key);
    return found == m_paramNames.end() ? nullptr : found->second.c_str();
}

// Translates the public key to an internal one, then that to its text; null when either step finds
// nothing.
const char* RequestFactoryBase::getParamName(ZelRequestParamsEnum key) const {
    const auto found = m_publicToInternal.find(key);
    return found == m_publicToInternal.end() ? nullptr : getParamName(found->second);
}

EPeriod RequestFactoryBase::getTimingInterval(ZelTimeframeUnit unit, int size) {
    // The cast to int allows a case for 6. Size matters only for minutes: 15 gives
    // PeriodFifteenMinutes, an unlisted 10 gives PeriodMinute, and Hour with 4 is still
    // PeriodHour.
    switch (static_cast<int>(unit)) {
        case Tick:
            return PeriodTick;
        case Minute:
            switch (size) {
                case 5: return PeriodFiveMinutes;
                case 15: return PeriodFifteenMinutes;
                case 30: return PeriodThirtyMinutes;
                default: return PeriodMinute;
            }
        case Hour:
            return PeriodHour;
        case Day:
            return PeriodDay;
        case Week:
            return PeriodWeek;
        case Month:
            return PeriodMonth;
        case 6:  // a yearly unit, which the standard frames do not use
            return PeriodYear;
        default:
            return PeriodMinute;
    }
}
