/*
 * Tests vexo::date, which holds a moment as a double: the whole part counts days from 1899-12-30
 * and the size of the fraction is the time of day, even below zero. Tables of known serials run
 * through construct and split in both directions. A second, plainly written calendar then acts as
 * the reference for sweeps over the full range. The later tests cover weekdays, records, setters,
 * add, formatting, operators and the clock, where a date that cannot exist becomes serial 0.0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <iterator>
#include <limits>

#include "vexo/date.h"

using vexo::date;

namespace {

// The brace lists in the tables rely on this member order, and split writes through references to
// unsigned short, so the type must match exactly.
struct Ymd {
    unsigned short y, mo, d, h, mi, s, ms;
};

Ymd splitAll(double v) {
    Ymd r{};
    date::split(v, r.y, r.mo, r.d, r.h, r.mi, r.s, r.ms);
    return r;
}

void expectFields(double v, Ymd want) {
    const Ymd got = splitAll(v);
    EXPECT_EQ(got.y, want.y) << v;
    EXPECT_EQ(got.mo, want.mo) << v;
    EXPECT_EQ(got.d, want.d) << v;
    EXPECT_EQ(got.h, want.h) << v;
    EXPECT_EQ(got.mi, want.mi) << v;
    EXPECT_EQ(got.s, want.s) << v;
    EXPECT_EQ(got.ms, want.ms) << v;
}

double ymd(int y, int m, int d) {
    return date::construct(static_cast<unsigned short>(y), static_cast<unsigned short>(m),
                           static_cast<unsigned short>(d), 0, 0, 0, 0);
}

}  // namespace

// Below zero the time still adds to the size of the number: 1899-12-29 is day -1 and 06:00 is
// 0.25, which gives -1.25, not -0.75. 1900 is not a leap year, so February 28 is 60 and March 1 is
// 61.
TEST(DateConstruct, KnownSerials) {
    struct Case {
        Ymd in;
        double serial;
    } cases[] = {
        {{1899, 12, 30, 0, 0, 0, 0}, 0.0},
        {{1899, 12, 31, 6, 0, 0, 0}, 1.25},
        {{1900, 1, 1, 0, 0, 0, 0}, 2.0},
        {{1900, 2, 28, 0, 0, 0, 0}, 60.0},
        {{1900, 3, 1, 0, 0, 0, 0}, 61.0},
        {{9999, 12, 31, 0, 0, 0, 0}, 2958465.0},
        {{100, 1, 1, 0, 0, 0, 0}, -657434.0},
        {{1899, 12, 29, 6, 0, 0, 0}, -1.25},
        {{2000, 2, 29, 0, 0, 0, 0}, 36585.0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(date::construct(c.in.y, c.in.mo, c.in.d, c.in.h, c.in.mi, c.in.s, c.in.ms),
                         c.serial)
            << c.in.y << "-" << c.in.mo << "-" << c.in.d;
    }
}

// An impossible field gives 0.0, which is also the true serial of 1899-12-30 at midnight, so the
// result alone does not tell the two apart.
TEST(DateConstruct, InvalidFieldsGiveZero) {
    const Ymd invalid[] = {
        {1900, 2, 29, 0, 0, 0, 0}, {2021, 13, 1, 0, 0, 0, 0}, {2021, 0, 1, 0, 0, 0, 0},
        {2021, 1, 0, 0, 0, 0, 0},  {2021, 4, 31, 0, 0, 0, 0}, {2021, 1, 1, 24, 0, 0, 0},
        {2021, 1, 1, 0, 60, 0, 0}, {2021, 1, 1, 0, 0, 60, 0}, {10000, 1, 1, 0, 0, 0, 0},
    };
    for (const auto& c : invalid) {
        EXPECT_EQ(date::construct(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms), 0.0)
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s;
    }
    // Years below 100 pass; their serials lie below the supported range.
    EXPECT_LT(date::construct(99, 12, 31, 0, 0, 0, 0), date::minDate);
    EXPECT_NE(date::construct(99, 12, 31, 0, 0, 0, 0), 0.0);
}

// -0.25 is 06:00 on 1899-12-30, not 18:00 on the day before. The range ends are sharp: half a day
// beyond either one gives zero fields.
TEST(DateSplit, KnownSerials) {
    expectFields(-1.0, {1899, 12, 29, 0, 0, 0, 0});
    expectFields(-0.25, {1899, 12, 30, 6, 0, 0, 0});
    expectFields(-1.25, {1899, 12, 29, 6, 0, 0, 0});
    expectFields(1.25, {1899, 12, 31, 6, 0, 0, 0});
    expectFields(2958465.5, {0, 0, 0, 0, 0, 0, 0});
    expectFields(-657434.0, {100, 1, 1, 0, 0, 0, 0});
    expectFields(-657434.5, {0, 0, 0, 0, 0, 0, 0});
    expectFields(60.0, {1900, 2, 28, 0, 0, 0, 0});
    expectFields(ymd(2000, 2, 29), {2000, 2, 29, 0, 0, 0, 0});
    expectFields(ymd(2004, 2, 29), {2004, 2, 29, 0, 0, 0, 0});
}

TEST(DateSplit, NanAndInfinitiesGiveZeroFields) {
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                     -std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        expectFields(v, {0, 0, 0, 0, 0, 0, 0});
        const date d(v);
        EXPECT_EQ(d.getDow(), 0);
        SYSTEMTIME st{};
        d.get(&st);
        // 65535 is -1 in an unsigned 16-bit field, one less than the 0 that getDow gives when
        // there is no valid day.
        EXPECT_EQ(st.wDayOfWeek, 65535);
        EXPECT_EQ(st.wYear, 0);
        EXPECT_EQ(d.toString(0), "00/00/0000");
    }
}

// 999 milliseconds round up into the next second, and the carry runs on through minutes and hours,
// so 12:59:59.999 splits as 13:00:00.000. 998 is kept.
TEST(DateSplit, MillisecondRounding) {
    expectFields(date::construct(2021, 5, 10, 12, 0, 0, 999), {2021, 5, 10, 12, 0, 1, 0});
    expectFields(date::construct(2021, 5, 10, 12, 0, 0, 998), {2021, 5, 10, 12, 0, 0, 998});
    expectFields(date::construct(2021, 5, 10, 12, 59, 59, 999), {2021, 5, 10, 13, 0, 0, 0});
    expectFields(date::construct(2021, 5, 10, 12, 0, 0, 250), {2021, 5, 10, 12, 0, 0, 250});
    // The last millisecond of a day stays in that day instead of becoming hour 24.
    expectFields(date::construct(2021, 5, 10, 23, 59, 59, 999), {2021, 5, 10, 23, 59, 59, 999});
}

TEST(DateSplit, RoundTripsEveryMidnightAndNoon) {
    long checked = 0;
    for (int y = 100; y <= 9999; ++y) {
        for (int m = 1; m <= 12; ++m) {
            for (int d = 1; d <= 31; ++d) {
                if (!date::validate(static_cast<unsigned short>(y), static_cast<unsigned short>(m),
                                    static_cast<unsigned short>(d))) {
                    continue;
                }
                const double midnight = ymd(y, m, d);
                const Ymd got = splitAll(midnight);
                if (got.y != y || got.mo != m || got.d != d || got.h != 0 || got.mi != 0 ||
                    got.s != 0 || got.ms != 0) {
                    FAIL() << y << "-" << m << "-" << d << " split as " << got.y << "-" << got.mo
                           << "-" << got.d << " " << got.h << ":" << got.mi << ":" << got.s;
                }
                // A time of day on the first or last supported day moves the serial out of the range.
                const double noonSerial = date::construct(static_cast<unsigned short>(y),
                                                          static_cast<unsigned short>(m),
                                                          static_cast<unsigned short>(d), 12, 34,
                                                          56, 0);
                const Ymd noon = splitAll(noonSerial);
                if (noonSerial >= date::minDate && noonSerial <= date::maxDate &&
                    (noon.d != d || noon.h != 12 || noon.mi != 34 || noon.s != 56)) {
                    FAIL() << y << "-" << m << "-" << d << " 12:34:56 lost its time";
                }
                // Counts the days validate accepted, so the final comparison also fails if
                // validate turns down a real day or lets in one too many.
                ++checked;
            }
        }
    }
    // Consecutive days have consecutive serials over the whole range.
    EXPECT_EQ(checked, date::maxDate - date::minDate + 1);
}

namespace {

// The calendar as plainly written: day counts by the leap-year rule, dates by cycles of 400,
// 100 and 4 years, the month found by walking the month table.
const int kBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

bool plainLeap(int y) { return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0); }

// Reference for construct. The caller must pass m from 1 to 12, because kBefore is read at m and m
// - 1 without a check, and d of at least 1.
double plainConstruct(int y, int m, int d, int h, int mi, int s, int ms) {
    const int length = kBefore[m] - kBefore[m - 1] + (m == 2 && plainLeap(y) ? 1 : 0);
    if (y > 9999 || d > length || h > 23 || mi > 59 || s > 59) {
        return 0.0;
    }
    // 693959 is the day number of 1899-12-30, which makes that date 0: 365 * 1899 + 474 - 18 + 4 +
    // 334 + 30 = 693959.
    int days = 365 * y + y / 4 - y / 100 + y / 400 + kBefore[m - 1] + d - 693959;
    // The y / 4 - y / 100 + y / 400 terms already include the leap day of y itself, too early for
    // January and February. For 2000-02-29 the sum is 36586 and this step gives the right 36585.
    if (plainLeap(y) && m <= 2) {
        --days;
    }
    double t = (3600.0 * h + 60.0 * mi + s) / 86400.0;
    if (ms != 0) {
        t += ms / 86400000.0;
    }
    return days >= 0 ? days + t : days - t;
}

// Reference for the date part of split. Day number 0 is January 1 of year 0, and the lowest
// serial, -657434, becomes 36525, so no division here meets a negative number. Serial 60 gives
// 694019: q = 4, r = 109631, c = 3, g = 58, so the year is 1900 and its 59th day is February 28.
Ymd plainSplitDate(int n) {
    const int dayNumber = n + 693959;
    const int q = dayNumber / 146097, r = dayNumber % 146097;
    int c = 0, b = 0, y4 = 0, k = 0, e = 0;
    bool leapBlock = true;
    // The first century of a 400-year cycle starts with a leap year and has 36525 days, 0 to
    // 36524. The other three have 36524 each.
    if (r <= 36524) {
        b = r / 1461;
        e = r % 1461;
    } else {
        c = (r - 1) / 36524;
        const int g = (r - 1) % 36524;
        // The first four years of such a century have only 1460 days, as the century year is not
        // leap. Adding 1 makes up for the missing day, so later blocks start on multiples of 1461:
        // g = 1460 gives b = 1 and e = 0.
        b = (g + 1) / 1461;
        if (b == 0) {
            y4 = g / 365;
            k = g % 365;
            leapBlock = false;
        } else {
            e = (g + 1) % 1461;
        }
    }
    if (leapBlock) {
        // The first year of a leap block has 366 days, e from 0 to 365. Taking 1 off lines up the
        // other three: e = 366 gives y4 = 1 and k = 0, January 1 of the second year.
        y4 = e == 0 ? 0 : (e - 1) / 365;
        k = y4 == 0 ? e : (e - 1) % 365;
    }
    Ymd out{};
    out.y = static_cast<unsigned short>(400 * q + 100 * c + 4 * b + y4);
    // k counts from 0, so 59 is the 60th day, February 29. kBefore has no such day, so it is
    // answered here, and later days move back by one to fit the table.
    if (leapBlock && y4 == 0 && k == 59) {
        out.mo = 2;
        out.d = 29;
        return out;
    }
    if (leapBlock && y4 == 0 && k > 59) {
        --k;
    }
    const int doy = k + 1;
    // No month is longer than 31 days, so dividing by 32 never starts past the right month and the
    // loop only has to move forward. doy = 60 starts at month 2, finds 59 too small and ends at
    // March 1.
    int month = (doy >> 5) + 1;
    while (kBefore[month] < doy) {
        ++month;
    }
    out.mo = static_cast<unsigned short>(month);
    out.d = static_cast<unsigned short>(doy - kBefore[month - 1]);
    return out;
}

}  // namespace

// Every date of years 0 to 9999 (days 1 to 31 of every month, valid or not) with a spread of
// times gives exactly the serial of the plain formula, and every serial of the supported range
// splits into the plain algorithm's date.
TEST(DateConstruct, SameSerialsAsThePlainFormula) {
    const Ymd times[] = {{0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 12, 34, 56, 789}, {0, 0, 0, 23, 59, 59, 999},
                         {0, 0, 0, 24, 0, 0, 0}, {0, 0, 0, 0, 60, 0, 0},     {0, 0, 0, 0, 0, 60, 5}};
    for (int y = 0; y <= 10000; ++y) {
        for (int m = 0; m <= 13; ++m) {
            for (int d = 0; d <= 32; ++d) {
                const Ymd& t = times[static_cast<unsigned>(y + m + d) % std::size(times)];
                const double got = date::construct(static_cast<unsigned short>(y), static_cast<unsigned short>(m),
                                                   static_cast<unsigned short>(d), t.h, t.mi, t.s, t.ms);
                // Filtered here because plainConstruct would read outside kBefore for months 0 and
                // 13 and would accept day 0.
                const double want = (m < 1 || m > 12 || d < 1) ? 0.0 : plainConstruct(y, m, d, t.h, t.mi, t.s, t.ms);
                if (got != want) {
                    FAIL() << y << "-" << m << "-" << d << " " << t.h << ":" << t.mi << ":" << t.s << "." << t.ms
                           << " gave " << got << ", not " << want;
                }
            }
        }
    }
}

TEST(DateSplit, SameDatesAsThePlainAlgorithm) {
    for (int n = date::minDate; n <= date::maxDate; ++n) {
        const Ymd want = plainSplitDate(n);
        // The time is added away from zero to stay within day n: -1.75 is 18:00 on day -1. At both
        // ends of the range this steps outside, and those serials are skipped.
        for (double serial : {static_cast<double>(n), n + (n >= 0 ? 0.75 : -0.75)}) {
            if (serial < date::minDate || serial > date::maxDate) {
                continue;
            }
            const Ymd got = splitAll(serial);
            if (got.y != want.y || got.mo != want.mo || got.d != want.d) {
                FAIL() << serial << " split as " << got.y << "-" << got.mo << "-" << got.d << ", not " << want.y
                       << "-" << want.mo << "-" << want.d;
            }
        }
    }
}

TEST(DateDayOfWeek, RoundsByHalfSecond) {
    EXPECT_EQ(date(0.0).getDow(), 7);
    SYSTEMTIME st{};
    date(0.0).get(&st);
    EXPECT_EQ(st.wDayOfWeek, 6);
    EXPECT_EQ(st.wYear, 1899);
    EXPECT_EQ(st.wMonth, 12);
    EXPECT_EQ(st.wDay, 30);

    // Less than half a second before midnight, the weekday is rounded into the next day but the
    // date fields are not, so wDay stays 10 beside Tuesday's 2.
    date(date::construct(2021, 5, 10, 23, 59, 59, 700)).get(&st);
    EXPECT_EQ(st.wDay, 10);
    EXPECT_EQ(st.wDayOfWeek, 2);  // Tuesday, May 11 (May 10 2021 was a Monday)
    EXPECT_EQ(date(ymd(2021, 5, 10)).getDow(), 2);  // Monday
}

TEST(DateRecord, ConstructorDropsMillisecondsButSetKeepsThem) {
    // The third field is the weekday. The 0 given here is not the true one and is ignored on the
    // way in: the trip back yields 1, Monday, from the serial.
    SYSTEMTIME st{2021, 5, 0, 10, 14, 3, 7, 250};
    SYSTEMTIME zero = st;
    zero.wMilliseconds = 0;
    EXPECT_EQ(date(&st).getSerial(), date(&zero).getSerial());
    date d;
    d.set(&st);
    EXPECT_EQ(splitAll(d.getSerial()).ms, 250);

    double v = 0;
    EXPECT_EQ(date::systemTimeToVariantTime(&st, &v), 1);
    EXPECT_EQ(v, d.getSerial());
    SYSTEMTIME bad{2021, 2, 0, 30, 0, 0, 0, 0};
    // The return value is 1 even for February 30. Only the serial 0.0 shows that the fields were
    // rejected.
    EXPECT_EQ(date::systemTimeToVariantTime(&bad, &v), 1);
    EXPECT_EQ(v, 0.0);

    SYSTEMTIME back{};
    EXPECT_EQ(date::variantTimeToSystemTime(d.getSerial(), &back), 1);
    EXPECT_EQ(back.wYear, 2021);
    EXPECT_EQ(back.wDay, 10);
    EXPECT_EQ(back.wSecond, 7);
    EXPECT_EQ(back.wMilliseconds, 250);
    EXPECT_EQ(back.wDayOfWeek, 1);
}

// Months outside 1 to 12 carry into the year, and 0 is December of the year before. From 2021,
// month 12 * k lands in December of 2020 + k: 24 gives 2022, -12 gives 2019, and 12 * 7980 would
// be year 10000, hence 0.0.
TEST(DateSetters, SetMonthRule) {
    const double may10 = ymd(2021, 5, 10);
    struct Case {
        int month;
        double want;
    } cases[] = {
        {0, ymd(2020, 12, 10)},  {-12, ymd(2019, 12, 10)}, {-1, ymd(2020, 11, 10)},
        {24, ymd(2022, 12, 10)}, {13, ymd(2022, 1, 10)},   {7, ymd(2021, 7, 10)},
        {INT_MAX, 0.0},          {INT_MIN, 0.0},           {12 * 7980, 0.0},
        {12 * 7979, ymd(9999, 12, 10)},
    };
    for (const auto& c : cases) {
        date d(may10);
        d.setMonth(c.month);
        EXPECT_EQ(d.getSerial(), c.want) << c.month;
    }
    date jan31(ymd(2021, 1, 31));
    // setMonth keeps the day, so this asks for February 31 and gets 0.0, where add would shorten
    // the day to fit.
    jan31.setMonth(2);
    EXPECT_EQ(jan31.getSerial(), 0.0);
}

TEST(DateSetters, FieldSetters) {
    date d(date::construct(2021, 5, 10, 14, 3, 7, 0));
    d.setYear(2020);
    EXPECT_EQ(d.getSerial(), date::construct(2020, 5, 10, 14, 3, 7, 0));
    // Day 0 is the day before the 1st, so May becomes April 30. Day 32 then counts from April 1,
    // and April's 30 days leave May 2.
    d.setDay(0);
    EXPECT_EQ(d.getSerial(), date::construct(2020, 4, 30, 14, 3, 7, 0));
    d.setDay(32);
    EXPECT_EQ(d.getSerial(), date::construct(2020, 5, 2, 14, 3, 7, 0));
    d.setHour(20);
    d.setMinute(30);
    d.setSecond(15);
    EXPECT_EQ(d.getHour(), 20);
    EXPECT_EQ(d.getMinute(), 30);
    EXPECT_EQ(d.getSecond(), 15);
    date leap(ymd(2020, 2, 29));
    leap.setYear(2021);
    EXPECT_EQ(leap.getSerial(), 0.0);
}

// The last day of a month stays the last day: 2021-02-28 plus one month is March 31, while
// 2020-02-28, in a leap year, gives March 28. Other days are only cut to fit a shorter month.
// Units 8 and -1 change nothing.
TEST(DateAdd, MonthsSnapAndClamp) {
    struct Case {
        double from;
        date::part unit;
        int count;
        double want;
    } cases[] = {
        {ymd(2021, 1, 31), date::PartMonth, 1, ymd(2021, 2, 28)},
        {ymd(2020, 1, 31), date::PartMonth, 1, ymd(2020, 2, 29)},
        {ymd(2021, 2, 28), date::PartMonth, 1, ymd(2021, 3, 31)},
        {ymd(2020, 2, 28), date::PartMonth, 1, ymd(2020, 3, 28)},
        {ymd(2021, 4, 30), date::PartMonth, 1, ymd(2021, 5, 31)},
        {ymd(2021, 11, 15), date::PartMonth, 1, ymd(2021, 12, 15)},
        {ymd(2021, 3, 30), date::PartMonth, 1, ymd(2021, 4, 30)},
        {ymd(2021, 3, 15), date::PartMonth, -3, ymd(2020, 12, 15)},
        {ymd(2020, 2, 29), date::PartYear, 1, ymd(2021, 2, 28)},
        {ymd(2021, 12, 15), date::PartYear, 1, ymd(2022, 12, 15)},
        {ymd(2021, 11, 30), date::PartQuarter, 1, ymd(2022, 2, 28)},
        {ymd(2021, 5, 10), date::PartWeek, 2, ymd(2021, 5, 24)},
        {ymd(2021, 5, 10), date::PartDay, -10, ymd(2021, 4, 30)},
        {ymd(2021, 5, 10), date::PartHour, 6, ymd(2021, 5, 10) + 0.25},
        {ymd(2021, 5, 10), date::PartMinute, 90, ymd(2021, 5, 10) + 90.0 / 1440},
        {ymd(2021, 5, 10), date::PartSecond, 30, ymd(2021, 5, 10) + 30.0 / 86400},
        {ymd(2021, 5, 10), static_cast<date::part>(8), 5, ymd(2021, 5, 10)},
        {ymd(2021, 5, 10), static_cast<date::part>(-1), 5, ymd(2021, 5, 10)},
    };
    for (const auto& c : cases) {
        date d(c.from);
        d.add(c.unit, c.count);
        EXPECT_DOUBLE_EQ(d.getSerial(), c.want) << "unit " << c.unit << " count " << c.count;
    }
}

// INT_MAX quarters times 3 months, or weeks times 7 days, do not fit a 32-bit int, so add has to
// catch them before they wrap. From 2021, 7978 years is the last step that works and 7979 reaches
// year 10000.
TEST(DateAdd, YearsLeavingTheCalendarGiveZeroNotAWrappedDate) {
    struct Case {
        date::part unit;
        int count;
    } cases[] = {
        {date::PartYear, 63536},  // would wrap a 16-bit year back to 2021
        {date::PartYear, 7979},   {date::PartYear, -2022},  {date::PartYear, INT_MAX},
        {date::PartYear, INT_MIN}, {date::PartMonth, INT_MAX}, {date::PartMonth, INT_MIN},
        {date::PartQuarter, INT_MAX}, {date::PartQuarter, INT_MIN},
        {date::PartWeek, INT_MAX},   {date::PartWeek, INT_MIN},  {date::PartWeek, 417300},
    };
    for (const auto& c : cases) {
        date d(ymd(2021, 5, 10));
        d.add(c.unit, c.count);
        EXPECT_EQ(d.getSerial(), 0.0) << "unit " << c.unit << " count " << c.count;
    }
    date d(ymd(2021, 5, 10));
    d.add(date::PartYear, 7978);
    EXPECT_EQ(d.getSerial(), ymd(9999, 5, 10));
    d.add(date::PartWeek, 33);  // 9999-12-27 is still in the calendar
    EXPECT_EQ(d.getSerial(), ymd(9999, 12, 27));
}

// The low bits choose the date layout and 0x80 appends a space and the time. 3 and 4 give the same
// layout as 0, and 5 has no date, so 0x85 begins with the space.
TEST(DateFormat, Table) {
    const date d(date::construct(2021, 5, 10, 14, 3, 7, 0));
    struct Case {
        int format;
        const char* want;
    } cases[] = {
        {0, "05/10/2021"},         {1, "10.05.2021"},           {2, "2021-05-10"},
        {3, "05/10/2021"},         {4, "05/10/2021"},           {5, ""},
        {0x81, "10.05.2021 14:03:07"}, {0x82, "2021-05-10 14:03:07"},
        {0x80, "05/10/2021 14:03:07"}, {0x85, " 14:03:07"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(d.toString(c.format), c.want) << c.format;
    }
    EXPECT_EQ(date(0.0).toString(0), "12/30/1899");
}

TEST(DateOperators, CompareAndArithmetic) {
    date a(10.5), b(12.0);
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(b > a);
    EXPECT_TRUE(a <= a);
    EXPECT_TRUE(a >= a);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == b);
    EXPECT_EQ(b - a, 1.5);
    EXPECT_EQ((a + 1.5).getSerial(), 12.0);
    EXPECT_EQ((b - 1.5).getSerial(), 10.5);
    EXPECT_EQ(b.subtract(a), 1.5);
    date c = a;
    c += 2.0;
    c -= 0.5;
    EXPECT_EQ(c.getSerial(), 12.0);
    // Subtracting a date leaves a span of days in c, not a calendar date: 12.0 - 10.5 = 1.5.
    c -= a;
    EXPECT_EQ(c.getSerial(), 1.5);
    const date nan(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(nan != nan);  // != is the exact negation of ==
}

TEST(DateClock, NowIsAWholeSecondInRange) {
    const double utc = date::nowGMTSerial();
    const double local = date::nowSerial();
    EXPECT_GT(utc, ymd(2020, 1, 1));
    EXPECT_LT(std::fabs(utc - local), 1.1);  // zones are within a day of UTC
    EXPECT_EQ(splitAll(utc).ms, 0);
    SYSTEMTIME st{};
    date::GetSystemTime(&st);
    EXPECT_GE(st.wYear, 2020);
    EXPECT_EQ(st.wMilliseconds, 0);
    tm t{};
    // tm counts years from 1900 and months from 0, so 121 and 4 mean May 2021. Both structures
    // count weekdays from Sunday as 0.
    t.tm_year = 121;
    t.tm_mon = 4;
    t.tm_mday = 10;
    t.tm_wday = 1;
    t.tm_hour = 14;
    date::unixTimeToSystemTime(&t, &st);
    EXPECT_EQ(st.wYear, 2021);
    EXPECT_EQ(st.wMonth, 5);
    EXPECT_EQ(st.wDayOfWeek, 1);
    EXPECT_EQ(st.wHour, 14);
}
