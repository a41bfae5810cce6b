/*
 * Tests how vexo::date turns a time zone record into change moments and uses them to move between
 * UTC and local time. Helpers build two zones, one with daylight time inside the year and one with
 * it across New Year. The change moments are checked on their own first, then the daylight
 * decision and both conversions around a change, and last the conversions on whole records.
 */
#include <gtest/gtest.h>

#include "vexo/date.h"

using vexo::date;

namespace {

// With wYear left at 0 this is a yearly rule, where wDay is a week and not a date: 1 to 4 count
// the given weekday within the month, and 5 means its last one. Weekday 0 is Sunday.
SYSTEMTIME rule(int month, int dayOfWeek, int week, int hour) {
    SYSTEMTIME st{};
    st.wMonth = static_cast<uint16_t>(month);
    st.wDayOfWeek = static_cast<uint16_t>(dayOfWeek);
    st.wDay = static_cast<uint16_t>(week);
    st.wHour = static_cast<uint16_t>(hour);
    return st;
}

// Biases are minutes added to local time to reach UTC. StandardBias stays 0, so a Bias of 300
// means UTC-5 in standard time and 300 - 60 = 240, UTC-4, in daylight time.
TIME_ZONE_INFORMATION zone(int bias, SYSTEMTIME daylight, SYSTEMTIME standard) {
    TIME_ZONE_INFORMATION tz{};
    tz.Bias = bias;
    tz.DaylightBias = -60;
    tz.DaylightDate = daylight;
    tz.StandardDate = standard;
    return tz;
}

TIME_ZONE_INFORMATION usEastern() { return zone(300, rule(3, 0, 2, 2), rule(11, 0, 1, 2)); }
TIME_ZONE_INFORMATION southern() { return zone(-600, rule(10, 0, 1, 2), rule(4, 0, 1, 3)); }

double at(int y, int m, int d, int h, int mi = 0) {
    return date::construct(static_cast<unsigned short>(y), static_cast<unsigned short>(m),
                           static_cast<unsigned short>(d), static_cast<unsigned short>(h),
                           static_cast<unsigned short>(mi), 0, 0);
}

}  // namespace

// The Sundays of March 2021 are 7, 14, 21 and 28, so weeks 4 and 5 meet on the 28th. Week 0 acts
// as week 1.
TEST(TimeZoneRule, ChangeMoments) {
    struct Case {
        SYSTEMTIME rule;
        double want;
    } cases[] = {
        {rule(3, 0, 2, 2), at(2021, 3, 14, 2)},  {rule(11, 0, 1, 2), at(2021, 11, 7, 2)},
        {rule(3, 0, 5, 2), at(2021, 3, 28, 2)},  {rule(10, 0, 5, 3), at(2021, 10, 31, 3)},
        {rule(12, 0, 5, 0), at(2021, 12, 26, 0)}, {rule(3, 5, 5, 0), at(2021, 3, 26, 0)},
        {rule(4, 5, 5, 0), at(2021, 4, 30, 0)},  {rule(3, 0, 0, 2), at(2021, 3, 7, 2)},
        {rule(3, 0, 1, 2), at(2021, 3, 7, 2)},   {rule(3, 0, 4, 2), at(2021, 3, 28, 2)},
    };
    for (auto& c : cases) {
        EXPECT_NEAR(date::getDayFromTimeZoneInfo(&c.rule, 2021).getSerial(), c.want, 1e-9)
            << "month " << c.rule.wMonth << " week " << c.rule.wDay;
    }
}

TEST(TimeZoneRule, DateFormIsAnAbsoluteChange) {
    SYSTEMTIME absolute{};
    absolute.wYear = 2021;
    absolute.wMonth = 3;
    absolute.wDay = 14;
    absolute.wHour = 2;
    absolute.wMinute = 30;
    EXPECT_NEAR(date::getDayFromTimeZoneInfo(&absolute, 2021).getSerial(), at(2021, 3, 14, 2, 30), 1e-9);
}

// On November 7 the clock goes back at 06:00 UTC, from 02:00 to 01:00, so 05:00 and 06:00 UTC both
// give 01:00.
TEST(TimeZoneConvert, UsEasternUtcToLocal) {
    auto tz = usEastern();
    struct Case {
        double utc, local;
    } cases[] = {
        {at(2021, 7, 1, 12), at(2021, 7, 1, 8)},   {at(2021, 1, 15, 12), at(2021, 1, 15, 7)},
        {at(2021, 3, 14, 7), at(2021, 3, 14, 3)},  {at(2021, 3, 14, 6), at(2021, 3, 14, 1)},
        {at(2021, 11, 7, 5), at(2021, 11, 7, 1)},  {at(2021, 11, 7, 6), at(2021, 11, 7, 1)},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(date::convertUTCToTzSpecificLocalTime(date(c.utc), &tz).getSerial(), c.local, 1e-7)
            << date(c.utc).toString(0x82);
    }
}

