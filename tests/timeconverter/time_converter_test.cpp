#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <string>

#include "ZoneTestSupport.h"
#include "session/time/TimeConverter.h"

// Conversions between the four zones, and how the converter fills its local, US Eastern and
// server records. The machine's zone is set through TZ for each test, before the converter is
// built.

namespace {

using Zone = IZelTimeConverter::TimeZone;

const time_t kSummer2021 = utcSeconds(2021, 6, 15);
const TransitionDate kNoDate{0, 0, 0, 0, 0, 0};
const ZoneFields kUtc{0, 0, 0, kNoDate, kNoDate};
const ZoneFields kNewYork{300, 0, -60, {0, 3, 0, 2, 2, 0}, {0, 11, 0, 1, 2, 0}};
const ZoneFields kLondon{0, 0, -60, {0, 3, 0, 5, 1, 0}, {0, 10, 0, 5, 2, 0}};
const ZoneFields kSydney{-600, 0, -60, {0, 10, 0, 1, 2, 0}, {0, 4, 0, 1, 3, 0}};
const ZoneFields kTokyo{-540, 0, 0, kNoDate, kNoDate};

constexpr double kOneSecond = 1.0 / 86400.0;

}  // namespace

TEST(TimeConverter, SameOrUnknownZoneGivesTheValueBack) {
    const ScopedTimeZone machine("Australia/Sydney");
    TimeConverter converter(kSummer2021);
    converter.setServerTimeZone("Asia/Tokyo");
    const double time = serial(2021, 7, 1, 12, 30) + 0.123 * kOneSecond;
    for (const Zone zone : {Zone::UTC, Zone::Local, Zone::EST, Zone::Server}) {
        EXPECT_EQ(converter.convert(time, zone, zone), time) << zone;
    }
    for (const int unknown : {-1, 4, 99}) {
        EXPECT_EQ(converter.convert(time, static_cast<Zone>(unknown), Zone::UTC), time);
        EXPECT_EQ(converter.convert(time, Zone::Local, static_cast<Zone>(unknown)), time);
    }
}

TEST(TimeConverter, ServerZoneIsUtcUntilSet) {
    const ScopedTimeZone machine("Australia/Sydney");
    TimeConverter converter(kSummer2021);
    EXPECT_EQ(fieldsOf(converter.getRecord(Zone::Server)), kUtc);
    const double time = serial(2021, 7, 1, 12, 30) + 0.6 * kOneSecond;
    EXPECT_NEAR(converter.convert(time, Zone::Server, Zone::UTC), time, kOneSecond);
    EXPECT_NEAR(converter.convert(time, Zone::UTC, Zone::Server), time, kOneSecond);
}

TEST(TimeConverter, ConvertsBetweenZones) {
    const ScopedTimeZone machine("Australia/Sydney");
    TimeConverter converter(kSummer2021);
    converter.setServerTimeZone("Asia/Tokyo");
    struct Case {
        double time;
        Zone from;
        Zone to;
        double expected;
    };
    const Case cases[] = {
        {serial(2021, 7, 1, 12), Zone::UTC, Zone::EST, serial(2021, 7, 1, 8)},
        {serial(2021, 1, 15, 12), Zone::UTC, Zone::EST, serial(2021, 1, 15, 7)},
        {serial(2021, 7, 1, 12), Zone::UTC, Zone::Local, serial(2021, 7, 1, 22)},
        {serial(2021, 1, 15, 12), Zone::UTC, Zone::Local, serial(2021, 1, 15, 23)},
        {serial(2021, 7, 1, 21), Zone::Server, Zone::UTC, serial(2021, 7, 1, 12)},
        // Between two zones other than UTC, through UTC.
        {serial(2021, 7, 1, 22), Zone::Local, Zone::EST, serial(2021, 7, 1, 8)},
        {serial(2021, 7, 1, 21), Zone::Server, Zone::Local, serial(2021, 7, 1, 22)},
        {serial(2021, 7, 1, 8), Zone::EST, Zone::Server, serial(2021, 7, 1, 21)},
        // Around the changes of the US Eastern zone.
        {serial(2021, 3, 14, 7), Zone::UTC, Zone::EST, serial(2021, 3, 14, 3)},
        {serial(2021, 3, 14, 6), Zone::UTC, Zone::EST, serial(2021, 3, 14, 1)},
        {serial(2021, 11, 7, 1, 59), Zone::EST, Zone::UTC, serial(2021, 11, 7, 5, 59)},
        {serial(2021, 11, 7, 2), Zone::EST, Zone::UTC, serial(2021, 11, 7, 7)},
        // Whole seconds: the milliseconds are dropped.
        {serial(2021, 7, 1, 12) + 0.25 * kOneSecond, Zone::UTC, Zone::EST, serial(2021, 7, 1, 8)},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(converter.convert(c.time, c.from, c.to), c.expected)
            << c.from << " -> " << c.to << " of " << c.time;
    }
}

