/*
 * Picks the message object for a request by the request's dynamic class, fills it and lets it
 * write itself for the session. create guards the path against null arguments and exceptions,
 * while build makes the choice. A CommandRequest goes through convert, which calls fillBatch when
 * there are children; fillBatch in turn calls convert for each leaf, so a nested tree of requests
 * ends as one flat batch.
 */
#include "protocol/MessageBuilder.h"

#include <exception>

#include "kwire/IUserSession.h"
#include "protocol/PartyLiaison.h"
#include "protocol/fix/RTMPTradeSessionRequest.h"
#include "protocol/fix/TradeSessionRequestBatch.h"
#include "protocol/fix/VRAXCommand.h"
#include "session/base/RefPtr.h"
#include "session/requests/CommandRequest.h"
#include "session/requests/FixRequest.h"
#include "session/requests/RTMPInitRequest.h"
#include "vexo/BoundException.h"

namespace {

// The originating application named in the parties text of every MOX request.
constexpr const char* kOrigination = "zel2";

IMessage* writeRTMP(CRTMPTradeSessionRequest& object, IUserSession* session) {
    object.setParameter("SessionId", session->getSessionID());
    return object.toMessage(session);
}

IMessage* build(BaseRequest* request, IUserSession* session) {
    // The first cast that succeeds decides, so a class derived from another one tested here has to
    // be tested before it.
    if (auto* rtmp = dynamic_cast<RTMPCommandRequest*>(request)) {
        // share, because a new message object starts with count 0; the holder's reference is what
        // frees it on return or on a throw.
        auto object = RefPtr<CRTMPTradeSessionRequest>::share(new CRTMPTradeSessionRequest());
        object->setName(rtmp->getName());
        object->setRequestID(rtmp->getRequestID());
        object->setParameter("Type", "MSG");
        return writeRTMP(*object, session);
    }
    if (auto* command = dynamic_cast<CommandRequest*>(request)) {
        // adopt, because convert already returns one reference; sharing it would add a second that
        // nobody releases.
        auto object = RefPtr<CZMOXTradeSessionRequest>::adopt(
            IMessageBuilder::convert(command, command->getCommandID()));
        auto wrapper = RefPtr<CVRAXCommand>::share(new CVRAXCommand());
        wrapper->setRequest(object.get());
        return wrapper->toMessage(session);
    }
    if (auto* init = dynamic_cast<RTMPInitRequest*>(request)) {
        auto object = RefPtr<CRTMPTradeSessionRequest>::share(new CRTMPTradeSessionRequest());
        object->setName(init->getName());
        return writeRTMP(*object, session);
    }
    if (auto* fix = dynamic_cast<FixRequest*>(request)) {
        auto object = RefPtr<AFixObject>::adopt(fix->getFixObject());
        return object ? object->toMessage(session) : nullptr;
    }
    return nullptr;
}

}  // namespace

IMessage* IMessageBuilder::create(BaseRequest* request, IUserSession* session) {
    if (request == nullptr || session == nullptr) {
        return nullptr;
    }
    // Called from the application's sendRequest: nothing thrown while a message is written may
    // cross back; such a request sends nothing.
    try {
        return build(request, session);
    } catch (vexo::BoundException* error) {
        // This exception is thrown as a pointer, so the handler has to delete the object itself.
        delete error;
    } catch (const std::exception&) {
    }
    return nullptr;
}

CZMOXTradeSessionRequest* IMessageBuilder::convert(BaseRequest* request, int rid) {
    if (request == nullptr) {
        return nullptr;
    }
    const bool isBatch = request->getChildrenCount() != 0;
    CZMOXTradeSessionRequest* object =
        isBatch ? new CTradeSessionRequestBatch() : new CZMOXTradeSessionRequest();
    // Held before the setters run, so an exception in one of them still frees the object; detach
    // later passes this same reference to the caller.
    auto held = RefPtr<CZMOXTradeSessionRequest>::share(object);
    object->setRID(rid);
    object->setRequestID(request->getRequestID());
    PartyLiaison liaison;
    liaison.setOrigination(kOrigination);
    object->setParties(liaison.makeParties(nullptr).c_str());
    if (auto* command = dynamic_cast<CommandRequest*>(request)) {
        const int count = command->getParamCount();
        for (int i = 0; i < count; ++i) {
            object->setParameter(command->getParamName(i), command->getParamValue(i));
        }
    }
    if (isBatch) {
        auto* batch = static_cast<CTradeSessionRequestBatch*>(object);
        batch->setBatchResponseRequired(false);
        fillBatch(batch, request, rid);
    }
    return held.detach();
}

void IMessageBuilder::fillBatch(CTradeSessionRequestBatch* batch, BaseRequest* request, int rid) {
    if (batch == nullptr || request == nullptr) {
        return;
    }
    const int count = request->getChildrenCount();
    for (int i = 0; i < count; ++i) {
        auto child = RefPtr<IZelRequest>::adopt(request->getChildRequest(i));
        auto* childRequest = dynamic_cast<BaseRequest*>(child.get());
        if (childRequest == nullptr) {
            continue;
        }
        // A child with children adds only its leaves; its own id and parameters are not carried. A
        // root holding one leaf and one group of two leaves gives a batch of three members.
        if (childRequest->getChildrenCount() != 0) {
            fillBatch(batch, childRequest, rid);
        } else {
            // This child has no children, so convert makes a plain request and does not come back
            // to fillBatch.
            auto member = RefPtr<CZMOXTradeSessionRequest>::adopt(convert(childRequest, rid));
            batch->addRequest(member.get());
        }
    }
}
