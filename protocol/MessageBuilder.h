#pragma once

class BaseRequest;
class CTradeSessionRequestBatch;
class CZMOXTradeSessionRequest;
class IMessage;
class IUserSession;

// Turns a request object into the protocol message that carries it. Keeps nothing between calls;
// every message object it makes is released before it returns. Runs on the thread that sends the
// request.
//
// The request classes, tested in this order:
// - RTMPCommandRequest: one XML element named after the command, with the parameters
//   "RequestId" (the request id), "SessionId" (the session's id) and "Type" = "MSG"; the command's
//   own parameters are not carried;
// - CommandRequest: a MOX request (convert), or one flat batch of its leaf requests when it has
//   children;
// - RTMPInitRequest: the element "SessionInitMsg" with "SessionId" only;
// - FixRequest: whatever its message object writes.
// Every MOX request carries the parties text of PartyLiaison with origination "zel2".
class IMessageBuilder {
public:
    // The message for request on session, owned by the caller (who sends it and frees it with
    // ConnectionManagerEx::freeObject); null for a null request or session, a request of another
    // class, and a request that writes no message.
    static IMessage* create(BaseRequest* request, IUserSession* session);
    // A new MOX request for request (a CTradeSessionRequestBatch of its leaves when it has
    // children) with command number rid, the request's id, the parties text and, for a
    // CommandRequest, its parameters in order; the caller holds one reference on it. Null for a
    // null request.
    static CZMOXTradeSessionRequest* convert(BaseRequest* request, int rid);
    // Adds to batch the converted leaf requests below request, depth first, each with command
    // number rid. Null children are passed over.
    static void fillBatch(CTradeSessionRequestBatch* batch, BaseRequest* request, int rid);
};
