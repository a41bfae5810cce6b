#pragma once

#include <string>

#include "session/requests/BaseRequest.h"

// The RTMP session initialisation: a named request without a request id, whose name is copied at
// construction from ZelConst::RTMP_INIT_REQUEST_NAME ("SessionInitMsg").
class RTMPInitRequest : public BaseRequest {
public:
    RTMPInitRequest();
    ~RTMPInitRequest() override;

    const char* getName() const;

private:
    std::string m_name;
};
