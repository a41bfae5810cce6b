#pragma once

#include <string>

#include "kwire/Owned.h"
#include "vexo/AObject.h"

class IMessage;
class IUserSession;

// Kind numbers of the message objects, as getKind gives them.
enum FixObjectKind : int {
    KindMarketDataRequest = 0,
    KindMarketDataSnapshot = 1,
    KindMarketDataRequestReject = 2,
    KindTradingSessionStatus = 3,
    KindTradingSessionStatusRequest = 4,
    KindTradeSessionRequest = 5,
    KindMoxMessage = 6,
    KindVRAXCommand = 7,
    KindVRAXResponse = 8,
    KindVRAXRequestReject = 9,
    KindTradeSessionRequestBatch = 10,
    KindResponseBatch = 11,
    KindRTMPXmlMessage = 12,
    KindLevel2MarketDataSnapshot = 13,
    KindRTMPVRAXObjectResponse = 14,
    KindRTMPChartSessionRequest = 15
};

// Root of the message objects: one class per kind of FIX-style message, which writes itself into
// a new message of the messaging library (toMessage, for what is sent) or reads itself from a
// received one (fill, for what is received). CFixObjectFactory makes the received ones.
//
// Counting (vexo::AObject): an object leaves its constructor and the factory with count 0; whoever
// keeps it takes a reference (RefPtr::share) and the last release deletes it. An object is filled
// once, from one message, and used by one thread at a time; only its count is shared.
//
// Contract of toMessage: the message is made by the session's message factory with the session's
// id as sender; each repeating group is built through FixGroupList (every entry and then the list
// freed right after it is attached), so the object keeps no pointer into the message. The new
// message belongs to the caller, who sends it and frees it with ConnectionManagerEx::freeObject.
// A class that is never sent, or that cannot be written (a null session, an object whose state
// has no wire form), gives null. toMessage and fill let no exception out.
//
// Contract of fill: fields are read with the typed getters (absent: null or 0); the result is
// false when the message is not one the class accepts or lacks what the class cannot do without.
class AFixObject : public vexo::AObject {
public:
    AFixObject();
    ~AFixObject() override;

    virtual int getKind() = 0;
    virtual IMessage* toMessage(IUserSession* session) = 0;
    virtual bool fill(IMessage* message) = 0;

    // The id that an outgoing object sends; empty at construction. Received objects keep the ids
    // they read in fields of their own.
    const char* getRequestID() const;
    // Null stores the empty text.
    void setRequestID(const char* requestID);

protected:
    // A new message of type with the session's id as sender; null for a null session or one
    // without a message factory.
    static kwire::OwnedMessage createMessage(IUserSession* session, const char* type);

private:
    std::string m_requestID;
};
