#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "vexo/date.h"
#include "vexo/wintypes.h"

// Support of the time-converter tests: moments, the process's local zone, compiled zone files
// built in memory, and record comparison.

// Seconds since 1970-01-01 of a UTC date and time.
inline time_t utcSeconds(int year, int month, int day, int hour = 0, int minute = 0) {
    tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    return timegm(&t);
}

// The broken-down UTC form of a date and time (day of the week filled in).
inline tm utcTm(int year, int month, int day, int hour = 0, int minute = 0) {
    const time_t seconds = utcSeconds(year, month, day, hour, minute);
    tm t{};
    gmtime_r(&seconds, &t);
    return t;
}

inline double serial(int year, int month, int day, int hour = 0, int minute = 0) {
    return vexo::date::construct(static_cast<unsigned short>(year),
                                 static_cast<unsigned short>(month),
                                 static_cast<unsigned short>(day),
                                 static_cast<unsigned short>(hour),
                                 static_cast<unsigned short>(minute), 0, 0);
}

// Sets TZ for the process while it lives (null unsets it) and restores the previous value.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* previous = std::getenv("TZ")) {
            m_previous = previous;
        }
        set(tz);
    }
    ~ScopedTimeZone() { set(m_previous ? m_previous->c_str() : nullptr); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    static void set(const char* tz) {
        if (tz != nullptr) {
            setenv("TZ", tz, 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    std::optional<std::string> m_previous;
};

// What a record holds when its zone cannot be read: the machine's UTC offset at now.
inline TIME_ZONE_INFORMATION fallbackRecord(time_t now) {
    tm local{};
    localtime_r(&now, &local);
    TIME_ZONE_INFORMATION record{};
    record.Bias = static_cast<int32_t>(-local.tm_gmtoff / 60);
    return record;
}

// A transition date as (wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute); seconds and
// milliseconds are always 0.
struct TransitionDate {
    int year, month, dayOfWeek, day, hour, minute;
    bool operator==(const TransitionDate&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TransitionDate& d) {
    return out << '{' << d.year << ',' << d.month << ",dow " << d.dayOfWeek << ",day " << d.day
               << ',' << d.hour << ':' << d.minute << '}';
}

inline TransitionDate dateOf(const SYSTEMTIME& st) {
    return {st.wYear, st.wMonth, st.wDayOfWeek, st.wDay, st.wHour, st.wMinute};
}

// The fields of a record the converter writes; the names stay empty.
struct ZoneFields {
    int bias, standardBias, daylightBias;
    TransitionDate daylight, standard;
    bool operator==(const ZoneFields&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ZoneFields& f) {
    return out << "{bias " << f.bias << ", standard " << f.standardBias << ", daylight "
               << f.daylightBias << ", daylight date " << f.daylight << ", standard date "
               << f.standard << '}';
}

inline ZoneFields fieldsOf(const TIME_ZONE_INFORMATION& record) {
    return {record.Bias, record.StandardBias, record.DaylightBias, dateOf(record.DaylightDate),
            dateOf(record.StandardDate)};
}

// A compiled zone file's version-1 data block, built in memory.
struct TzifFile {
    struct Type {
        int32_t utcOffset;
        bool isDaylight;
    };
    std::vector<int64_t> times;     // transition moments, ascending
    std::vector<uint8_t> indices;   // type of each transition
    std::vector<Type> types;
    std::string abbreviations = "STDDST";
    bool magic = true;              // without it the counts start at 16

    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> out;
        auto put32 = [&out](uint64_t value) {
            for (int shift = 24; shift >= 0; shift -= 8) {
                out.push_back(static_cast<unsigned char>(value >> shift));
            }
        };
        // The magic and version, or nothing, then 15 reserved bytes.
        if (magic) {
            for (const char c : {'T', 'Z', 'i', 'f', '2'}) {
                out.push_back(static_cast<unsigned char>(c));
            }
        } else {
            out.push_back(0);
        }
        out.resize(out.size() + 15, 0);
        put32(0);
        put32(0);
        put32(0);
        put32(times.size());
        put32(types.size());
        put32(abbreviations.size());
        for (int64_t t : times) {
            put32(static_cast<uint32_t>(static_cast<int32_t>(t)));
        }
        for (const uint8_t index : indices) {
            out.push_back(index);
        }
        for (const Type& type : types) {
            put32(static_cast<uint32_t>(type.utcOffset));
            out.push_back(type.isDaylight ? 1 : 0);
            out.push_back(0);
        }
        for (const char c : abbreviations) {
            out.push_back(static_cast<unsigned char>(c));
        }
        return out;
    }
};

// Position of the count fields in a file built by TzifFile with its magic.
constexpr size_t kCountsAt = 20;

inline void patch32(std::vector<unsigned char>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }
}
