/*
 * Turns wire messages into responses in two steps: the message becomes a protocol object, and the
 * class of that object, found by dynamic_cast, decides what is built. For a reply, the request
 * supplies the response type, the command number and the chart period, while the message supplies
 * the text and the other parameters. Responses that are filled after construction sit in a RefPtr
 * until detach, so an exception on the way frees them. When a reply yields no response, the reason
 * travels in the caller's error string.
 */
#include "session/responses/ResponseFactory.h"

#include <cstring>

#include "kwire/CUTCTimestamp.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "protocol/fix/FixObjectFactory.h"
#include "protocol/fix/Level2MarketDataSnapshot.h"
#include "protocol/fix/MarketDataRequest.h"
#include "protocol/fix/MarketDataRequestReject.h"
#include "protocol/fix/MoxMessage.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "protocol/fix/RTMPXmlMessage.h"
#include "protocol/fix/VRAXRequestReject.h"
#include "protocol/fix/VRAXResponse.h"
#include "protocol/fix/WireNumbers.h"
#include "session/base/RefPtr.h"
#include "session/base/Strings.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/FixRequest.h"
#include "session/requests/RequestCommand.h"
#include "session/responses/Level2MarketDataSnapshotResponse.h"
#include "session/responses/MarketDataSnapshotResponse.h"
#include "velqor2/Constants.h"

namespace {

// The object a message makes, held for the factory's work and released (deleted) after it.
RefPtr<AFixObject> objectOf(const IMessage* message) {
    return RefPtr<AFixObject>::share(CFixObjectFactory::toObject(nullptr, message));
}

// The timing interval a price-history request asked for. Only a market-data request (kind 0) is
// read as one; an RTMP chart request names its period in its "Period" parameter.
EPeriod periodOf(IZelRequest* request) {
    auto* fix = dynamic_cast<FixRequest*>(request);
    // getFixObject hands over a reference, so it is adopted here, whereas objectOf has to add one
    // with share. A null request or one of another class gives an empty pointer, and the result is
    // then PeriodTick.
    const auto object = RefPtr<AFixObject>::adopt(fix ? fix->getFixObject() : nullptr);
    if (!object) {
        return PeriodTick;
    }
    if (object->getKind() == KindMarketDataRequest) {
        if (auto* marketData = dynamic_cast<CMarketDataRequest*>(object.get())) {
            return marketData->getTimingInterval();
        }
    }
    if (auto* chart = dynamic_cast<CRTMPTradeSessionRequest*>(object.get())) {
        return static_cast<EPeriod>(wire::parseInt(chart->getParameter(ZelConst::PERIOD).c_str()));
    }
    return PeriodTick;
}

// Whether request asks an RTMP server for a price history (a chart request), whose replies this
// library has no reader for.
bool isRtmpPriceHistory(IZelRequest* request) {
    auto* fix = dynamic_cast<FixRequest*>(request);
    const auto object = RefPtr<AFixObject>::adopt(fix ? fix->getFixObject() : nullptr);
    // A null request, or one that is no FixRequest, leaves the object null, and the cast of null
    // gives false.
    return dynamic_cast<CRTMPChartSessionRequest*>(object.get()) != nullptr;
}

// The RefPtr owns the response while its text is stored, so a failed allocation there leaks
// nothing; detach then passes the single reference to the caller.
Response* pushedText(const char* text) {
    auto response = RefPtr<Response>::adopt(new Response(PushedTablesUpdate, ""));
    response->setResponse(text);
    return response.detach();
}

}  // namespace

ZelResponseType ResponseFactory::getResponseType(IZelRequest* request) {
    // A null request passes both casts as null and so ends at UnknownResponse.
    if (auto* command = dynamic_cast<CommandRequest*>(request)) {
        return getResponseTypeOfCommand(command->getCommandID());
    }
    if (dynamic_cast<FixRequest*>(request) != nullptr) {
        return MarketDataResponse;
    }
    return UnknownResponse;
}

