/*
 * Converts between UTC text of the form 20240131-09:30:00, optionally followed by .250, and an OLE
 * date held as a double. Input that cannot be used is stored as 0.0 by either constructor, so
 * isValid and toString need only test for that one value.
 */
#include "kwire/CUTCTimestamp.h"

#include <cstdio>
#include <cstring>

#include "vexo/date.h"

namespace {

// Reads count digits at text; false when any of them is not a digit.
bool readDigits(const char* text, int count, unsigned short& value) {
    value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        // "2024" builds up as 2, 20, 202, 2024; callers ask for at most four digits, so the result
        // fits an unsigned short.
        value = static_cast<unsigned short>(value * 10 + (text[i] - '0'));
    }
    return true;
}

double parse(const char* text) {
    if (!text) {
        return 0.0;
    }
    const size_t length = std::strlen(text);
    // Must come before the reads at fixed offsets below, which it keeps inside the string: 17
    // characters without milliseconds, 21 with them.
    if (length != 17 && length != 21) {
        return 0.0;
    }
    // Only millisecond needs a starting value, as the 17-character form never reads it.
    unsigned short year, month, day, hour, minute, second, millisecond = 0;
    if (!readDigits(text, 4, year) || !readDigits(text + 4, 2, month) ||
        !readDigits(text + 6, 2, day) || text[8] != '-' || !readDigits(text + 9, 2, hour) ||
        text[11] != ':' || !readDigits(text + 12, 2, minute) || text[14] != ':' ||
        !readDigits(text + 15, 2, second)) {
        return 0.0;
    }
    if (length == 21 && (text[17] != '.' || !readDigits(text + 18, 3, millisecond))) {
        return 0.0;
    }
    if (year < 100) {
        return 0.0;  // below the range of OLE dates
    }
    // vexo::date::construct gives 0.0 for fields that form no valid date and time.
    return vexo::date::construct(year, month, day, hour, minute, second, millisecond);
}

}  // namespace

CUTCTimestamp::CUTCTimestamp() : m_variantTime(0.0) {}

CUTCTimestamp::CUTCTimestamp(const char* text) : m_variantTime(parse(text)) {}

// NaN fails both comparisons and so also becomes 0.0.
CUTCTimestamp::CUTCTimestamp(double variantTime)
    : m_variantTime(variantTime >= vexo::date::minDate && variantTime <= vexo::date::maxDate + 1.0
                        ? variantTime
                        : 0.0) {}

double CUTCTimestamp::toVariantTime() const { return m_variantTime; }

bool CUTCTimestamp::isValid() const { return m_variantTime != 0.0; }

std::string CUTCTimestamp::toString() const {
    if (!isValid()) {
        return std::string();
    }
    unsigned short year, month, day, hour, minute, second, millisecond;
    vexo::date::split(m_variantTime, year, month, day, hour, minute, second, millisecond);
    char text[64];
    // Zero milliseconds are left out, so text ending in .000 comes back in the 17-character form.
    if (millisecond != 0) {
        std::snprintf(text, sizeof text, "%04u%02u%02u-%02u:%02u:%02u.%03u", year, month, day,
                      hour, minute, second, millisecond);
    } else {
        std::snprintf(text, sizeof text, "%04u%02u%02u-%02u:%02u:%02u", year, month, day, hour,
                      minute, second);
    }
    return text;
}
