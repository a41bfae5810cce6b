#include "session/time/TimeConverter.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "session/time/TzifData.h"
#include "vexo/date.h"

namespace {

constexpr const char* kEasternZone = "America/New_York";

bool isZone(int zone) {
    return zone >= IZelTimeConverter::UTC && zone <= IZelTimeConverter::Server;
}

// Minutes west of UTC (a record's bias) of an offset in seconds east, truncated toward zero.
int32_t biasOf(int64_t utcOffsetSeconds) { return static_cast<int32_t>(-utcOffsetSeconds / 60); }

// What a record holds when its zone cannot be read: the machine's UTC offset at now, no
// daylight saving.
void setFallback(TIME_ZONE_INFORMATION* record, time_t now) {
    std::memset(record, 0, sizeof *record);
    tm local{};
    if (localtime_r(&now, &local) != nullptr) {
        record->Bias = biasOf(local.tm_gmtoff);
    }
}

bool isNameCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '+' || c == '-';
}

// Writes the path of the file of zoneName, or of the machine's local zone for null, into
// buffer; false when there is no such file to read: a refused name, or a TZ that holds a rule
// text rather than a zone.
bool zonePath(const char* zoneName, char* buffer, size_t size) {
    const char* file = zoneName;
    if (file == nullptr) {
        // As the C library chooses the local zone: TZ (":" optional) names a zone or a file.
        file = std::getenv("TZ");
        if (file == nullptr) {
            return std::snprintf(buffer, size, "%s", TimeConverter::localZoneFile) > 0;
        }
        if (*file == ':') {
            ++file;
        }
        if (*file == '/') {
            const int length = std::snprintf(buffer, size, "%s", file);
            return length > 0 && static_cast<size_t>(length) < size;
        }
    }
    if (!TimeConverter::isPlainZoneName(file)) {
        return false;
    }
    const int length = std::snprintf(buffer, size, "%s%s", TimeConverter::zoneDirectory, file);
    return length > 0 && static_cast<size_t>(length) < size;
}

tm brokenDownUtc(int64_t seconds) {
    const time_t value = static_cast<time_t>(seconds);
    tm out{};
    gmtime_r(&value, &out);
    return out;
}

int monthLength(const tm& moment) {
    static const int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (moment.tm_mon < 0 || moment.tm_mon > 11) {
        return 31;
    }
    if (moment.tm_mon == 1 && TimeConverter::isLeapYear(1900 + moment.tm_year)) {
        return 29;
    }
    return kLengths[moment.tm_mon];
}

bool inLastWeekOfMonth(const tm& moment) { return moment.tm_mday + 7 > monthLength(moment); }

}  // namespace

TimeConverter::TimeConverter() : TimeConverter(std::time(nullptr)) {}

TimeConverter::TimeConverter(time_t now) : m_est{}, m_local{}, m_server{} {
    TIME_ZONE_INFORMATION local;
    readZone(&local, nullptr, now);
    setRecord(m_local, local);
    setESTTimeZone(now);
}

double TimeConverter::convert(double time, TimeZone from, TimeZone to) {
    if (from == to || !isZone(from) || !isZone(to)) {
        return time;
    }
    if (from != UTC && to != UTC) {
        return convert(convert(time, from, UTC), UTC, to);
    }
    TIME_ZONE_INFORMATION zone = getRecord(from == UTC ? to : from);
    SYSTEMTIME in{};
    SYSTEMTIME out{};
    vexo::date::variantTimeToSystemTime(time, &in);
    if (to == UTC) {
        vexo::date::tzSpecificLocalTimeToSystemTime(&zone, &in, &out);
    } else {
        vexo::date::systemTimeToTzSpecificLocalTime(&zone, &in, &out);
    }
    double result = 0.0;
    vexo::date::systemTimeToVariantTime(&out, &result);
    return result;
}

void TimeConverter::setServerTimeZone(const char* zoneName) {
    TIME_ZONE_INFORMATION server{};
    if (zoneName != nullptr) {
        readZone(&server, zoneName, std::time(nullptr));
    }
    setRecord(m_server, server);
}

