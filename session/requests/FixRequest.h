#pragma once

#include "session/requests/BaseRequest.h"

class AFixObject;

// A request that carries a ready message object (a price-history request): the message builder
// sends what the object writes. The request holds one reference on the object for its lifetime.
class FixRequest : public BaseRequest {
public:
    // Adds a reference to object (which may be null).
    FixRequest(const char* requestID, AFixObject* object);
    // Releases the object.
    ~FixRequest() override;

    // The object with a reference added, which the caller releases; null when there is none.
    AFixObject* getFixObject();

private:
    AFixObject* m_object;
};
