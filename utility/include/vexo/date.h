#pragma once

#include <ctime>
#include <string>

#include "vexo/export.h"
#include "vexo/wintypes.h"

namespace vexo {

// A point in time held as one OLE automation date serial: days since 1899-12-30 00:00:00.
// The day is the integer part truncated toward zero and the time of day the fractional part
// of the absolute value (-1.25 is 1899-12-29 06:00). Calendar fields that form no valid date
// give the serial 0.0. Serials are supported between minDate (0100-01-01) and maxDate
// (9999-12-31); outside that range (and for NaN) splitting gives all-zero fields.
//
// A plain value type: every operation is reentrant, concurrent writes to one object are the
// caller's concern.
class VEXO_API date {
public:
    // Fixed to int, so that any int a caller passes is a valid value (outside 0..7 it does nothing).
    enum part : int {
        PartDay = 0,
        PartMonth = 1,
        PartYear = 2,
        PartHour = 3,
        PartMinute = 4,
        PartSecond = 5,
        PartQuarter = 6,
        PartWeek = 7
    };

    // Days of a common year before month m, at index m-1 (index 12 is 365).
    static const int monthDays[13];
    // Half a second in days.
    static const double halfSecond;
    // Serials of 0100-01-01 and 9999-12-31.
    static const int minDate;
    static const int maxDate;

    date();
    date(double serial);
    date(const date& other);
    // From a record's date and time to the second; milliseconds and day of week are not read.
    explicit date(const SYSTEMTIME* st);
    date(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
         unsigned short minute, unsigned short second, unsigned short millisecond);
    date(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
         unsigned short minute, unsigned short second);
    date(unsigned short year, unsigned short month, unsigned short day);

    // Calendar fields to serial; 0.0 for fields that form no valid date and time.
    static double construct(unsigned short year, unsigned short month, unsigned short day,
                            unsigned short hour, unsigned short minute, unsigned short second,
                            unsigned short millisecond);
    // Serial to calendar fields; all zero outside the supported range.
    static void split(double serial, unsigned short& year, unsigned short& month,
                      unsigned short& day, unsigned short& hour, unsigned short& minute,
                      unsigned short& second, unsigned short& millisecond);
    static void split(double serial, unsigned short& year, unsigned short& month,
                      unsigned short& day, unsigned short& hour, unsigned short& minute,
                      unsigned short& second);
    static bool validate(unsigned short year, unsigned short month, unsigned short day);
    static long double oneSecond();

    // The clock, to the second, as local time and as UTC.
    static date now();
    static date nowGMT();
    static double nowSerial();
    static double nowGMTSerial();
    static void GetSystemTime(SYSTEMTIME* st);
    static void GetLocalTime(SYSTEMTIME* st);
    static void unixTimeToSystemTime(const tm* t, SYSTEMTIME* st);
    // Both return 1. variantTimeToSystemTime also fills wDayOfWeek (65535 out of range).
    static int systemTimeToVariantTime(SYSTEMTIME* st, double* serial);
    static int variantTimeToSystemTime(double serial, SYSTEMTIME* st);

    // Time-zone rules (see TIME_ZONE_INFORMATION). The zone record is only read.
    static date getDayFromTimeZoneInfo(SYSTEMTIME* rule, int year);
    static bool isDaylightTime(date d, TIME_ZONE_INFORMATION* tz, bool dIsUtc);
    static date convertUTCToTzSpecificLocalTime(date utc, TIME_ZONE_INFORMATION* tz);
    static date convertTzSpecificLocalTimeToUTC(date local, TIME_ZONE_INFORMATION* tz);
    static void systemTimeToTzSpecificLocalTime(TIME_ZONE_INFORMATION* tz, SYSTEMTIME* utc,
                                                SYSTEMTIME* local);
    static void tzSpecificLocalTimeToSystemTime(TIME_ZONE_INFORMATION* tz, SYSTEMTIME* local,
                                                SYSTEMTIME* utc);

    double getSerial() const;
    int getYear() const;
    int getMonth() const;
    int getDay() const;
    int getHour() const;
    int getMinute() const;
    int getSecond() const;
    // Day of the week 1 (Sunday) .. 7 (Saturday); 0 outside the supported range.
    int getDow() const;
    void get(SYSTEMTIME* st) const;
    // From all seven fields, milliseconds included.
    void set(const SYSTEMTIME* st);

    void setYear(int year);
    void setMonth(int month);
    void setDay(int day);
    void setHour(int hour);
    void setMinute(int minute);
    void setSecond(int second);

    date& add(double days);
    date& subtract(double days);
    double subtract(const date& other) const;
    // Calendar arithmetic; month-based units snap a month's last day to the new month's last day.
    void add(part unit, int count);

    date& assign(double serial);
    date& assign(const date& other);
    date& operator=(double serial);
    date& operator=(const date& other);
    date& operator+=(double days);
    date& operator-=(double days);
    date& operator-=(const date& other);

    // format & 0x7F: 0, 3, 4 "MM/DD/YYYY"; 1 "DD.MM.YYYY"; 2 "YYYY-MM-DD"; others no date.
    // format & 0x80 appends " HH:MM:SS".
    std::string toString(int format) const;

private:
    double m_serial;
};

VEXO_API date operator+(const date& d, double days);
VEXO_API date operator-(const date& d, double days);
VEXO_API double operator-(const date& a, const date& b);
VEXO_API bool operator==(const date& a, const date& b);
VEXO_API bool operator!=(const date& a, const date& b);
VEXO_API bool operator<(const date& a, const date& b);
VEXO_API bool operator>(const date& a, const date& b);
VEXO_API bool operator<=(const date& a, const date& b);
VEXO_API bool operator>=(const date& a, const date& b);

}  // namespace vexo
