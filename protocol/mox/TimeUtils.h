#pragma once

#include <cstddef>

#include "vexo/date.h"

// Time stamps of the MOX servers: decimal digits, month first, MMDDYYYYHHMMSS, or with three
// more digits of milliseconds, MMDDYYYYHHMMSSmmm; the servers write them without a time zone.
class TimeUtils {
public:
    TimeUtils() = delete;

    // The time stamp as an OLE date, or the empty date (serial 0) when text is no time stamp:
    // null, shorter than 14 characters, holding anything but digits, or fields that form no
    // valid date and time. Milliseconds are read only from a text of exactly 17 digits; the
    // digits from the 15th on of any other length are ignored.
    static vexo::date parseVRAXMoxMessageTimeStamp(const char* text);
    // The same for the first length characters of text.
    static vexo::date parseVRAXMoxMessageTimeStamp(const char* text, std::size_t length);
};
