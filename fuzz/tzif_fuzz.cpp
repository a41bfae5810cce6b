// Compiled zone files as the time converter reads them: arbitrary bytes parsed as a zone file.
// When they parse, every transition and type is read back, the zone record is derived at a
// spread of moments (as a named zone and as the local one), and conversions with each record
// are checked:
// - every field of the record's change dates is a calendar field (month 1..12, hour 0..23, ...);
// - UTC to local time moves by one of the record's two offsets (standard or daylight);
// - local time back to UTC gives the UTC moment again wherever that local time is unambiguous:
//   exactly one of the two offsets leads from a UTC moment to it (not in the hour skipped or
//   repeated at a change), when the UTC moments of both offsets lie in the local time's year
//   (the rules are read per year, so the two sides of a new year may disagree) and the year's
//   changes lie further apart than the daylight shift.
// The conversions run as the converter runs them: serial to calendar fields, the zone function,
// calendar fields to serial, in whole seconds.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "session/time/TimeConverter.h"
#include "session/time/TzifData.h"
#include "vexo/date.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

constexpr double kSecondsPerDay = 86400.0;
// 1970-01-01 as a serial.
constexpr double kEpochSerial = 25569.0;

int64_t secondsOf(double serial) { return std::llround(serial * kSecondsPerDay); }
double serialOf(int64_t seconds) { return static_cast<double>(seconds) / kSecondsPerDay; }

// UTC seconds (since 1899-12-30) to the zone's local time, or back.
int64_t convertWith(TIME_ZONE_INFORMATION& zone, int64_t seconds, bool toUtc) {
    SYSTEMTIME in{};
    SYSTEMTIME out{};
    vexo::date::variantTimeToSystemTime(serialOf(seconds), &in);
    in.wMilliseconds = 0;
    if (toUtc) {
        vexo::date::tzSpecificLocalTimeToSystemTime(&zone, &in, &out);
    } else {
        vexo::date::systemTimeToTzSpecificLocalTime(&zone, &in, &out);
    }
    double result = 0.0;
    vexo::date::systemTimeToVariantTime(&out, &result);
    return secondsOf(result);
}

int yearOf(int64_t seconds) {
    unsigned short year, month, day, hour, minute, second;
    vexo::date::split(serialOf(seconds), year, month, day, hour, minute, second);
    return year;
}

void checkDate(const SYSTEMTIME& date) {
    if (date.wMonth == 0) {
        // No change: the whole date is empty.
        if (date.wYear != 0 || date.wDay != 0 || date.wHour != 0 || date.wMinute != 0 ||
            date.wDayOfWeek != 0) {
            fail();
        }
        return;
    }
    if (date.wMonth > 12 || date.wHour > 23 || date.wMinute > 59 || date.wDayOfWeek > 6 ||
        date.wDay > 31 || (date.wYear != 0 && date.wDay == 0) ||
        (date.wYear == 0 && date.wDay > 5)) {
        fail();
    }
}

// Whether the year's two changes lie more than twice the daylight shift apart, both ways round
// the year. Reading local time back assumes so: a period shorter than the shift makes the clock
// times of its two ends overlap, which no zone has.
bool changesApart(TIME_ZONE_INFORMATION& zone, int year, int64_t shiftSeconds) {
    const double toDaylight = vexo::date::getDayFromTimeZoneInfo(&zone.DaylightDate, year).getSerial();
    const double toStandard = vexo::date::getDayFromTimeZoneInfo(&zone.StandardDate, year).getSerial();
    const double gap = std::fabs(toDaylight - toStandard);
    const double shift = 2.0 * static_cast<double>(std::llabs(shiftSeconds)) / kSecondsPerDay;
    return gap > shift && 365.0 - gap > shift;
}

