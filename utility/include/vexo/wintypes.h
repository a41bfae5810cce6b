#pragma once

#include <cstdint>

// Broken-down time with the Windows field layout (eight unsigned 16-bit fields, 16 bytes).
// wDayOfWeek is 0 (Sunday) .. 6 (Saturday); this library writes 65535 where a serial has no
// day of the week (it lies outside the supported range).
struct SYSTEMTIME {
    uint16_t wYear;
    uint16_t wMonth;
    uint16_t wDayOfWeek;
    uint16_t wDay;
    uint16_t wHour;
    uint16_t wMinute;
    uint16_t wSecond;
    uint16_t wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16, "SYSTEMTIME keeps the Windows layout");

// One time zone: a standard offset and an optional yearly daylight-saving period.
// UTC = local standard time + Bias (minutes; east of Greenwich is negative).
// The name fields use the platform's wchar_t (4 bytes on Linux, so the record is larger than
// the Windows one); they are never read by this system.
// StandardDate and DaylightDate are either a recurring rule (wYear 0: wMonth, wDayOfWeek,
// wDay = week 1..4 or 5 for the last, wHour) or an absolute date (wYear the year, wDay the
// day of the month, wHour, wMinute) for a change that does not recur on a weekday rule.
struct TIME_ZONE_INFORMATION {
    int32_t Bias;
    wchar_t StandardName[32];
    SYSTEMTIME StandardDate;
    int32_t StandardBias;
    wchar_t DaylightName[32];
    SYSTEMTIME DaylightDate;
    int32_t DaylightBias;
};
