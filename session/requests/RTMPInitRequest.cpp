/*
 * Builds a request whose name is copied once at construction, a null constant giving an empty
 * name.
 */
#include "session/requests/RTMPInitRequest.h"

#include "velqor2/Constants.h"

RTMPInitRequest::RTMPInitRequest()
    : BaseRequest(""),
      m_name(ZelConst::RTMP_INIT_REQUEST_NAME ? ZelConst::RTMP_INIT_REQUEST_NAME : "") {}

RTMPInitRequest::~RTMPInitRequest() = default;

const char* RTMPInitRequest::getName() const { return m_name.c_str(); }
