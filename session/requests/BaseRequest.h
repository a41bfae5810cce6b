#pragma once

#include <string>

#include "velqor2/AddRef.h"
#include "velqor2/Requests.h"

// Root of the request objects that the request factories hand out: the request id, copied at
// construction (a null id becomes the empty text), so that the factory may give the id text back
// to the messaging library at once. Counted from 1 in CThreadSafeAddRefImpl; any thread may add
// or release a reference (replies release on the messaging library's threads). Everything else
// is written while the request is built and only read afterwards.
//
// The message builder tells the request classes apart by their run-time class (RTMPCommandRequest,
// CommandRequest, RTMPInitRequest, FixRequest).
class BaseRequest : public IZelRequest, public CThreadSafeAddRefImpl {
public:
    explicit BaseRequest(const char* requestID);
    ~BaseRequest() override;

    int addRef() override;
    int release() override;
    const char* getRequestID() override;
    // No children: 0 and null.
    int getChildrenCount() override;
    IZelRequest* getChildRequest(int index) override;

private:
    std::string m_requestID;
};
