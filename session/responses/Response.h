#pragma once

#include <string>

#include "tables/UpdateOrigin.h"
#include "velqor2/AddRef.h"
#include "velqor2/Response.h"

// A reply as the listeners and readers see it: its type, the id of the request it answers (empty
// for a server push) and its payload text (MOX result-set text or XML), which the readers parse.
// Built completely by the response factory (or the login rules) and not changed afterwards, so it
// may be lent to several listeners and readers on several threads at once; only the count, which
// starts at 1, is shared.
class Response : public IZelResponse, public CThreadSafeAddRefImpl, public IUpdateOrigin {
public:
    // A null request id stores "".
    Response(ZelResponseType type, const char* requestID);
    ~Response() override;

    int addRef() override;
    int release() override;
    ZelResponseType getType() override;
    // Owned by the response.
    const char* getRequestID() override;

    // The payload text, valid while the response lives; "" until set.
    const char* getResponse() const;
    // Replaces the payload (null stores ""). Only while the response is being built.
    void setResponse(const char* text);

    // Whether the message came from the price-feed session, whose server may change prices only
    // (see TablesUpdatesApplier); false until set, and set only while the response is being built.
    bool isFromPriceFeed() const noexcept override { return m_fromPriceFeed; }
    void setFromPriceFeed(bool fromPriceFeed) noexcept { m_fromPriceFeed = fromPriceFeed; }

private:
    std::string m_requestID;
    ZelResponseType m_type;
    std::string m_response;
    bool m_fromPriceFeed = false;
};

// The reply to a CommandRequest, with the command number of the request it answers.
class CommandResponseImpl : public Response {
public:
    CommandResponseImpl(ZelResponseType type, const char* requestID, int command);
    ~CommandResponseImpl() override;

    // The RequestCommand code of the answered request.
    int getCommand() const;

private:
    int m_command;
};
