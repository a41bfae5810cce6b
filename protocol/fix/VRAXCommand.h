#pragma once

#include <string>

#include "protocol/fix/AFixObject.h"

class CTradeSessionRequest;
class CTradeSessionRequestBatch;

// The wrapper through which a trade-session request or a request batch is turned into the message
// that is sent. It holds no reference on what it wraps: its holder keeps the request alive while
// the command is used. Sent only.
class CVRAXCommand : public AFixObject {
public:
    CVRAXCommand();
    ~CVRAXCommand() override;

    int getKind() override;  // 7
    // The batch's message when a batch is set, else the request's; null for a null session or
    // with nothing wrapped. The test request id becomes the delegate's request id (read after
    // its toMessage, which may have drawn it).
    IMessage* toMessage(IUserSession* session) override;
    // False: the object is never received.
    bool fill(IMessage* message) override;

    void setRequest(CTradeSessionRequest* request);
    void setBatch(CTradeSessionRequestBatch* batch);
    const char* getTestReqID() const;

private:
    CTradeSessionRequest* m_request = nullptr;
    CTradeSessionRequestBatch* m_batch = nullptr;
    std::string m_testReqID;
};