void checkConversions(TIME_ZONE_INFORMATION& zone, const uint8_t* data, size_t size) {
    checkDate(zone.StandardDate);
    checkDate(zone.DaylightDate);
    const int64_t standard = -60 * (static_cast<int64_t>(zone.Bias) + zone.StandardBias);
    const int64_t daylight = -60 * (static_cast<int64_t>(zone.Bias) + zone.DaylightBias);
    // Offsets beyond a day leave the calendar's range near its ends and name no real zone.
    if (std::llabs(standard) > 86400 || std::llabs(daylight) > 86400) {
        return;
    }
    // Moments around each year's changes and a few fixed ones, between 1970 and 2100; the last
    // bytes of the input pick some too, so that the fuzzer can aim at a change.
    int64_t moments[12];
    size_t count = 0;
    const int64_t epoch = static_cast<int64_t>(kEpochSerial * kSecondsPerDay);
    for (const int64_t unix : {0LL, 946684800LL, 1711846800LL, 1729990800LL, 2147483647LL}) {
        moments[count++] = epoch + unix;
    }
    for (size_t i = 0; i < 7 && i * 4 + 4 <= size; ++i) {
        uint32_t value = 0;
        std::memcpy(&value, data + size - 4 * (i + 1), 4);
        moments[count++] = epoch + static_cast<int64_t>(value) % (130LL * 365 * 86400);
    }
    for (size_t i = 0; i < count; ++i) {
        const int64_t utc = moments[i];
        const int64_t local = convertWith(zone, utc, false);
        if (local - utc != standard && local - utc != daylight) {
            fail();
        }
        // The UTC moments from which one of the offsets leads to local time.
        int leading = 0;
        for (const int64_t offset : {standard, daylight}) {
            if (offset == daylight && daylight == standard) {
                break;
            }
            if (convertWith(zone, local - offset, false) == local) {
                ++leading;
            }
        }
        const int year = yearOf(local);
        const bool oneYear = yearOf(local - standard) == year && yearOf(local - daylight) == year;
        if (leading == 1 && oneYear && changesApart(zone, year, daylight - standard) &&
            convertWith(zone, local, true) != utc) {
            fail();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TzifData zone;
    if (!zone.parse(data, size)) {
        return 0;
    }
    // Every accessor over its whole range (within the bytes, which the sanitizer checks).
    int64_t checksum = 0;
    for (size_t i = 0; i < zone.transitionCount(); ++i) {
        const int64_t time = zone.transitionTime(i);
        if (time < 0) {
            fail();
        }
        checksum += time + zone.transitionType(i).utcOffset;
    }
    for (size_t i = 0; i < zone.typeCount(); ++i) {
        checksum += zone.type(i).utcOffset;
    }
    // At most 2^32 transitions and types of 32-bit values: the sum cannot come near this.
    if (checksum < INT64_MIN / 2) {
        fail();
    }
    // The record at moments before, among and after the transitions.
    time_t moments[8] = {0, 1711846800, 2147483647};
    size_t count = 3;
    const size_t transitions = zone.transitionCount();
    for (size_t k = 0; k < 5 && transitions > 0; ++k) {
        moments[count++] = static_cast<time_t>(zone.transitionTime(k * (transitions - 1) / 4));
    }
    // Records differ only where the moment falls among other transitions: conversions are
    // checked once per distinct record (the record is cleared whole before it is filled).
    TIME_ZONE_INFORMATION checked[16];
    size_t checkedCount = 0;
    for (size_t i = 0; i < count; ++i) {
        for (const bool named : {true, false}) {
            TIME_ZONE_INFORMATION& record = checked[checkedCount];
            if (!TimeConverter::readZoneData(&record, data, size, named, moments[i])) {
                fail();  // the bytes parsed above
            }
            bool seen = false;
            for (size_t k = 0; k < checkedCount && !seen; ++k) {
                seen = std::memcmp(&checked[k], &record, sizeof record) == 0;
            }
            if (!seen) {
                checkConversions(record, data, size);
                ++checkedCount;
            }
        }
    }
    return 0;
}