void TimeConverter::setServerTimeZoneFromProperties(const char* serverTimeUtc,
                                                    const char* baseTimeZone) {
    if (serverTimeUtc != nullptr && std::strcmp(serverTimeUtc, "UTC") == 0) {
        setServerTimeZone(nullptr);
    } else {
        setServerTimeZone(baseTimeZone);
    }
}

void TimeConverter::setESTTimeZone() { setESTTimeZone(std::time(nullptr)); }

void TimeConverter::setESTTimeZone(time_t now) {
    // The US Eastern file rather than a local zone that merely shares its abbreviation: "EST"
    // is also the abbreviation of zones without US daylight saving.
    TIME_ZONE_INFORMATION est;
    if (!readZone(&est, kEasternZone, now)) {
        tm local{};
        if (localtime_r(&now, &local) != nullptr && local.tm_zone != nullptr &&
            (std::strcmp(local.tm_zone, "EST") == 0 || std::strcmp(local.tm_zone, "EDT") == 0)) {
            est = getRecord(Local);
        }
    }
    setRecord(m_est, est);
}

void TimeConverter::getTimeZoneInformation(TIME_ZONE_INFORMATION* record, const char* zoneName) {
    if (record != nullptr) {
        readZone(record, zoneName, std::time(nullptr));
    }
}

void TimeConverter::fillTransitionDate(SYSTEMTIME* out, const tm* change, const tm* nextChange) {
    if (out == nullptr) {
        return;
    }
    std::memset(out, 0, sizeof *out);
    if (change == nullptr) {
        return;
    }
    out->wMinute = static_cast<uint16_t>(change->tm_min);
    out->wHour = static_cast<uint16_t>(change->tm_hour);
    out->wMonth = static_cast<uint16_t>(change->tm_mon + 1);
    if (nextChange != nullptr && nextChange->tm_wday == change->tm_wday) {
        // A weekday rule. When the two changes fall in different weeks of their months (changes
        // that follow a lunar calendar, for example), wDay stays 0, which the zone functions read
        // as the first such weekday: a yearly rule near the change rather than a date that would
        // hold for one year only and leave every later year on one side of the change.
        out->wDayOfWeek = static_cast<uint16_t>(change->tm_wday);
        const int week = (change->tm_mday - 1) / 7;
        if (inLastWeekOfMonth(*change) && inLastWeekOfMonth(*nextChange)) {
            out->wDay = 5;
        } else if (week == (nextChange->tm_mday - 1) / 7) {
            out->wDay = static_cast<uint16_t>(week + 1);
        }
        return;
    }
    // No next change, or one on another weekday: written as the date it falls on.
    out->wDay = static_cast<uint16_t>(change->tm_mday);
    out->wYear = static_cast<uint16_t>(1900 + change->tm_year);
}

bool TimeConverter::isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool TimeConverter::isPlainZoneName(const char* name) {
    if (name == nullptr) {
        return false;
    }
    size_t length = 0;
    bool segmentStart = true;
    for (const char* c = name; *c != '\0'; ++c, ++length) {
        if (length == maxZoneNameLength) {
            return false;
        }
        if (*c == '/') {
            if (segmentStart) {
                return false;  // a leading '/' or an empty segment
            }
            segmentStart = true;
        } else if (isNameCharacter(*c)) {
            segmentStart = false;
        } else {
            return false;
        }
    }
    return !segmentStart;  // not empty, no trailing '/'
}

bool TimeConverter::readZone(TIME_ZONE_INFORMATION* record, const char* zoneName, time_t now) {
    char path[PATH_MAX];
    if (!zonePath(zoneName, path, sizeof path)) {
        setFallback(record, now);
        return false;
    }
    return readZoneFile(record, path, zoneName != nullptr, now);
}

