/*
 * Builds the requests a MOX session sends: a leased user session supplies a fresh request id, a
 * command number or FIX object is chosen, and parameters are added under their wire names. The
 * constructor fills the two maps behind those names, so building relies on it. Requests are built
 * inside guardedBuild and the lease is held until they are complete; a finished one leaves with
 * its reference passed to the caller. Price history takes two calls, first the request, then its
 * date range. Orders are delegated to OrderRequestFactory, whose reason for a refusal becomes the
 * last error.
 */
#include "protocol/mox/MoxRequestFactory.h"

#include <exception>
#include <string>

#include "kwire/IFixDefs.h"
#include "kwire/IUserSession.h"
#include "protocol/fix/MarketDataRequest.h"
#include "protocol/mox/MoxParameterNames.h"
#include "session/base/GuardedBuild.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/FixRequest.h"
#include "session/requests/NewRequestID.h"
#include "session/requests/OrderRequestFactory.h"
#include "session/requests/OrderRequestHelper.h"
#include "session/requests/ValueMap.h"
#include "velqor2/Constants.h"
#include "vexo/BoundException.h"

namespace {

// A public parameter key: the name refusal texts show for it and the internal key it is written
// under.
struct PublicParam {
    ZelRequestParamsEnum key;
    const char* userName;
    RequestParamsEnum internal;
};

using P = RequestParamsEnum;

// Several public names differ from the internal key they map to: Amount goes to Quantity, CustomID
// to QTXT, RateMin to Rate2 and RateMax to Rate3. initParams reads both the mapping and the user
// names from here, so a new public key needs a row and a new count in the assertion below.
constexpr PublicParam kPublicParams[] = {
    {AccountID, "AccountID", P::AccountID},
    {OfferID, "OfferID", P::OfferID},
    {TradeID, "TradeID", P::TradeID},
    {BuySell, "BuySell", P::BuySell},
    {Amount, "Amount", P::Quantity},
    {Rate, "Rate", P::Rate},
    {RateStop, "RateStop", P::StopRate},
    {RateLimit, "RateLimit", P::LimitRate},
    {TrailStepStop, "TrailStepStop", P::TrailUpdatePipsS},
    {TrailStep, "TrailStep", P::TrailUpdatePips},
    {TimeInForce, "TimeInForce", P::GTC},
    {CustomID, "CustomID", P::QTXT},
    {OrderID, "OrderID", P::OrderID},
    {PegOffsetStop, "PegOffsetStop", P::PegOffsetS},
    {PegOffsetLimit, "PegOffsetLimit", P::PegOffsetL},
    {PegTypeStop, "PegTypeStop", P::PegTypeS},
    {PegTypeLimit, "PegTypeLimit", P::PegTypeL},
    {PegOffset, "PegOffset", P::PegOffset},
    {PegType, "PegType", P::PegType},
    {NetQuantity, "NetQuantity", P::NetQuantity},
    {OrderType, "OrderType", P::OrderType},
    {RateMin, "RateMin", P::Rate2},
    {RateMax, "RateMax", P::Rate3},
    {ContingencyID, "ContingencyID", P::ContingencyID},
    {SubscriptionStatus, "SubscriptionStatus", P::Status},
    {ClientRate, "ClientRate", P::ClientRate},
    {ContingencyGroupType, "ContingencyGroupType", P::ContingencyType},
    {PrimaryQID, "PrimaryQID", P::PrimaryQID},
    {AccountName, "AccountName", P::AccountName},
};
static_assert(std::size(kPublicParams) == 29);

// The trading session and sub id of price-history requests.
constexpr const char* kPriceTradingSession = "VRAX";

// The table's refresh command (all accounts), or 0 for a table without one.
int refreshCommandOf(ZelTable table) {
    // Tables not listed fall to 0, which the caller turns into null before a request id is drawn.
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

// The table's per-account refresh command, or 0 for a table without one.
int accountRefreshCommandOf(ZelTable table) {
    // Orders has the same command here as in the whole-table refresh, so for it the account id
    // parameter alone makes the difference.
    switch (table) {
        case Offers: return CommandSystemProperties;
        case Orders: return CommandOrders;
        case Trades: return CommandTradesOfAccount;
        case ClosedTrades: return CommandClosedTradesOfAccount;
        default: return 0;
    }
}

}  // namespace

MoxRequestFactory::MoxRequestFactory(IUserSession* session) : RequestFactoryBase(session) {
    initParams(m_paramNames, m_publicToInternal);
}

MoxRequestFactory::~MoxRequestFactory() = default;

void MoxRequestFactory::initParams(std::map<RequestParamsEnum, std::string>& names,
                                   std::map<ZelRequestParamsEnum, RequestParamsEnum>& publicToInternal) {
    // Emptied first because emplace leaves an existing key alone: a second fill would otherwise
    // keep the old entries.
    names.clear();
    publicToInternal.clear();
    for (int i = 0; i < kRequestParamsCount; ++i) {
        const auto key = static_cast<RequestParamsEnum>(i);
        if (const char* name = MoxParameterNames::current(key)) {
            names.emplace(key, name);
        }
    }
    OrderRequestHelper* rules = OrderRequestHelper::getInst();
    // One pass feeds two places: the map passed in and the rules object behind getInst, which gets
    // the same registrations again with each factory made.
    for (const PublicParam& param : kPublicParams) {
        publicToInternal.emplace(param.key, param.internal);
        rules->addUserParam(param.key, param.userName);
    }
}

CommandRequest* MoxRequestFactory::getCommandRequest(IUserSession* session, int command) {
    // Null means the session gave no id; callers that add parameters test for it first.
    NewRequestID id(session);
    return id ? new CommandRequest(id.get(), command) : nullptr;
}

void MoxRequestFactory::addTraderIDParameter(CommandRequest* request, IUserSession* session) {
    request->addParam(getParamName(RequestParamsEnum::TraderID),
                      std::to_string(session->getTraderID()).c_str());
}

IZelRequest* MoxRequestFactory::createRefreshTableRequest(ZelTable table) {
    return guardedBuild([&]() -> IZelRequest* {
        const SessionLease session = leaseSession();
        const int command = refreshCommandOf(table);
        if (!session || command == 0) {
            return nullptr;
        }
        // Held by RefPtr while the parameter is added, so an exception from addParam releases the
        // half-built request. detach then passes the reference on, or gives null when there was no
        // id.
        auto request = RefPtr<CommandRequest>::adopt(getCommandRequest(session.get(), command));
        if (request && table != Orders && table != Messages) {
            addTraderIDParameter(request.get(), session.get());
        }
        return request.detach();
    });
}

IZelRequest* MoxRequestFactory::createRefreshTableRequestByAccount(ZelTable table,
                                                                   const char* accountID) {
    return guardedBuild([&]() -> IZelRequest* {
        const SessionLease session = leaseSession();
        const int command = accountRefreshCommandOf(table);
        if (!session || command == 0 || accountID == nullptr) {
            return nullptr;
        }
        auto request = RefPtr<CommandRequest>::adopt(getCommandRequest(session.get(), command));
        if (request) {
            // AccountID without a scope is the public key, whereas the trader id is written under
            // an internal key that has no public counterpart.
            request->addParam(getParamName(AccountID), accountID);
        }
        return request.detach();
    });
}

IZelRequest* MoxRequestFactory::createRequestByCommand(RequestCommand command) {
    return guardedBuild([&]() -> IZelRequest* {
        const SessionLease session = leaseSession();
        if (!session) {
            return nullptr;
        }
        // Commands such as CommandAccounts end in null here: they need the trader id that
        // createRefreshTableRequest adds.
        switch (command) {
            case CommandSystemProperties:
            case CommandInstruments:
            case CommandMarginRequirements:
                return getCommandRequest(session.get(), command);
            default:
                return nullptr;
        }
    });
}

IZelRequest* MoxRequestFactory::createMarketDataSnapshotRequestInstrument(const char* instrument,
                                                                          IZelTimeframe* timeframe,
                                                                          int maxBars) {
    return guardedBuild([&]() -> IZelRequest* {
        const SessionLease session = leaseSession();
        if (!session || timeframe == nullptr) {
            return nullptr;
        }
        // An own reference keeps the lent frame alive until getID has been called, even if the
        // caller lets go of it meanwhile.
        const auto frame = RefPtr<IZelTimeframe>::share(timeframe);
        NewRequestID id(session.get());
        if (!id) {
            return nullptr;
        }
        const auto request = RefPtr<CMarketDataRequest>::share(new CMarketDataRequest());
        request->setSubscriptionRequestType(SubscriptionSnapshot);
        request->setMDEntryTypeSet(CMarketDataRequest::EntryAsk);
        request->addRelatedSymbol(instrument);
        const ZelTimeframeUnit unit = frame->getUnit();
        const int size = frame->getSize();
        request->setTimingInterval(getTimingInterval(unit, size));
        // Bars of several hours are named by their frame: the interval alone says "hour".
        if (size != 1 && unit != Minute) {
            // A four-hour frame (size 4) gets here; a one-hour frame is stopped by its size and a
            // 15-minute one by its unit, so those two are described by the timing interval alone.
            request->setSettlType(frame->getID());
        }
        request->setTradingSessionID(kPriceTradingSession);
        request->setTradingSessionSubID(ZelConst::PRICE_SERVER);
        // The global is a pointer that may be null; the request then goes out without a response
        // format.
        if (IFixDefs::MSGTYPE_VRAXRESPONSE != nullptr) {
            request->setResponseFormat(IFixDefs::MSGTYPE_VRAXRESPONSE);
        }
        // The same id goes into both id fields and into the FixRequest around the object, so that
        // wrapper and content agree.
        request->setRequestID(id.get());
        request->setMDReqID(id.get());
        request->setNoSnapshot(maxBars);
        request->setMarketDepth(maxBars);
        return new FixRequest(id.get(), request.get());
    });
}

void MoxRequestFactory::fillMarketDataSnapshotRequestTime(IZelRequest* request, double from,
                                                          double to, bool includeWeekends) {
    // Needs neither lease nor guardedBuild: it edits an object that is already built and does not
    // use the session.
    auto* fix = dynamic_cast<FixRequest*>(request);
    if (fix == nullptr) {
        return;
    }
    // adopt takes over the reference getFixObject gives and drops it at the end, while the request
    // keeps the object. The range must be set before the request is sent.
    const auto object = RefPtr<AFixObject>::adopt(fix->getFixObject());
    if (auto* marketData = dynamic_cast<CMarketDataRequest*>(object.get())) {
        marketData->setStartDate(from);
        marketData->setEndDate(to);
        marketData->setIncludeWeekendData(includeWeekends);
    }
}

IZelRequest* MoxRequestFactory::createOrderRequest(IZelValueMap* valueMap) {
    return guardedBuild([&]() -> IZelRequest* {
        const SessionLease session = leaseSession();
        if (!session) {
            return nullptr;
        }
        // Cleared once the session is known to be there, so that a reason found after a failed
        // build belongs to this order and not to an earlier one.
        setLastError("");
        OrderRequestFactory factory(valueMap, session.get(), this);
        CommandRequest* request = factory.createRequest();
        if (request == nullptr) {
            // The order factory is local, so its reason has to be fetched before it goes out of
            // scope.
            setLastError(factory.getLastError());
        }
        return request;
    });
}

IZelValueMap* MoxRequestFactory::createValueMap() {
    // guardedBuild is here for the allocation alone; nothing reads the session.
    return guardedBuild([]() -> IZelValueMap* { return new ValueMap(); });
}