// Variants of a command share one type, so a listener needs a single case for them: CommandTrades
// and CommandTradesOfAccount both give TradesRefresh.
ZelResponseType ResponseFactory::getResponseTypeOfCommand(int command) {
    switch (command) {
        case CommandAccounts:
            return AccountsRefresh;
        case CommandOffers:
            return OffersRefresh;
        case CommandOrdersOther45:
        case CommandOrders:
            return OrdersRefresh;
        case CommandTrades:
        case CommandTradesOther43:
        case CommandTradesOfAccount:
            return TradesRefresh;
        case CommandClosedTrades:
        case CommandClosedTradesOther69:
        case CommandClosedTradesOfAccount:
            return ClosedTradesRefresh;
        case CommandMessages:
            return MessagesRefresh;
        case CommandCreateOrder:
            return OrderCreated;
        case CommandSystemProperties:
            return SystemPropertiesResult;
        case CommandDeleteOrder:
        case CommandEditOrder:
        case CommandSetSubscriptionStatus:
        case CommandContingencyGroup:
            return CommandResult;
        case CommandMarginRequirements:
        case CommandMarginRequirementsOther143:
        case CommandMarginRequirementsOther144:
            return MarginRequirementsResult;
        case CommandLastOrderUpdate:
            return LastOrderUpdateResult;
        // A command that gets no case above still produces a response, but listeners see it typed
        // as UnknownResponse.
        default:
            return UnknownResponse;
    }
}

// The value -1 doubles as the sign for "no command", by which createResponseFromMessage chooses a
// plain Response over a CommandResponseImpl.
int ResponseFactory::getCommand(IZelRequest* request) {
    auto* command = dynamic_cast<CommandRequest*>(request);
    return command ? command->getCommandID() : -1;
}

CommandResponseImpl* ResponseFactory::createResponseFromCommand(ZelResponseType type, const char* requestID,
                                                                int command) {
    return new CommandResponseImpl(type, requestID, command);
}

// Success leaves error as it was. For "1;No funds;x" the first scan stops at offset 1 and the
// second runs from 2 to 10, so error becomes "No funds".
bool ResponseFactory::isValidVRAXResponse(const char* text, std::string& error) {
    const char* line = text ? text : "";
    if (line[0] == '0') {
        return true;
    }
    const char* separator = line;
    while (*separator != '\0' && *separator != '\n' && *separator != ';') {
        ++separator;
    }
    // The scan stopped at a newline or at the end, so the first line has no second field. Null and
    // empty texts end here too.
    if (*separator != ';') {
        error = Strings::getCanNotParseResponse();
        return false;
    }
    const char* begin = separator + 1;
    const char* end = begin;
    while (*end != '\0' && *end != '\n' && *end != ';') {
        ++end;
    }
    // The field may be empty, as in "1;;", and error is then empty as well; failureText covers
    // that case for the listener.
    error.assign(begin, end);
    return false;
}

void ResponseFactory::createErrorFromRejectRespone(const IMessage* message, std::string& error) {
    const RefPtr<AFixObject> object = objectOf(message);
    if (!object) {
        return;
    }
    // Cleared only once an object exists. From here on, a reject without text or an object of
    // another class ends with an empty error and not with an older one.
    error.clear();
    const char* text = nullptr;
    if (auto* reject = dynamic_cast<CVRAXRequestReject*>(object.get())) {
        text = reject->getText();
    } else if (auto* marketData = dynamic_cast<CMarketDataRequestReject*>(object.get())) {
        text = marketData->getText();
    }
    if (text != nullptr) {
        // The text is copied while object is still held, so error does not depend on the object's
        // life.
        error = text;
    }
}

const char* ResponseFactory::failureText(const std::string& error) {
    return error.empty() ? Strings::getRefusedWithoutReason() : error.c_str();
}

