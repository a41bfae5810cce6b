#pragma once

#include <locale.h>

#include "velqor2/Export.h"

// Protocol and property names of the servers, as their wire text. The pointers are writable
// (a host may point one elsewhere before the first session is created); the texts they point at
// are constant.
namespace ZelConst {
extern VELQOR2_API const char* TRADER_LOGIN_EXTRA_COMMAND;    // "EXTRA=3,139,9,5,138"
extern VELQOR2_API const char* PIN_EXTRA_COMMAND;             // "PIN="
extern VELQOR2_API const int LOGOUT_CMD;                      // 2, the logout command number
extern VELQOR2_API const char* PRICE_TERMINAL;                // "EXT_PRICE_TERMINAL"
extern VELQOR2_API const char* APPLICATION_NAME;              // "ZEL2"
extern VELQOR2_API const char* PRICE_SERVER;                  // "PriceServer"
extern VELQOR2_API const char* QTXT_FIELD;                    // "QTXT"
extern VELQOR2_API const char* QID_FIELD;                     // "QID_FIELD"
extern VELQOR2_API const char* RTMP_INIT_REQUEST_NAME;        // "SessionInitMsg"
extern VELQOR2_API const char* RTMP_SYS_CONFIG_MSG;           // "SysConfigMsg"
extern VELQOR2_API const char* INSTRUMENT;                    // "Instrument"
extern VELQOR2_API const char* PERIOD;                        // "Period"
extern VELQOR2_API const char* DateFrom;                      // "DateFrom"
extern VELQOR2_API const char* DateTo;                        // "DateTo"
extern VELQOR2_API const char* IncludeWeekends;               // "IncludeWeekends"
extern VELQOR2_API const char* RespFmt;                       // "RespFmt"
extern VELQOR2_API const char* AMF3_ENCODING;                 // "amf3"
extern VELQOR2_API const char* RTMP_GET_PRICE_HISTORY_NAME;   // "GetPriceHistory"
extern VELQOR2_API const char* RTMP_SESSION_ID;               // "SessionId"
extern VELQOR2_API const char* TransportProvider;             // "TransportProvider"
extern VELQOR2_API const char* RTMP;                          // "RTMP"
extern VELQOR2_API const char* SYS_PROPERTY_NON_CHANGED_VALUE;  // "NON_CHANGED_VALUE"
extern VELQOR2_API const char* TRANSPORT_LOG_FILENAME;        // "zel2_transport.log"
}  // namespace ZelConst

// The library's own version; a server that requires a later API version refuses the login.
extern VELQOR2_API const char sz_trenlink_api_version[];  // "api_ver.1.0.3"
// A build label.
extern VELQOR2_API const char sz_trenlink_api_build[];    // "build.1"

// The process-wide C locale with which every number in server text is parsed, whatever the
// application's locale. Created when the library is loaded and freed when it is unloaded;
// null outside that time.
extern VELQOR2_API locale_t zel2_locale;