// Local 02:00 on March 14 is skipped by the clock but counts as daylight: 02:00 + 4 hours = 06:00
// UTC, earlier than the 06:59 of local 01:59. On November 7, 01:59 happens twice and is taken as
// the first, daylight one.
TEST(TimeZoneConvert, UsEasternLocalToUtc) {
    auto tz = usEastern();
    struct Case {
        double local, utc;
        bool daylight;
    } cases[] = {
        {at(2021, 3, 14, 2), at(2021, 3, 14, 6), true},
        {at(2021, 3, 14, 1, 59), at(2021, 3, 14, 6, 59), false},
        {at(2021, 11, 7, 2), at(2021, 11, 7, 7), false},
        {at(2021, 11, 7, 1, 59), at(2021, 11, 7, 5, 59), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date::isDaylightTime(date(c.local), &tz, false), c.daylight)
            << date(c.local).toString(0x82);
        EXPECT_NEAR(date::convertTzSpecificLocalTimeToUTC(date(c.local), &tz).getSerial(), c.utc, 1e-7)
            << date(c.local).toString(0x82);
    }
}

// Daylight time starts in October and ends in April, so it covers both ends of the year. The
// starting minute belongs to it and the ending minute does not.
TEST(TimeZoneConvert, SouthernDaylightAcrossNewYear) {
    auto tz = southern();
    struct Case {
        double local;
        bool daylight;
    } cases[] = {
        {at(2021, 1, 15, 0), true},  {at(2021, 10, 3, 2), true},   {at(2021, 7, 15, 0), false},
        {at(2021, 10, 3, 1, 59), false}, {at(2021, 4, 4, 3), false}, {at(2021, 4, 4, 2, 59), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(date::isDaylightTime(date(c.local), &tz, false), c.daylight)
            << date(c.local).toString(0x82);
    }
}

TEST(TimeZoneConvert, ZeroBiasesNeverDaylight) {
    TIME_ZONE_INFORMATION tz = usEastern();
    tz.DaylightBias = 0;
    tz.StandardBias = 0;
    EXPECT_FALSE(date::isDaylightTime(date(at(2021, 7, 1, 12)), &tz, true));
    EXPECT_FALSE(date::isDaylightTime(date(at(2021, 7, 1, 12)), &tz, false));
    // Only Bias is left to apply, so 12:00 becomes 07:00 in July too.
    EXPECT_NEAR(date::convertUTCToTzSpecificLocalTime(date(at(2021, 7, 1, 12)), &tz).getSerial(),
                at(2021, 7, 1, 7), 1e-7);
}

TEST(TimeZoneConvert, RecordsDropMillisecondsAndSetDayOfWeek) {
    auto tz = usEastern();
    SYSTEMTIME utc{2021, 7, 3, 1, 12, 0, 0, 500};
    SYSTEMTIME local{};
    date::systemTimeToTzSpecificLocalTime(&tz, &utc, &local);
    EXPECT_EQ(local.wYear, 2021);
    EXPECT_EQ(local.wMonth, 7);
    EXPECT_EQ(local.wDay, 1);
    EXPECT_EQ(local.wHour, 8);
    EXPECT_EQ(local.wMilliseconds, 0);
    EXPECT_EQ(local.wDayOfWeek, 4);  // Thursday

    SYSTEMTIME back{};
    date::tzSpecificLocalTimeToSystemTime(&tz, &local, &back);
    EXPECT_EQ(back.wHour, 12);
    EXPECT_EQ(back.wDay, 1);

    // Two hours past 23:00 on the last day of 9999 leaves the calendar, so the values local held
    // from the earlier conversion are replaced by the invalid-date fields.
    SYSTEMTIME outside{9999, 12, 0, 31, 23, 0, 0, 0};
    TIME_ZONE_INFORMATION east{};
    east.Bias = -120;
    date::systemTimeToTzSpecificLocalTime(&east, &outside, &local);
    EXPECT_EQ(local.wYear, 0);
    EXPECT_EQ(local.wDayOfWeek, 65535);
}