Response* ResponseFactory::createResponseFromMessage(IZelRequest* request, const IMessage* message,
                                                     std::string& error) {
    const RefPtr<AFixObject> object = objectOf(message);
    // A reply of the object format (whatever it holds), and an RTMP reply to an RTMP price
    // history (its text has no reader either), fail the request with a text saying so.
    const char* kind = message != nullptr ? message->getString(IFixDefs::FLDTAG_MSGTYPE) : nullptr;
    // These formats are turned away before the general cast below, because an RTMP reply can also
    // pass as a CVRAXResponse and would then become a MarketDataSnapshotResponse. The kind test
    // needs only the message, so it works even when no object was made.
    if ((kind != nullptr && std::strcmp(kind, IFixDefs::MSGTYPE_VRAXRTMPOBJECTRESPONSE) == 0) ||
        (dynamic_cast<CRTMPVRAXResponse*>(object.get()) != nullptr &&
         isRtmpPriceHistory(request))) {
        error = Strings::getReplyFormatNotRead();
        return nullptr;
    }
    auto* reply = dynamic_cast<CVRAXResponse*>(object.get());
    if (reply == nullptr) {
        // A reply message that makes no readable reply fails its request with a text saying so;
        // any other message (a reject, say) leaves error as it was.
        if (kind != nullptr && (std::strcmp(kind, IFixDefs::MSGTYPE_VRAXRESPONSE) == 0 ||
                                std::strcmp(kind, IFixDefs::MSGTYPE_VRAXRTMPRESPONSE) == 0)) {
            error = Strings::getCanNotParseResponse();
        }
        return nullptr;
    }
    const ZelResponseType type = getResponseType(request);
    // The reply stays alive through object until this function returns, and Response stores its
    // own copies of the text and the id. Without a request, the id named by the reply is used.
    const char* text = reply->getMessage();
    const char* requestID = request ? request->getRequestID() : reply->getReqID();

    if (type == MarketDataResponse) {
        // Price history: the bars are not preceded by a result code, so the text is not tested.
        auto response = RefPtr<MarketDataSnapshotResponse>::adopt(new MarketDataSnapshotResponse(type, requestID));
        // The period comes from the request and the other values from the reply. All are set
        // before detach, because a response is not changed once it has been handed out.
        response->setPeriod(periodOf(request));
        response->setLastBarTime(CUTCTimestamp(reply->getParameter(IFixDefs::FLDTAG_LAST_MINUTE)).toVariantTime());
        response->setLastBarVolume(wire::parseInt(reply->getParameter(IFixDefs::FLDTAG_LAST_MINUTE_VOLUME)));
        response->setResponse(text);
        response->setInstrument(reply->getParameter(IFixDefs::FLDTAG_SYMBOL));
        return response.detach();
    }

    // The RTMP test stands first so that the result-code test is skipped for RTMP text, which need
    // not begin with '0'. When a MOX reply fails the test, isValidVRAXResponse has already filled
    // error.
    const bool succeeded = dynamic_cast<CRTMPVRAXResponse*>(reply) != nullptr || isValidVRAXResponse(text, error);
    if (!succeeded) {
        return nullptr;
    }
    const int command = getCommand(request);
    // A CommandCreateOrder request gives a CommandResponseImpl of type OrderCreated; a null
    // request gives a plain Response of type UnknownResponse.
    auto response = RefPtr<Response>::adopt(command == -1 ? new Response(type, requestID)
                                                          : createResponseFromCommand(type, requestID, command));
    response->setResponse(text);
    return response.detach();
}

// A push answers no request, so its text is passed on without a result-code test and there is no
// error to report.
Response* ResponseFactory::createResponseFromMessage(const IMessage* message) {
    const RefPtr<AFixObject> object = objectOf(message);
    if (auto* mox = dynamic_cast<CMoxMessage*>(object.get())) {
        return pushedText(mox->getMessage());
    }
    if (auto* xml = dynamic_cast<CRTMPXmlMessage*>(object.get())) {
        return pushedText(xml->getMessage());
    }
    if (auto* snapshot = dynamic_cast<CLevel2MarketDataSnapshot*>(object.get())) {
        // The reference held by object ends when this function returns, so the new response has to
        // copy or count whatever it keeps of the snapshot.
        return new Level2MarketDataSnapshotResponse(snapshot);
    }
    return nullptr;
}
