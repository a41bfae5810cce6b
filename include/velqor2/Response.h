#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

// One reply of the server: its kind and the id of the request it answers. Its content is read
// through a reader from the session's response-reader factory (IZelResponseReaderFactory).
// A response is immutable once delivered; it may be lent to several listeners and readers on
// several threads at once.
class VELQOR2_API IZelResponse : public IAddRef {
public:
    IZelResponse();
    ~IZelResponse() override;

    // Set from the command of the answered request; PushedTablesUpdate for a server push.
    virtual ZelResponseType getType() = 0;
    // The id of the answered request, empty for a server push; text owned by the response.
    virtual const char* getRequestID() = 0;
};