TEST(TimeConverter, ServerZoneFromSystemProperties) {
    struct Case {
        const char* serverTimeUtc;
        const char* baseTimeZone;
        ZoneFields expected;
    };
    const Case cases[] = {
        {"UTC", "Asia/Tokyo", kUtc},      {"utc", "Asia/Tokyo", kTokyo},
        {"UTC ", "Asia/Tokyo", kTokyo},   {nullptr, "Asia/Tokyo", kTokyo},
        {"GMT", nullptr, kUtc},           {nullptr, nullptr, kUtc},
        {"UTC", nullptr, kUtc},           {"", "Europe/London", kLondon},
    };
    const ScopedTimeZone machine("Asia/Kolkata");
    TimeConverter converter(kSummer2021);
    for (const Case& c : cases) {
        converter.setServerTimeZone("America/New_York");  // so that each case shows its change
        converter.setServerTimeZoneFromProperties(c.serverTimeUtc, c.baseTimeZone);
        EXPECT_EQ(fieldsOf(converter.getRecord(Zone::Server)), c.expected)
            << (c.serverTimeUtc ? c.serverTimeUtc : "null") << " / "
            << (c.baseTimeZone ? c.baseTimeZone : "null");
    }
}

// A server zone that names no readable zone file, by accident or by design, reads nothing and
// leaves the machine's offset without daylight saving.
TEST(TimeConverter, RefusedOrMissingServerZoneKeepsTheMachineOffset) {
    const ScopedTimeZone machine("Asia/Kolkata");
    TimeConverter converter(kSummer2021);
    const ZoneFields kolkata{-330, 0, 0, kNoDate, kNoDate};
    for (const char* zone : {"../../../etc/passwd", "/etc/localtime", "Mars/Olympus_Mons", "",
                             "America", "zone1970.tab"}) {
        converter.setServerTimeZone("Asia/Tokyo");
        converter.setServerTimeZone(zone);
        EXPECT_EQ(fieldsOf(converter.getRecord(Zone::Server)), kolkata) << zone;
    }
}

// The US Eastern record is read from its own file, also on machines whose zone is called "EST"
// without the US daylight-saving rules.
TEST(TimeConverter, EasternRecordComesFromTheEasternZone) {
    {
        const ScopedTimeZone machine("America/New_York");
        TimeConverter converter(kSummer2021);
        EXPECT_EQ(fieldsOf(converter.getRecord(Zone::Local)), kNewYork);
        EXPECT_EQ(fieldsOf(converter.getRecord(Zone::EST)), kNewYork);
    }
    {
        const ScopedTimeZone machine("America/Panama");
        TimeConverter converter(kSummer2021);
        EXPECT_EQ(fieldsOf(converter.getRecord(Zone::Local)),
                  (ZoneFields{300, 0, 0, kNoDate, kNoDate}));
        EXPECT_EQ(fieldsOf(converter.getRecord(Zone::EST)), kNewYork);
        EXPECT_DOUBLE_EQ(converter.convert(serial(2021, 7, 1, 12), Zone::UTC, Zone::EST),
                         serial(2021, 7, 1, 8));
        EXPECT_DOUBLE_EQ(converter.convert(serial(2021, 7, 1, 12), Zone::UTC, Zone::Local),
                         serial(2021, 7, 1, 7));
    }
}

