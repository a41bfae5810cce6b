#pragma once

#include <string>

#include "velqor2/Enums.h"

class CommandResponseImpl;
class IMessage;
class IZelRequest;
class Response;

// Turns what the servers send into the responses the listeners see, and so decides which
// callback a message leads to. Static functions only, no state: it runs on whichever thread
// delivers the message (a thread of the messaging library). It never throws for bad input; only
// an allocation failure escapes, as std::bad_alloc, with nothing leaked.
//
// How the message dispatch uses it (the order in which it tells messages apart is its own):
// 1. A reply to a pending request (MSGTYPE_VRAXRESPONSE, MSGTYPE_VRAXRTMPRESPONSE,
//    MSGTYPE_VRAXRTMPOBJECTRESPONSE): call
//    createResponseFromMessage(request, message, error) with an empty error. A response leads to
//    onRequestCompleted(requestID, response) of every response listener, and the dispatch then
//    releases the one reference it was given; null leads to onRequestFailed(requestID, error).
// 2. A reject (MSGTYPE_VRAXREQUESTREJECT, MSGTYPE_MARKETDATAREQUESTREJECT):
//    createErrorFromRejectRespone(message, error), then onRequestFailed(requestID, error).
// 3. A server push (MSGTYPE_MOXMESSAGE, MSGTYPE_VRAXXMLMESSAGE,
//    MSGTYPE_VRAXRTMPMARKETDATASNAPSHOT): createResponseFromMessage(message); a response leads
//    to onTablesUpdates(response) and is released after; null leads to nothing.
//
// Failure texts are built by value from what the server sent (never used as a format, never
// kept in storage shared between threads): the server's error description, "Cannot parse the
// response.", or a reject's text, as the server wrote it; failureText gives a listener a
// catalog text where the server gave none.
class ResponseFactory {
public:
    // The type of a reply to request: by the command of a CommandRequest (and its RTMP subclass),
    // MarketDataResponse for a FixRequest, UnknownResponse for null and any other request.
    static ZelResponseType getResponseType(IZelRequest* request);
    // The type of a reply to a command: the refresh types of the tables, OrderCreated,
    // SystemPropertiesResult, CommandResult, MarginRequirementsResult, LastOrderUpdateResult;
    // UnknownResponse for any command not among them. The login rules type the replies the user
    // session holds by it.
    static ZelResponseType getResponseTypeOfCommand(int command);
    // The command of a CommandRequest (its RTMP subclass included); -1 for null and any other
    // request.
    static int getCommand(IZelRequest* request);

    // A new command response with one reference and no payload text.
    static CommandResponseImpl* createResponseFromCommand(ZelResponseType type, const char* requestID, int command);

    // Whether a MOX reply text reports success: its first character is '0'. Otherwise error is
    // the second ';'-separated field of the first line (up to the next ';', the newline or the
    // end), or "Cannot parse the response." when the first line holds no ';' (or text is null).
    static bool isValidVRAXResponse(const char* text, std::string& error);

    // The failure text of a reject: the text of a request reject or of a market-data request
    // reject, "" when it has none. A message that makes no object leaves error untouched.
    static void createErrorFromRejectRespone(const IMessage* message, std::string& error);
    // The text a response listener is given for a failed request: error, or, when the server
    // gave no reason (error empty), Strings::getRefusedWithoutReason(). Valid while error is.
    static const char* failureText(const std::string& error);

    // The response (one reference, the caller's) to a reply that answers request, or null with
    // error set to why. An RTMP object reply (MSGTYPE_VRAXRTMPOBJECTRESPONSE, the "amf3" price
    // history format) and an RTMP reply to an RTMP price-history request have no reader: null
    // with Strings::getReplyFormatNotRead(). Another reply to a price-history FixRequest is a
    // MarketDataSnapshotResponse whatever its text, with the request's period (the timing
    // interval of a market-data request, the "Period" of an RTMP chart request, 0 for anything
    // else) and the instrument and last minute the reply names. Any other reply succeeds when it
    // is an RTMP reply or a MOX reply whose text isValidVRAXResponse: a CommandResponseImpl for a
    // command request, else a plain Response. A reply message that makes no reply gives null
    // with Strings::getCanNotParseResponse(); a message that is no reply gives null and leaves
    // error untouched.
    static Response* createResponseFromMessage(IZelRequest* request, const IMessage* message, std::string& error);

    // The response (one reference, the caller's; type PushedTablesUpdate, no request id) to a
    // server push: a MOX update or RTMP XML message with its text, or a level-2 snapshot
    // (Level2MarketDataSnapshotResponse). Null for any other message.
    static Response* createResponseFromMessage(const IMessage* message);
};
