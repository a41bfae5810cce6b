#pragma once

#include <ctime>
#include <mutex>

#include "velqor2/TimeConverter.h"
#include "vexo/wintypes.h"

class TzifData;

// The session's time converter: converts OLE automation dates between UTC and three zones (the
// machine's local zone, the US Eastern zone and the trading server's zone), each held as a
// TIME_ZONE_INFORMATION record whose yearly daylight-saving rules are derived from the system's
// compiled zone files (the TZif version-1 data) around the moment the record is filled.
//
// Records: the local and US Eastern ones are filled at construction and kept; the server one is
// UTC until the session sets it (setServerTimeZoneFromProperties) when a trade desk is
// initialised. Filling a record never fails visibly: a zone that cannot be read leaves the
// machine's current UTC offset and no daylight saving.
//
// Zone files: a zone name is accepted only as a plain name of the system's zone directory
// (segments of letters, digits, '_', '+' and '-' joined by single '/', at most maxZoneNameLength
// characters); any other name, such as one with "..", a leading '/' or a '.', is treated as a
// zone without a file. Files are read as TzifData::readFile reads them (regular files of bounded
// size) and parsed with every count and index checked.
//
// Threads: convert may be called on any thread, also while another thread sets the server zone.
// The records are written and copied out under one mutex: a writer reads and derives its new
// record before taking the lock and only copies it in, and a conversion copies the record it
// needs out and converts outside the lock, so a conversion always sees one whole record, the
// old or the new, and never waits for file input.
class TimeConverter : public TThreadSafeAddRefImpl<IZelTimeConverter> {
public:
    // The zone directory and the file of the machine's zone when TZ does not name another.
    static constexpr const char* zoneDirectory = "/usr/share/zoneinfo/";
    static constexpr const char* localZoneFile = "/etc/localtime";
    // Longest zone name accepted: its path in zoneDirectory is at most 149 characters.
    static constexpr size_t maxZoneNameLength = 129;

    // Fills the local and US Eastern records for the current moment; the server zone is UTC.
    TimeConverter();
    // The same for the moment now (seconds since 1970-01-01 UTC).
    explicit TimeConverter(time_t now);

    // time read as a time of zone from, as a time of zone to; unchanged when from equals to or
    // either is not one of UTC, Local, EST and Server. Between two zones other than UTC the
    // conversion goes through UTC. Whole seconds: milliseconds of time are dropped.
    double convert(double time, TimeZone from, TimeZone to) override;

    // Sets the server zone: UTC for null, otherwise the named zone (see Zone files above).
    void setServerTimeZone(const char* zoneName);
    // The call of trade-desk initialisation, with the values of the server's system properties
    // "SERVER_TIME_UTC" and "BASE_TIME_ZONE" (null when absent): UTC when serverTimeUtc is
    // exactly "UTC", otherwise the zone baseTimeZone names (UTC when it is null).
    void setServerTimeZoneFromProperties(const char* serverTimeUtc, const char* baseTimeZone);
    // Fills the US Eastern record from "America/New_York"; only when that zone cannot be read
    // and the machine's own zone is US Eastern (abbreviation "EST" or "EDT") is the local record
    // taken instead.
    void setESTTimeZone();
    void setESTTimeZone(time_t now);

    // Fills record for zoneName at the current moment, or for the machine's local zone when
    // zoneName is null: the zone that TZ names when it is set (a zone name, optionally after
    // ':', or an absolute path), else localZoneFile.
    static void getTimeZoneInformation(TIME_ZONE_INFORMATION* record, const char* zoneName);
    // Writes one transition date (all fields of out) from the broken-down moment of a change
    // and, when known (else null), that of the same change a year on. When both fall on the
    // same weekday: a rule (wYear 0, wMonth, wDayOfWeek, wHour, wMinute) whose wDay is 5 when
    // both lie in the last week of their month, 1..4 when both lie in the same week, and 0 (read
    // as the first such weekday) otherwise. Without a next change, or with one on another
    // weekday: the date of the change (wYear, wMonth, wDay, wHour, wMinute, wDayOfWeek 0).
    static void fillTransitionDate(SYSTEMTIME* out, const tm* change, const tm* nextChange);
    static bool isLeapYear(int year);

    // The building blocks of getTimeZoneInformation, with the moment given. Each fills record
    // and answers whether the zone was read; when it was not, record holds the machine's UTC
    // offset at now and no daylight saving.
    static bool isPlainZoneName(const char* name);
    static bool readZone(TIME_ZONE_INFORMATION* record, const char* zoneName, time_t now);
    // path is read as the local zone when named is false: then a zone without transitions
    // ahead keeps the machine's offset, as in the clock the library reads.
    static bool readZoneFile(TIME_ZONE_INFORMATION* record, const char* path, bool named,
                             time_t now);
    static bool readZoneData(TIME_ZONE_INFORMATION* record, const unsigned char* data,
                             size_t size, bool named, time_t now);

    // A copy of the record of zone (UTC: all zero).
    TIME_ZONE_INFORMATION getRecord(TimeZone zone) const;

private:
    static void fillFromTransitions(TIME_ZONE_INFORMATION* record, const TzifData& zone,
                                    bool named, time_t now);
    void setRecord(TIME_ZONE_INFORMATION& target, const TIME_ZONE_INFORMATION& value);

    mutable std::mutex m_lock;  // guards the three records
    TIME_ZONE_INFORMATION m_est;
    TIME_ZONE_INFORMATION m_local;
    TIME_ZONE_INFORMATION m_server;
};
