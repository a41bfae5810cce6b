/*
 * Converts between calendar fields and a serial day number held in a double, where 0 is 1899-12-30
 * and the fraction's magnitude is the time of day, and builds date arithmetic, time zone
 * conversion and text output on that. construct turns fields into a serial and split turns a
 * serial back into fields; the getters, the month-based changes and the SYSTEMTIME conversions go
 * through this pair. Failure is a value, not an exception: construct returns 0.0 for fields it
 * rejects, and split zeroes its outputs for a serial outside minDate to maxDate. A date object
 * holds only its serial, so fields are worked out again on request.
 */
#include "vexo/date.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace vexo {

// Entry m is the number of days in months 1 to m of a common year, so month m has monthDays[m] -
// monthDays[m - 1] days: for March 90 - 59 = 31.
const int date::monthDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const double date::halfSecond = 0.5 / 86400.0;
// Serial of 0100-01-01, the earliest day split accepts; maxDate is 9999-12-31.
const int date::minDate = -657434;
const int date::maxDate = 2958465;

namespace {

constexpr int kDaysTo18991230 = 693959;  // days from 0000-01-01 to 1899-12-30
constexpr int kDaysIn400Years = 146097;
constexpr int64_t kMsPerDay = 86400000;
// Stored in wDayOfWeek when the serial is out of range, since the field is unsigned and cannot
// hold the -1 of dayOfWeek.
constexpr uint16_t kNoDayOfWeek = 65535;

bool isLeap(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// month must be 1 to 12, because it indexes monthDays at month and month - 1; callers check it
// first.
int monthLength(int64_t year, int month) {
    int length = date::monthDays[month] - date::monthDays[month - 1];
    if (month == 2 && isLeap(year)) {
        ++length;
    }
    return length;
}

// NaN fails both comparisons and so counts as out of range.
bool inRange(double serial) { return serial >= date::minDate && serial <= date::maxDate; }

// Day of the week 0 (Sunday) .. 6, rounded by half a second; -1 outside the supported range.
int dayOfWeek(double serial) {
    if (!inRange(serial)) {
        return -1;
    }
    // The cast truncates toward zero, so the half second is added away from zero: 1.999999 counts
    // as day 2.
    const int64_t n = static_cast<int64_t>(serial > 0 ? serial + date::halfSecond
                                                      : serial - date::halfSecond);
    // In range the sum is positive, so the remainder is never negative. Serial 0 gives 693958 % 7
    // = 6, a Saturday, and serial 1 gives 0, a Sunday.
    return static_cast<int>((n + 693958) % 7);
}

struct Fields {
    unsigned short year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, ms = 0;
};

// Returns all fields as 0 for an out-of-range serial; month 0 is how a caller can tell, since no
// real date has it.
Fields splitFields(double serial) {
    Fields f;
    date::split(serial, f.year, f.month, f.day, f.hour, f.minute, f.second, f.ms);
    return f;
}

// Year and month after moving to month number m counted from January of `year`
// (m 0 is December of the year before, 13 January of the next). Computed in 64 bits, so no
// count can overflow; the caller rejects years outside 0..9999.
void resolveMonth(int64_t year, int64_t m, int64_t& outYear, int& outMonth) {
    if (m == 0) {
        outYear = year - 1;
        outMonth = 12;
    } else if (m < 0) {
        // Division truncates toward zero, hence the extra year: m = -1 gives November of the year
        // before, and m = -12 gives December two years before.
        outYear = year + m / 12 - 1;
        outMonth = static_cast<int>(m % 12 + 12);
    } else if (m <= 12) {
        outYear = year;
        outMonth = static_cast<int>(m);
    } else if (m % 12 == 0) {
        // Multiples of 12 need their own case, because the remainder 0 is not a month: m = 24 is
        // December of the next year, not month 0 of the year after.
        outYear = year + m / 12 - 1;
        outMonth = 12;
    } else {
        outYear = year + m / 12;
        outMonth = static_cast<int>(m % 12);
    }
}

// Must be tested before a 64-bit year is narrowed to unsigned short, where 65560 would wrap to the
// valid year 24.
bool yearFits(int64_t year) { return year >= 0 && year <= 9999; }

// tm counts years from 1900 and months from 0, while the record holds the full year and months
// from 1. tm has no milliseconds, so they become 0.
void fillFromTm(const tm* t, SYSTEMTIME* st) {
    st->wYear = static_cast<uint16_t>(t->tm_year + 1900);
    st->wMonth = static_cast<uint16_t>(t->tm_mon + 1);
    st->wDayOfWeek = static_cast<uint16_t>(t->tm_wday);
    st->wDay = static_cast<uint16_t>(t->tm_mday);
    st->wHour = static_cast<uint16_t>(t->tm_hour);
    st->wMinute = static_cast<uint16_t>(t->tm_min);
    st->wSecond = static_cast<uint16_t>(t->tm_sec);
    st->wMilliseconds = 0;
}

double serialFromTm(const tm& t) {
    return date::construct(static_cast<unsigned short>(t.tm_year + 1900),
                           static_cast<unsigned short>(t.tm_mon + 1),
                           static_cast<unsigned short>(t.tm_mday),
                           static_cast<unsigned short>(t.tm_hour),
                           static_cast<unsigned short>(t.tm_min),
                           static_cast<unsigned short>(t.tm_sec), 0);
}

// time() counts whole seconds, so the serial never carries milliseconds. localtime_r writes to the
// caller's tm rather than to a shared static buffer.
double localSerialNow() {
    const time_t now = time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    return serialFromTm(t);
}

double utcSerialNow() {
    const time_t now = time(nullptr);
    tm t{};
    gmtime_r(&now, &t);
    return serialFromTm(t);
}

// Fills a record from a serial: all bytes cleared, the fields split, the day of the week set
// (65535 out of range).
void recordFromSerial(double serial, SYSTEMTIME* st) {
    std::memset(st, 0, sizeof(*st));
    date::split(serial, st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond,
                st->wMilliseconds);
    const int dow = dayOfWeek(serial);
    st->wDayOfWeek = dow < 0 ? kNoDayOfWeek : static_cast<uint16_t>(dow);
}

}  // namespace

// --- construction ------------------------------------------------------------------------

date::date() : m_serial(0.0) {}
date::date(double serial) : m_serial(serial) {}
date::date(const date& other) = default;
// Ignores the record's milliseconds, whereas set keeps them. The pointer is read without a null
// check.
date::date(const SYSTEMTIME* st)
    : m_serial(construct(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond, 0)) {}
date::date(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
           unsigned short minute, unsigned short second, unsigned short millisecond)
    : m_serial(construct(year, month, day, hour, minute, second, millisecond)) {}
date::date(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
           unsigned short minute, unsigned short second)
    : m_serial(construct(year, month, day, hour, minute, second, 0)) {}
date::date(unsigned short year, unsigned short month, unsigned short day)
    : m_serial(construct(year, month, day, 0, 0, 0, 0)) {}

// The calendar arithmetic counts days from 0000-03-01 in years that start in March, so that a
// leap day is the last day of its year, with the years shifted by 400 so that every number is
// non-negative and every division truncates as a floor (Neri and Schneider's Euclidean affine
// forms of the Gregorian calendar). It gives the same days as 365y + y/4 - y/100 + y/400 plus the
// days before the month, less one in January and February of a leap year.
constexpr unsigned kShiftYears = 400;
// January's 31 days plus February's 29, as year 0 is a leap year under the Gregorian rule.
// construct adds this to move its March-based count to January, and split takes it off again.
constexpr int kMarchToJanuary = 60;  // 0000-01-01 .. 0000-02-29

// The time of day is summed in integers, which is exact, before it is divided.
double date::construct(unsigned short year, unsigned short month, unsigned short day,
                       unsigned short hour, unsigned short minute, unsigned short second,
                       unsigned short millisecond) {
    // Month 0 becomes -1 and then a huge unsigned value, so the single comparison rejects both 0
    // and anything above 12. This has to come before monthLength, which indexes an array by month.
    if (year > 9999 || static_cast<unsigned>(month - 1) >= 12u || day == 0 || hour > 23 ||
        minute > 59 || second > 59) {
        return 0.0;
    }
    // Every month has 28 days, so the length lookup is needed only for days 29 to 31.
    if (day > 28 && day > monthLength(year, month)) {
        return 0.0;
    }
    // January and February count as months 13 and 14 of the year before; computed without a
    // branch, which random months would mispredict.
    const unsigned early = (month - 3u) >> 31;                  // 1 for January and February
    // Moving January and February to the year before puts the leap day at the end of the
    // March-based year, where it shifts no later month.
    const unsigned y = year + kShiftYears - early;               // 399 .. 10399
    const unsigned m = month + 12u * early;                      // 3 .. 14
    const unsigned century = y / 100u;
    // 1461 * y / 4 is 365 days a year plus one every fourth year; the century terms drop three
    // leap days in 400 years. The month term gives the days before month m counted from March: 0
    // for March, 31 for April, 61 for May and 337 for February as month 14.
    const unsigned fromMarch = 1461u * y / 4u - century + century / 4u + (979u * m - 2919u) / 32u +
                               (day - 1u);
    // Takes off the 400 shifted years, then moves the origin to 1899-12-30. For 1900-01-01,
    // fromMarch is 839998, and 839998 - 146097 + 60 - 693959 = 2.
    const int days = static_cast<int>(fromMarch) - kDaysIn400Years + kMarchToJanuary - kDaysTo18991230;
    const int seconds = 3600 * hour + 60 * minute + second;
    double t = seconds / 86400.0;
    if (millisecond != 0) {  // most time stamps have none: no second division
        t += millisecond / 86400000.0;
    }
    // Before day 0 the time is subtracted, so the fraction still grows away from zero: 06:00 on
    // 1899-12-29 is -1.25. split undoes this by working on the absolute value.
    return days >= 0 ? days + t : days - t;
}

void date::split(double serial, unsigned short& year, unsigned short& month, unsigned short& day,
                 unsigned short& hour, unsigned short& minute, unsigned short& second,
                 unsigned short& millisecond) {
    if (!inRange(serial)) {
        year = month = day = hour = minute = second = millisecond = 0;
        return;
    }
    // a is non-negative and bounded, so truncation is floor (and needs no libm call).
    const double a = std::fabs(serial) + 1e-9;
    int n = static_cast<int>(a);
    const double fraction = a - n;
    // The day takes back its sign while the fraction stays positive, so -1.25 is day -1 at 06:00.
    // Serials between -1 and 0 land on day 0.
    if (serial < 0) {
        n = -n;
    }

    // Days since 0000-03-01, non-negative in range: the century, the year of the century, the
    // day of that (March-based) year, then its month and day.
    const uint32_t fromMarch = static_cast<uint32_t>(n + kDaysTo18991230 - kMarchToJanuary);
    // Scaling by 4 and adding 3 makes the division by the 146097 days of 400 years give whole
    // centuries. For serial 2, fromMarch is 693901, n1 is 2775607 and century is 18.
    const uint32_t n1 = 4u * fromMarch + 3u;
    const uint32_t century = n1 / 146097u;
    const uint32_t n2 = (n1 % 146097u) / 4u * 4u + 3u;
    // 2939745 is 2^32 / 1461 rounded up, so the high half of the product is n2 / 1461, the year of
    // the century, and the low half holds the remainder that yields the day of the year. The
    // product needs 64 bits. Serial 2 gives n2 = 145863, year 99 and day 306.
    const uint64_t p2 = uint64_t{2939745u} * n2;
    const uint32_t yearOfCentury = static_cast<uint32_t>(p2 >> 32);
    const uint32_t dayOfYear = static_cast<uint32_t>(p2) / 2939745u / 4u;
    // Packs month and day into one number: the upper bits are the month, 3 to 14, and the low 16
    // bits divided by 2141 are the day less one. Day 306 gives 853059, which is month 13 and day
    // 1; the January correction makes it 1900-01-01.
    const uint32_t n3 = 2141u * dayOfYear + 197913u;
    const uint32_t january = (305u - dayOfYear) >> 31;  // 1 for January or February: the next year
    year = static_cast<unsigned short>(100u * century + yearOfCentury + january);
    month = static_cast<unsigned short>((n3 >> 16) - 12u * january);
    day = static_cast<unsigned short>((n3 & 0xFFFFu) / 2141u + 1u);

    // Round the time to the millisecond, carrying a count of 999 into the next second; the
    // last millisecond of a day stays 23:59:59.999 rather than becoming hour 24, which no
    // calendar operation would accept.
    uint32_t x = static_cast<uint32_t>(fraction * kMsPerDay);  // fraction < 1: at most a day
    if (x >= kMsPerDay) {
        x -= kMsPerDay;
    }
    // Adding one millisecond before the split into seconds does the carry: x = 999 becomes 1000,
    // second 1 with 0 ms. Line by line below, other counts take the one off again, so x = 250
    // still reads 250.
    uint32_t t = x + 1;
    bool carried = true;
    if (t >= kMsPerDay) {
        t = x;
        carried = false;
    }
    const uint32_t seconds = t / 1000u;
    const uint32_t ms = t - seconds * 1000u;
    millisecond = static_cast<unsigned short>(!carried || ms == 0 ? ms : ms - 1u);
    const uint32_t minutes = seconds / 60u;
    second = static_cast<unsigned short>(seconds - minutes * 60u);
    minute = static_cast<unsigned short>(minutes % 60u);
    hour = static_cast<unsigned short>(minutes / 60u);
}

void date::split(double serial, unsigned short& year, unsigned short& month, unsigned short& day,
                 unsigned short& hour, unsigned short& minute, unsigned short& second) {
    unsigned short millisecond = 0;
    split(serial, year, month, day, hour, minute, second, millisecond);
}

// The month test must stay ahead of monthLength; short-circuiting keeps a bad month from indexing
// outside monthDays.
bool date::validate(unsigned short year, unsigned short month, unsigned short day) {
    return year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= monthLength(year, month);
}

long double date::oneSecond() { return 1.0L / 86400.0L; }

// --- clock ---------------------------------------------------------------------------------

date date::now() { return date(localSerialNow()); }
date date::nowGMT() { return date(utcSerialNow()); }
double date::nowSerial() { return localSerialNow(); }
double date::nowGMTSerial() { return utcSerialNow(); }

void date::GetSystemTime(SYSTEMTIME* st) {
    const time_t now = time(nullptr);
    tm t{};
    gmtime_r(&now, &t);
    fillFromTm(&t, st);
}

void date::GetLocalTime(SYSTEMTIME* st) {
    const time_t now = time(nullptr);
    tm t{};
    localtime_r(&now, &t);
    fillFromTm(&t, st);
}

void date::unixTimeToSystemTime(const tm* t, SYSTEMTIME* st) { fillFromTm(t, st); }

// The result is 1 in every case. Fields that construct rejects store 0.0, which is also the serial
// of midnight on 1899-12-30.
int date::systemTimeToVariantTime(SYSTEMTIME* st, double* serial) {
    *serial = construct(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond,
                        st->wMilliseconds);
    return 1;
}

// Also returns 1 in every case; an out-of-range serial shows as zero fields and day of week 65535.
int date::variantTimeToSystemTime(double serial, SYSTEMTIME* st) {
    split(serial, st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond,
          st->wMilliseconds);
    const int dow = dayOfWeek(serial);
    st->wDayOfWeek = dow < 0 ? kNoDayOfWeek : static_cast<uint16_t>(dow);
    return 1;
}

// --- time zones ----------------------------------------------------------------------------

date date::getDayFromTimeZoneInfo(SYSTEMTIME* rule, int year) {
    // A rule with a year names one fixed moment, and the year argument is then ignored. Otherwise
    // wDay picks which occurrence of wDayOfWeek in the month is meant, with 5 standing for the
    // last.
    if (rule->wYear != 0) {
        // An absolute change (the date form): that day of that year, not a weekday rule.
        return date(construct(rule->wYear, rule->wMonth, rule->wDay, rule->wHour, rule->wMinute, 0, 0));
    }
    date first(construct(static_cast<unsigned short>(year), rule->wMonth, 1, 0, 0, 0, 0));
    const int target = rule->wDayOfWeek;
    const double hours = rule->wHour / 24.0;
    if (rule->wDay != 5) {
        const int w = dayOfWeek(first.getSerial());
        int delta = target - w;
        // Moves forward to the first target weekday on or after the 1st. For the second Sunday of
        // March 2024, the 1st is a Friday (5), delta is -5 + 7 = 2, which is the 3rd, and one more
        // week gives the 10th.
        if (w > target) {
            delta += 7;
        }
        const int weeks = rule->wDay == 0 ? 0 : 7 * (rule->wDay - 1);
        return date(first.getSerial() + delta + weeks + hours);
    }
    date next(first);
    // Starts from the 1st of the following month and steps back; setMonth turns month 13 into
    // January of the next year.
    next.setMonth(next.getMonth() + 1);
    const int w = dayOfWeek(next.getSerial());
    // The step is 1 to 7 days, never 0, because the 1st of the next month is itself outside the
    // month. For the last Sunday of October 2024, 1 November is a Friday, so five days back is the
    // 27th.
    const int back = w > target ? w - target : w - target + 7;
    return date(next.getSerial() - back + hours);
}

// Tells whether daylight time applies at d, which is UTC or local wall time according to dIsUtc.
// The change dates are worked out for the year d itself shows.
bool date::isDaylightTime(date d, TIME_ZONE_INFORMATION* tz, bool dIsUtc) {
    if (tz->DaylightBias == 0 && tz->StandardBias == 0) {
        return false;
    }
    const int year = d.getYear();
    const double dstStart = getDayFromTimeZoneInfo(&tz->DaylightDate, year).getSerial();
    const double stdStart = getDayFromTimeZoneInfo(&tz->StandardDate, year).getSerial();
    double a = d.getSerial();
    double b = a;
    if (dIsUtc) {
        // Biases are minutes to add to local time to reach UTC. a is the moment on the daylight
        // clock, compared with the end of daylight time, and b the same moment on the standard
        // clock, compared with its start. For local input both are d unchanged.
        a = d.getSerial() - (tz->Bias + tz->DaylightBias) / 1440.0;
        b = d.getSerial() - (tz->Bias + tz->StandardBias) / 1440.0;
    }
    const double h = halfSecond;
    // Serials carry rounding error, so a moment within half a second of a change counts as being
    // on it: the end already belongs to standard time and the start to daylight time.
    const bool notAtEnd = std::fabs(a - stdStart) >= h;
    const bool atStart = std::fabs(b - dstStart) < h;
    if (dstStart <= stdStart) {
        return notAtEnd && ((b >= dstStart && a < stdStart) || atStart);
    }
    // Here daylight time runs across the new year, so being after the start or before the end is
    // enough, where the other case needs both.
    return notAtEnd && (b >= dstStart || a < stdStart || atStart);
}

// With Bias 300 and DaylightBias -60, a daylight moment moves back by 240 minutes, or 240 / 1440
// of a day. convertTzSpecificLocalTimeToUTC adds the same amount.
date date::convertUTCToTzSpecificLocalTime(date utc, TIME_ZONE_INFORMATION* tz) {
    const int extra = isDaylightTime(utc, tz, true) ? tz->DaylightBias : tz->StandardBias;
    return date(utc.getSerial() - (tz->Bias + extra) / 1440.0);
}

date date::convertTzSpecificLocalTimeToUTC(date local, TIME_ZONE_INFORMATION* tz) {
    const int extra = isDaylightTime(local, tz, false) ? tz->DaylightBias : tz->StandardBias;
    return date(local.getSerial() + (tz->Bias + extra) / 1440.0);
}

// Milliseconds are not carried over. The input is read in full before the output is cleared, so
// both pointers may name the same record; the reverse conversion works the same way.
void date::systemTimeToTzSpecificLocalTime(TIME_ZONE_INFORMATION* tz, SYSTEMTIME* utc,
                                           SYSTEMTIME* local) {
    const date in(construct(utc->wYear, utc->wMonth, utc->wDay, utc->wHour, utc->wMinute,
                            utc->wSecond, 0));
    recordFromSerial(convertUTCToTzSpecificLocalTime(in, tz).getSerial(), local);
}

void date::tzSpecificLocalTimeToSystemTime(TIME_ZONE_INFORMATION* tz, SYSTEMTIME* local,
                                           SYSTEMTIME* utc) {
    const date in(construct(local->wYear, local->wMonth, local->wDay, local->wHour,
                            local->wMinute, local->wSecond, 0));
    recordFromSerial(convertTzSpecificLocalTimeToUTC(in, tz).getSerial(), utc);
}

// --- fields --------------------------------------------------------------------------------

double date::getSerial() const { return m_serial; }
// Each of these getters splits the whole serial again; get fills a record with all the fields in
// one pass.
int date::getYear() const { return splitFields(m_serial).year; }
int date::getMonth() const { return splitFields(m_serial).month; }
int date::getDay() const { return splitFields(m_serial).day; }
int date::getHour() const { return splitFields(m_serial).hour; }
int date::getMinute() const { return splitFields(m_serial).minute; }
int date::getSecond() const { return splitFields(m_serial).second; }

// Sunday is 1 and Saturday 7; an out-of-range serial gives 0.
int date::getDow() const { return dayOfWeek(m_serial) + 1; }

void date::get(SYSTEMTIME* st) const { recordFromSerial(m_serial, st); }

void date::set(const SYSTEMTIME* st) {
    m_serial = construct(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond,
                         st->wMilliseconds);
}

// Does not clamp the day: 29 February moved to a common year is rejected by construct and leaves
// 0.0. Milliseconds are dropped.
void date::setYear(int year) {
    const Fields f = splitFields(m_serial);
    m_serial = construct(static_cast<unsigned short>(year), f.month, f.day, f.hour, f.minute,
                         f.second, 0);
}

// Accepts months outside 1 to 12 and carries them into the year, which getDayFromTimeZoneInfo
// relies on. The day is kept as it is, so 31 January set to month 2 becomes 0.0, where add would
// clamp it.
void date::setMonth(int month) {
    const Fields f = splitFields(m_serial);
    int64_t year = 0;
    int newMonth = 0;
    resolveMonth(f.year, month, year, newMonth);
    m_serial = yearFits(year) ? construct(static_cast<unsigned short>(year),
                                          static_cast<unsigned short>(newMonth), f.day, f.hour,
                                          f.minute, f.second, 0)
                              : 0.0;
}

// Adds the difference in days instead of rebuilding the date, so a day past the month's end rolls
// over: day 32 in January is 1 February.
void date::setDay(int day) { m_serial += day - static_cast<int>(splitFields(m_serial).day); }

void date::setHour(int hour) {
    m_serial += (hour - static_cast<int>(splitFields(m_serial).hour)) / 24.0;
}

void date::setMinute(int minute) {
    m_serial += (minute - static_cast<int>(splitFields(m_serial).minute)) / 1440.0;
}

void date::setSecond(int second) {
    m_serial += (second - static_cast<int>(splitFields(m_serial).second)) / 86400.0;
}

// --- arithmetic ----------------------------------------------------------------------------

date& date::add(double days) {
    m_serial += days;
    return *this;
}

date& date::subtract(double days) {
    m_serial -= days;
    return *this;
}

// Only returns the difference in days; unlike the overload taking a double, it leaves this date
// unchanged.
double date::subtract(const date& other) const { return m_serial - other.m_serial; }

// Days and shorter units are added straight to the serial. Month, quarter and year are turned into
// a count of months and go through the calendar, which drops milliseconds.
void date::add(part unit, int count) {
    int64_t months = 0;
    switch (unit) {
        case PartDay: m_serial += count; return;
        case PartWeek: {
            // Whole weeks stay plain serial arithmetic, but a result outside years 0..9999 gives
            // 0.0 like the month-based units rather than a serial no calendar field can show.
            const double shifted = m_serial + 7.0 * count;
            m_serial = (shifted >= -kDaysTo18991230 && shifted < maxDate + 1.0) ? shifted : 0.0;
            return;
        }
        case PartHour: m_serial += count / 24.0; return;
        case PartMinute: m_serial += count / 1440.0; return;
        case PartSecond: m_serial += count / 86400.0; return;
        case PartMonth: months = count; break;
        // Widened before multiplying, so that a large count cannot overflow int.
        case PartQuarter: months = 3 * static_cast<int64_t>(count); break;
        case PartYear: months = 12 * static_cast<int64_t>(count); break;
        default: return;
    }

    const Fields f = splitFields(m_serial);
    int64_t year = 0;
    int month = 0;
    resolveMonth(f.year, f.month + months, year, month);
    if (!yearFits(year)) {
        m_serial = 0.0;
        return;
    }
    int day = f.day;
    // A date on the last day of its month stays on the last day: 2023-02-28 plus one month is
    // 2023-03-31. Other days are only shortened to fit, so 30 January becomes 28 February. The
    // month test keeps the zero fields of an out-of-range serial away from monthLength.
    const bool wasLastDay = f.month >= 1 && f.day == monthLength(f.year, f.month);
    const int newLength = monthLength(year, month);
    if (wasLastDay || day > newLength) {
        day = newLength;
    }
    m_serial = construct(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                         static_cast<unsigned short>(day), f.hour, f.minute, f.second, 0);
}

date& date::assign(double serial) {
    m_serial = serial;
    return *this;
}

date& date::assign(const date& other) {
    m_serial = other.m_serial;
    return *this;
}

date& date::operator=(double serial) { return assign(serial); }
date& date::operator=(const date& other) { return assign(other); }
date& date::operator+=(double days) { return add(days); }
date& date::operator-=(double days) { return subtract(days); }
// Passes the serial, not the date, to reach the overload that changes this object.
date& date::operator-=(const date& other) { return subtract(other.m_serial); }

// --- formatting ----------------------------------------------------------------------------

std::string date::toString(int format) const {
    const Fields f = splitFields(m_serial);
    char time[32] = "";
    // Bit 0x80 asks for the time and the low seven bits choose the date layout: serial 2.0 with
    // 0x82 gives 1900-01-01 00:00:00. An unknown layout leaves the date part empty.
    if (format & 0x80) {
        std::snprintf(time, sizeof time, "%02i:%02i:%02i", f.hour, f.minute, f.second);
    }
    char text[64] = "";
    switch (format & 0x7F) {
        case 0:
        case 3:
        case 4: std::snprintf(text, sizeof text, "%02i/%02i/%04i", f.month, f.day, f.year); break;
        case 1: std::snprintf(text, sizeof text, "%02i.%02i.%04i", f.day, f.month, f.year); break;
        case 2: std::snprintf(text, sizeof text, "%04i-%02i-%02i", f.year, f.month, f.day); break;
        default: break;
    }
    std::string result(text);
    if (time[0] != '\0') {
        result += ' ';
        result += time;
    }
    return result;
}

// --- free operators ------------------------------------------------------------------------

date operator+(const date& d, double days) { return date(d.getSerial() + days); }
date operator-(const date& d, double days) { return date(d.getSerial() - days); }
double operator-(const date& a, const date& b) { return a.getSerial() - b.getSerial(); }
// Compares the doubles exactly, without the half-second tolerance used in isDaylightTime, so two
// serials for the same second reached by different arithmetic may be unequal.
bool operator==(const date& a, const date& b) { return a.getSerial() == b.getSerial(); }
bool operator!=(const date& a, const date& b) { return !(a == b); }
bool operator<(const date& a, const date& b) { return a.getSerial() < b.getSerial(); }
bool operator>(const date& a, const date& b) { return a.getSerial() > b.getSerial(); }
bool operator<=(const date& a, const date& b) { return a.getSerial() <= b.getSerial(); }
bool operator>=(const date& a, const date& b) { return a.getSerial() >= b.getSerial(); }

}  // namespace vexo
