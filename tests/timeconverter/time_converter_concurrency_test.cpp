#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ZoneTestSupport.h"
#include "session/time/TimeConverter.h"

// The server zone set again and again while other threads convert to and from it: every
// conversion sees one whole record, the old or the new one.

namespace {

using Zone = IZelTimeConverter::TimeZone;

}  // namespace

TEST(TimeConverterConcurrency, SettingTheServerZoneRacesConversions) {
    const ScopedTimeZone machine("Asia/Kolkata");
    TimeConverter converter(utcSeconds(2021, 6, 15));
    // Zones whose records differ in every field the conversion reads: UTC, a fixed offset, and
    // daylight saving with another offset. A conversion of a record mixed from two of them
    // answers none of their results.
    const char* const zones[] = {nullptr, "Asia/Tokyo", "America/New_York"};
    const double time = serial(2021, 7, 1, 12);
    std::vector<double> answers;
    for (const char* zone : zones) {
        converter.setServerTimeZone(zone);
        answers.push_back(converter.convert(time, Zone::Server, Zone::UTC));
    }
    ASSERT_EQ(answers[0], time);
    ASSERT_EQ(answers[1], serial(2021, 7, 1, 3));
    ASSERT_EQ(answers[2], serial(2021, 7, 1, 16));

    std::atomic<bool> done{false};
    std::atomic<int> conversions{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!done.load()) {
                const double result = converter.convert(time, Zone::Server, Zone::UTC);
                if (result != answers[0] && result != answers[1] && result != answers[2]) {
                    wrong.fetch_add(1);
                }
                conversions.fetch_add(1);
            }
        });
    }
    // The writer starts once the readers run, so that the two really overlap.
    while (conversions.load() < 100) {
        std::this_thread::yield();
    }
    for (int round = 0; round < 600; ++round) {
        converter.setServerTimeZone(zones[round % 3]);
    }
    done.store(true);
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}