// The local zone is the one the C library's clock uses: the zone TZ names, else the machine's.
TEST(TimeConverter, LocalZoneFollowsTz) {
    struct Case {
        const char* tz;
        std::optional<ZoneFields> expected;  // none: the machine's offset, no daylight saving
    };
    const Case cases[] = {
        {"Europe/London", kLondon},
        {":Asia/Tokyo", kTokyo},
        {"/usr/share/zoneinfo/Australia/Sydney", kSydney},
        {"EST5EDT,M3.2.0,M11.1.0", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const ScopedTimeZone machine(c.tz);
        TimeConverter converter(kSummer2021);
        const ZoneFields expected =
            c.expected ? *c.expected : fieldsOf(fallbackRecord(kSummer2021));
        EXPECT_EQ(fieldsOf(converter.getRecord(Zone::Local)), expected) << c.tz;
    }
    // A rule text is still followed for the offset of the moment (daylight time in June).
    {
        const ScopedTimeZone machine("EST5EDT,M3.2.0,M11.1.0");
        TimeConverter converter(kSummer2021);
        EXPECT_EQ(converter.getRecord(Zone::Local).Bias, 240);
    }
    const ScopedTimeZone machine(nullptr);
    TimeConverter converter(kSummer2021);
    TIME_ZONE_INFORMATION machineZone;
    TimeConverter::readZoneFile(&machineZone, TimeConverter::localZoneFile, false, kSummer2021);
    EXPECT_EQ(fieldsOf(converter.getRecord(Zone::Local)), fieldsOf(machineZone));
}

TEST(TimeConverter, ZoneInformationOfANamedZone) {
    TIME_ZONE_INFORMATION record;
    TimeConverter::getTimeZoneInformation(&record, "Asia/Tokyo");
    EXPECT_EQ(fieldsOf(record), kTokyo);
    TimeConverter::getTimeZoneInformation(nullptr, "Asia/Tokyo");
}

// The converter's zone rules against the C library's conversions, for real zones of both
// hemispheres, in years in which each zone's current rules hold; the rules are derived around a
// fixed moment. Africa/Casablanca changes around a lunar month whose dates no weekday rule
// repeats: its derived rule has to keep the months from April to October in standard time
// (UTC+1) in every later year.
TEST(TimeConverter, LocalConversionsAgreeWithTheCLibrary) {
    struct Case {
        const char* zone;
        time_t now;
        int firstYear, lastYear;
        int firstMonth, lastMonth;  // the months compared in each year
    };
    const Case cases[] = {
        {"America/New_York", utcSeconds(2024, 6, 15), 2024, 2036, 1, 12},
        {"Europe/Berlin", utcSeconds(2024, 1, 15), 2024, 2036, 1, 12},
        {"America/Havana", utcSeconds(2024, 6, 15), 2024, 2036, 1, 12},  // midnight changes
        {"Asia/Tokyo", utcSeconds(2024, 6, 15), 2024, 2036, 1, 12},
        {"Australia/Sydney", utcSeconds(2024, 6, 15), 2024, 2036, 1, 12},
        {"Pacific/Auckland", utcSeconds(2024, 12, 15), 2024, 2036, 1, 12},
        {"Africa/Casablanca", utcSeconds(2026, 6, 15), 2026, 2032, 4, 10},
    };
    for (const Case& c : cases) {
        const ScopedTimeZone machine(c.zone);
        TimeConverter converter(c.now);
        auto offset = [](time_t t) {
            tm local{};
            localtime_r(&t, &local);
            return local.tm_gmtoff;
        };
        auto stamp = [](time_t t) {
            tm utc{};
            gmtime_r(&t, &utc);
            char text[32];
            std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &utc);
            return std::string(text);
        };
        int mismatches = 0;
        for (int year = c.firstYear; year <= c.lastYear && mismatches < 5; ++year) {
            const time_t end = utcSeconds(c.lastMonth == 12 ? year + 1 : year,
                                          c.lastMonth == 12 ? 1 : c.lastMonth + 1, 1);
            for (time_t t = utcSeconds(year, c.firstMonth, 1); t < end && mismatches < 5;
                 t += 5 * 3600) {
                tm local{};
                localtime_r(&t, &local);
                const double utc =
                    serial(year, 1, 1) + static_cast<double>(t - utcSeconds(year, 1, 1)) / 86400.0;
                const double expected = serial(local.tm_year + 1900, local.tm_mon + 1,
                                               local.tm_mday, local.tm_hour, local.tm_min);
                const double got = converter.convert(utc, Zone::UTC, Zone::Local);
                if (std::abs(got - expected) > kOneSecond / 2) {
                    ADD_FAILURE() << c.zone << ": " << stamp(t) << " converts "
                                  << (got - expected) * 24 << " h off";
                    ++mismatches;
                    continue;
                }
                // Back to UTC, where the local time is not within hours of a change.
                if (offset(t - 3 * 3600) == offset(t + 3 * 3600) &&
                    std::abs(converter.convert(expected, Zone::Local, Zone::UTC) - utc) >
                        kOneSecond / 2) {
                    ADD_FAILURE() << c.zone << ": the local time of " << stamp(t)
                                  << " does not convert back";
                    ++mismatches;
                }
            }
        }
    }
}
