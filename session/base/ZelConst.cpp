#include "velqor2/Constants.h"

namespace ZelConst {
const char* TRADER_LOGIN_EXTRA_COMMAND = "EXTRA=3,139,9,5,138";
const char* PIN_EXTRA_COMMAND = "PIN=";
const int LOGOUT_CMD = 2;
const char* PRICE_TERMINAL = "EXT_PRICE_TERMINAL";
const char* APPLICATION_NAME = "ZEL2";
const char* PRICE_SERVER = "PriceServer";
const char* QTXT_FIELD = "QTXT";
const char* QID_FIELD = "QID_FIELD";
const char* RTMP_INIT_REQUEST_NAME = "SessionInitMsg";
const char* RTMP_SYS_CONFIG_MSG = "SysConfigMsg";
const char* INSTRUMENT = "Instrument";
const char* PERIOD = "Period";
const char* DateFrom = "DateFrom";
const char* DateTo = "DateTo";
const char* IncludeWeekends = "IncludeWeekends";
const char* RespFmt = "RespFmt";
const char* AMF3_ENCODING = "amf3";
const char* RTMP_GET_PRICE_HISTORY_NAME = "GetPriceHistory";
const char* RTMP_SESSION_ID = "SessionId";
const char* TransportProvider = "TransportProvider";
const char* RTMP = "RTMP";
const char* SYS_PROPERTY_NON_CHANGED_VALUE = "NON_CHANGED_VALUE";
const char* TRANSPORT_LOG_FILENAME = "zel2_transport.log";
}  // namespace ZelConst

const char sz_trenlink_api_version[] = "api_ver.1.0.3";
const char sz_trenlink_api_build[] = "build.1";

// The library's load steps create the locale and its unload steps free it and set this back to
// null; it is null until then.
locale_t zel2_locale = nullptr;
