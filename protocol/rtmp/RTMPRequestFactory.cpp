/*
 * Builds the requests an RTMP session sends: named commands and price-history queries. A command
 * gives a request only if m_requestNames holds a name for it, which also decides which table
 * refreshes work. A price-history request is built in layers: createMarketSnapshotRequest makes
 * the chart request with its id and session, createMarketDataSnapshotRequestInstrument adds the
 * instrument and period and wraps it in a FixRequest, and fillMarketDataSnapshotRequestTime later
 * unwraps that to add the dates. Code that needs the session works under a SessionLease, and an
 * empty lease ends in null.
 */
#include "protocol/rtmp/RTMPRequestFactory.h"

#include <cstdio>
#include <exception>

#include "kwire/IUserSession.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "session/base/GuardedBuild.h"
#include "session/base/Strings.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/FixRequest.h"
#include "session/requests/NewRequestID.h"
#include "session/requests/RTMPInitRequest.h"
#include "velqor2/Constants.h"
#include "vexo/BoundException.h"
#include "vexo/date.h"

namespace {

// The table's refresh command, or 0 for a table without one.
int refreshCommandOf(ZelTable table) {
    switch (table) {
        case Offers: return CommandOffers;
        case Accounts: return CommandAccounts;
        case Orders: return CommandOrders;
        case Trades: return CommandTrades;
        case ClosedTrades: return CommandClosedTrades;
        case Messages: return CommandMessages;
        default: return 0;
    }
}

const char* orEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// Two commands share the name "SubscrList"; they stay apart because createRequestByCommand passes
// the command code along with the name.
RTMPRequestFactory::RTMPRequestFactory(IUserSession* session) : RequestFactoryBase(session) {
    setRequestName(CommandSystemProperties, "GetSystemRules");
    setRequestName(CommandOffers, "SubscrList");
    setRequestName(CommandInstruments, "SubscrList");
}

RTMPRequestFactory::~RTMPRequestFactory() = default;

void RTMPRequestFactory::setRequestName(RequestCommand command, const char* name) {
    if (name == nullptr) {
        m_requestNames.erase(command);
    } else {
        m_requestNames[command] = name;
    }
}

IZelRequest* RTMPRequestFactory::createRequestByCommand(RequestCommand command) {
    return guardedBuild([&]() -> IZelRequest* {
        const SessionLease session = leaseSession();
        const auto name = m_requestNames.find(command);
        if (!session || name == m_requestNames.end()) {
            return nullptr;
        }
        // The id is drawn only after the session and the name are known to exist, so a command
        // without a name uses up no request id.
        NewRequestID id(session.get());
        if (!id) {
            return nullptr;
        }
        return new RTMPCommandRequest(id.get(), command, name->second.c_str());
    });
}

IZelRequest* RTMPRequestFactory::createRefreshTableRequest(ZelTable table) {
    const int command = refreshCommandOf(table);
    if (command == 0) {
        return nullptr;
    }
    // A table can have a command and still give null: Accounts maps to CommandAccounts, but the
    // constructor sets no name for it, so the lookup fails there.
    return createRequestByCommand(static_cast<RequestCommand>(command));
}

IZelRequest* RTMPRequestFactory::createRefreshTableRequestByAccount(ZelTable, const char*) {
    return nullptr;
}

IZelRequest* RTMPRequestFactory::createOrderRequest(IZelValueMap*) { return nullptr; }

IZelValueMap* RTMPRequestFactory::createValueMap() { return nullptr; }

// Needs neither session nor request id, which is why it can be static and is not subject to the
// lease.
RTMPInitRequest* RTMPRequestFactory::createInitRequest() {
    return guardedBuild([]() -> RTMPInitRequest* { return new RTMPInitRequest(); });
}

CRTMPChartSessionRequest* RTMPRequestFactory::createMarketSnapshotRequest() {
    return guardedBuild([&]() -> CRTMPChartSessionRequest* {
        const SessionLease session = leaseSession();
        return session ? createMarketSnapshotRequest(session.get()) : nullptr;
    });
}

// session must not be null, as it is dereferenced below; both callers test their lease first and
// keep it for the length of the call.
CRTMPChartSessionRequest* RTMPRequestFactory::createMarketSnapshotRequest(IUserSession* session) {
    NewRequestID id(session);
    if (!id) {
        return nullptr;
    }
    // share() takes the reference on the new object, and detach() at the end passes that one
    // reference to the caller, who adopts it.
    auto request = RefPtr<CRTMPChartSessionRequest>::share(new CRTMPChartSessionRequest());
    request->setName(ZelConst::RTMP_GET_PRICE_HISTORY_NAME);
    request->setMethodName(ZelConst::RTMP_GET_PRICE_HISTORY_NAME);
    request->setRequestID(id.get());
    request->setParameter(ZelConst::RTMP_SESSION_ID, orEmpty(session->getSessionID()));
    return request.detach();
}

IZelRequest* RTMPRequestFactory::createMarketDataSnapshotRequestInstrument(const char* instrument,
                                                                           IZelTimeframe* timeframe,
                                                                           int /*maxBars*/) {
    return guardedBuild([&]() -> IZelRequest* {
        const SessionLease session = leaseSession();
        if (!session || timeframe == nullptr) {
            return nullptr;
        }
        // Clears the reason left by an earlier call, so that it is not taken for the outcome of
        // this one.
        setLastError("");
        const auto frame = RefPtr<IZelTimeframe>::share(timeframe);
        const auto request =
            RefPtr<CRTMPChartSessionRequest>::adopt(createMarketSnapshotRequest(session.get()));
        if (!request) {
            return nullptr;
        }
        // A 32-bit int needs at most 11 characters and the terminator, so the period always fits.
        char period[16];
        std::snprintf(period, sizeof period, "%d",
                      static_cast<int>(getTimingInterval(frame->getUnit(), frame->getSize())));
        // A null instrument is sent as an empty text, not refused.
        request->setParameter(ZelConst::INSTRUMENT, orEmpty(instrument));
        request->setParameter(ZelConst::PERIOD, period);
        request->setParameter(ZelConst::RespFmt, ZelConst::AMF3_ENCODING);
        // A value the element cannot carry would make the whole request unreadable.
        if (const char* uncarried = request->findUncarriedParameter()) {
            setLastError(Strings::getUncarriedXmlValue(uncarried));
            return nullptr;
        }
        // The local reference ends with this lambda; from here on the chart request is reached
        // through the FixRequest.
        return new FixRequest(request->getRequestID(), request.get());
    });
}

void RTMPRequestFactory::fillMarketDataSnapshotRequestTime(IZelRequest* request, double from,
                                                           double to, bool includeWeekends) {
    auto* fix = dynamic_cast<FixRequest*>(request);
    if (fix == nullptr) {
        return;
    }
    // object keeps the chart request alive while chart, a plain pointer into it, is used.
    const auto object = RefPtr<AFixObject>::adopt(fix->getFixObject());
    auto* chart = dynamic_cast<CRTMPTradeSessionRequest*>(object.get());
    if (chart == nullptr) {
        return;
    }
    // The null result carries nothing; guardedBuild is used here only to keep exceptions from the
    // caller.
    guardedBuild([&]() -> void* {
        if (from != 0) {
            chart->setParameter(ZelConst::DateFrom, formatDate(from).c_str());
        }
        if (to != 0) {
            chart->setParameter(ZelConst::DateTo, formatDate(to).c_str());
        }
        // False is expressed by leaving the parameter out, never by sending "false".
        if (includeWeekends) {
            chart->setParameter(ZelConst::IncludeWeekends, formatBool(true).c_str());
        }
        return nullptr;
    });
}

std::string RTMPRequestFactory::formatDate(double date) {
    unsigned short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    vexo::date::split(date, year, month, day, hour, minute, second);
    char text[64];
    // The widths pad with blanks, not zeros: 15 November 2012 11:30:00 gives "20121115-11:30: 0".
    // Even six five-digit values with the separators take 33 characters, well within the buffer.
    std::snprintf(text, sizeof text, "%4d%2d%2d-%2d:%2d:%2d", year, month, day, hour, minute,
                  second);
    return text;
}

std::string RTMPRequestFactory::formatBool(bool value) { return value ? "true" : "false"; }