bool TimeConverter::readZoneFile(TIME_ZONE_INFORMATION* record, const char* path, bool named,
                                 time_t now) {
    std::vector<unsigned char> bytes;
    bool read = false;
    try {
        read = TzifData::readFile(path, bytes);
    } catch (...) {
        read = false;  // no memory for the file: as a file that cannot be read
    }
    if (!read) {
        setFallback(record, now);
        return false;
    }
    return readZoneData(record, bytes.data(), bytes.size(), named, now);
}

bool TimeConverter::readZoneData(TIME_ZONE_INFORMATION* record, const unsigned char* data,
                                 size_t size, bool named, time_t now) {
    setFallback(record, now);
    TzifData zone;
    if (!zone.parse(data, size)) {
        return false;
    }
    fillFromTransitions(record, zone, named, now);
    return true;
}

void TimeConverter::fillFromTransitions(TIME_ZONE_INFORMATION* record, const TzifData& zone,
                                        bool named, time_t now) {
    const size_t count = zone.transitionCount();
    if (count == 0) {
        record->Bias = biasOf(zone.type(0).utcOffset);
        return;
    }
    // The transition in force at now (the first one when all lie ahead) and the one after it.
    size_t current = count - 1;
    for (size_t i = 0; i < count; ++i) {
        if (zone.transitionTime(i) > now) {
            current = i == 0 ? 0 : i - 1;
            break;
        }
    }
    const TzifData::LocalTimeType currentType = zone.transitionType(current);
    if (current + 1 == count ||
        zone.transitionType(current + 1).isDaylight == currentType.isDaylight) {
        // No daylight-saving change ahead. The local zone keeps the offset the C library's
        // clock gives it; a named zone takes the offset in force.
        if (named) {
            record->Bias = biasOf(currentType.utcOffset);
        }
        return;
    }
    // The current pair of changes: to daylight time and back to standard time.
    const size_t daylight = currentType.isDaylight ? current : current + 1;
    const size_t standard = daylight == current ? current + 1 : current;
    const int64_t bias = biasOf(zone.transitionType(standard).utcOffset);
    const int64_t daylightBias = biasOf(zone.transitionType(daylight).utcOffset) - bias;
    // Each change is written in the clock time in force before it: the change to standard time
    // in daylight time, the change to daylight time in standard time. The same change a year
    // later (two transitions on) is read the same way, so that the two compare.
    const int64_t daylightShift = -60 * (bias + daylightBias);
    const int64_t standardShift = -60 * bias;
    const tm toStandard = brokenDownUtc(zone.transitionTime(standard) + daylightShift);
    const tm toDaylight = brokenDownUtc(zone.transitionTime(daylight) + standardShift);
    tm nextToStandard{};
    tm nextToDaylight{};
    const bool hasNextStandard = standard + 2 < count;
    const bool hasNextDaylight = daylight + 2 < count;
    if (hasNextStandard) {
        nextToStandard = brokenDownUtc(zone.transitionTime(standard + 2) + daylightShift);
    }
    if (hasNextDaylight) {
        nextToDaylight = brokenDownUtc(zone.transitionTime(daylight + 2) + standardShift);
    }
    record->Bias = static_cast<int32_t>(bias);
    record->StandardBias = 0;
    record->DaylightBias = static_cast<int32_t>(daylightBias);
    fillTransitionDate(&record->StandardDate, &toStandard,
                       hasNextStandard ? &nextToStandard : nullptr);
    fillTransitionDate(&record->DaylightDate, &toDaylight,
                       hasNextDaylight ? &nextToDaylight : nullptr);
}

TIME_ZONE_INFORMATION TimeConverter::getRecord(TimeZone zone) const {
    std::lock_guard<std::mutex> lock(m_lock);
    switch (zone) {
        case Local:
            return m_local;
        case EST:
            return m_est;
        case Server:
            return m_server;
        default:
            return TIME_ZONE_INFORMATION{};
    }
}

void TimeConverter::setRecord(TIME_ZONE_INFORMATION& target, const TIME_ZONE_INFORMATION& value) {
    std::lock_guard<std::mutex> lock(m_lock);
    target = value;
}
