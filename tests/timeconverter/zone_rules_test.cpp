#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ZoneTestSupport.h"
#include "session/time/TimeConverter.h"
#include "session/time/TzifData.h"

// Zone records derived from compiled zone files: Debian's tzdata files, files built in memory
// (the shapes real files rarely show, and broken ones), and what the file reader refuses.

namespace {

const time_t kSummer2021 = utcSeconds(2021, 6, 15);
const time_t kWinter2021 = utcSeconds(2021, 12, 15);

const TransitionDate kNoDate{0, 0, 0, 0, 0, 0};

// A zone of fixed offset, so that a record left at the machine's offset is told apart from UTC
// and from every zone of the files below.
constexpr const char* kMachineZone = "Asia/Kolkata";

std::vector<unsigned char> fileBytes(const char* path) {
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(TzifData::readFile(path, bytes)) << path;
    return bytes;
}

}  // namespace

TEST(ZoneRules, DerivedFromSystemZoneFiles) {
    struct Case {
        const char* zone;
        ZoneFields expected;
    };
    const Case cases[] = {
        {"America/New_York", {300, 0, -60, {0, 3, 0, 2, 2, 0}, {0, 11, 0, 1, 2, 0}}},
        {"Europe/London", {0, 0, -60, {0, 3, 0, 5, 1, 0}, {0, 10, 0, 5, 2, 0}}},
        {"Australia/Sydney", {-600, 0, -60, {0, 10, 0, 1, 2, 0}, {0, 4, 0, 1, 3, 0}}},
        {"Asia/Tokyo", {-540, 0, 0, kNoDate, kNoDate}},
        {"UTC", {0, 0, 0, kNoDate, kNoDate}},
    };
    const ScopedTimeZone machine(kMachineZone);
    // In daylight time and in standard time of either hemisphere: the same yearly rules.
    for (const time_t now : {kSummer2021, kWinter2021}) {
        for (const Case& c : cases) {
            TIME_ZONE_INFORMATION record;
            ASSERT_TRUE(TimeConverter::readZone(&record, c.zone, now)) << c.zone;
            EXPECT_EQ(fieldsOf(record), c.expected) << c.zone << " at " << now;
        }
    }
}

TEST(ZoneRules, CraftedFiles) {
    using Type = TzifFile::Type;
    const Type eastern{-18000, false}, easternSummer{-14400, true};
    const Type east2{7200, false}, east3Summer{10800, true};

    TzifFile noTransitions;
    noTransitions.types = {{3600, false}};
    TzifFile noMagic = noTransitions;
    noMagic.magic = false;
    TzifFile noTypes;
    TzifFile badIndex;
    badIndex.times = {utcSeconds(2000, 1, 1)};
    badIndex.indices = {2};
    badIndex.types = {{0, false}, {3600, false}};
    TzifFile hugeCount = noTransitions;
    TzifFile pastOnly;
    pastOnly.times = {-2000000000, utcSeconds(2000, 1, 1)};
    pastOnly.indices = {0, 1};
    pastOnly.types = {{0, false}, {7200, false}};
    // The next change keeps standard time (a new standard offset).
    TzifFile sameFlagAhead;
    sameFlagAhead.times = {utcSeconds(2020, 1, 1), utcSeconds(2022, 1, 1)};
    sameFlagAhead.indices = {0, 1};
    sameFlagAhead.types = {{7200, false}, {10800, false}};
    // The change to standard time has no repetition in the file: its date is written.
    TzifFile lastYear;
    lastYear.times = {utcSeconds(2021, 3, 14, 7), utcSeconds(2021, 11, 7, 6),
                      utcSeconds(2022, 3, 13, 7)};
    lastYear.indices = {1, 0, 1};
    lastYear.types = {eastern, easternSummer};
    // Daylight time from the Friday (00:00) before the last Sunday of March: the last Friday in
    // 2021, the third in 2022, so no week of the month holds for both: a rule of the first
    // Friday (wDay 0).
    TzifFile fridayBefore;
    fridayBefore.times = {utcSeconds(2021, 3, 25, 22), utcSeconds(2021, 10, 30, 23),
                          utcSeconds(2022, 3, 17, 22), utcSeconds(2022, 10, 29, 23)};
    fridayBefore.indices = {1, 0, 1, 0};
    fridayBefore.types = {east2, east3Summer};
    // Changes late on Saturday evenings (23:00 standard, 23:30 daylight time).
    TzifFile lateEvening;
    lateEvening.times = {utcSeconds(2021, 3, 27, 21), utcSeconds(2021, 10, 30, 20, 30),
                         utcSeconds(2022, 3, 26, 21), utcSeconds(2022, 10, 29, 20, 30)};
    lateEvening.indices = {1, 0, 1, 0};
    lateEvening.types = {east2, east3Summer};
    // Every transition lies ahead: the first two are the current pair.
    TzifFile allAhead;
    allAhead.times = {utcSeconds(2022, 3, 13, 7), utcSeconds(2022, 11, 6, 6)};
    allAhead.indices = {1, 0};
    allAhead.types = {eastern, easternSummer};

    std::vector<unsigned char> hugeCountBytes = hugeCount.bytes();
    patch32(hugeCountBytes, kCountsAt + 12, 0xFFFFFFFFu);  // timecnt

    const ScopedTimeZone machine(kMachineZone);
    const ZoneFields fallback = fieldsOf(fallbackRecord(kSummer2021));
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        bool named;
        bool read;
        ZoneFields expected;
    };
    const Case cases[] = {
        {"no transitions", noTransitions.bytes(), true, true, {-60, 0, 0, kNoDate, kNoDate}},
        {"no transitions, local", noTransitions.bytes(), false, true,
         {-60, 0, 0, kNoDate, kNoDate}},
        {"no magic", noMagic.bytes(), true, true, {-60, 0, 0, kNoDate, kNoDate}},
        {"no types", noTypes.bytes(), true, false, fallback},
        {"type index out of range", badIndex.bytes(), true, false, fallback},
        {"transition count beyond the file", hugeCountBytes, true, false, fallback},
        {"only past transitions", pastOnly.bytes(), true, true, {-120, 0, 0, kNoDate, kNoDate}},
        {"only past transitions, local", pastOnly.bytes(), false, true, fallback},
        {"no daylight change ahead", sameFlagAhead.bytes(), true, true,
         {-120, 0, 0, kNoDate, kNoDate}},
        {"no daylight change ahead, local", sameFlagAhead.bytes(), false, true, fallback},
        {"change without repetition", lastYear.bytes(), true, true,
         {300, 0, -60, {0, 3, 0, 2, 2, 0}, {2021, 11, 0, 7, 2, 0}}},
        {"weekday rule broken", fridayBefore.bytes(), true, true,
         {-120, 0, -60, {0, 3, 5, 0, 0, 0}, {0, 10, 0, 5, 2, 0}}},
        {"late evening changes", lateEvening.bytes(), true, true,
         {-120, 0, -60, {0, 3, 6, 5, 23, 0}, {0, 10, 6, 5, 23, 30}}},
        {"all transitions ahead", allAhead.bytes(), true, true,
         {300, 0, -60, {2022, 3, 0, 13, 2, 0}, {2022, 11, 0, 6, 2, 0}}},
    };
    for (const Case& c : cases) {
        TIME_ZONE_INFORMATION record;
        EXPECT_EQ(TimeConverter::readZoneData(&record, c.bytes.data(), c.bytes.size(), c.named,
                                              kSummer2021),
                  c.read)
            << c.name;
        EXPECT_EQ(fieldsOf(record), c.expected) << c.name;
    }
}

// Every file cut short of its data block is refused whole: nothing read beyond the bytes given
// (the sanitizer build checks), and the record is left at the machine's offset.
TEST(ZoneRules, TruncatedFilesAreRefused) {
    const ScopedTimeZone machine(kMachineZone);
    const ZoneFields fallback = fieldsOf(fallbackRecord(kSummer2021));
    const std::vector<unsigned char> newYork = fileBytes("/usr/share/zoneinfo/America/New_York");
    ASSERT_GT(newYork.size(), kCountsAt + 24);
    auto count = [&newYork](size_t field) {
        size_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            value = (value << 8) | newYork[kCountsAt + 4 * field + i];
        }
        return value;
    };
    // The version-1 block up to its abbreviation text.
    const size_t blockEnd = kCountsAt + 24 + 5 * count(3) + 6 * count(4) + count(5);
    ASSERT_LE(blockEnd, newYork.size());
    for (size_t size = 0; size <= blockEnd + 16; ++size) {
        // A copy of exactly size bytes, so that a read past its end is a fault.
        const std::unique_ptr<unsigned char[]> prefix(new unsigned char[size]);
        std::memcpy(prefix.get(), newYork.data(), size);
        TIME_ZONE_INFORMATION record;
        const bool read =
            TimeConverter::readZoneData(&record, prefix.get(), size, true, kSummer2021);
        EXPECT_EQ(read, size >= blockEnd) << size;
        if (!read) {
            EXPECT_EQ(fieldsOf(record), fallback) << size;
        }
    }
}

TEST(ZoneRules, OnlyPlainZoneNamesAreAccepted) {
    const std::string longest(TimeConverter::maxZoneNameLength, 'a');
    const std::string tooLong = longest + "a";
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {
        {"America/New_York", true},
        {"America/Argentina/Buenos_Aires", true},
        {"Etc/GMT+5", true},
        {"Etc/GMT-14", true},
        {"UTC", true},
        {longest.c_str(), true},
        {nullptr, false},
        {"", false},
        {tooLong.c_str(), false},
        {"/etc/passwd", false},
        {"../../../etc/passwd", false},
        {"America/../../../etc/passwd", false},
        {"America/./New_York", false},
        {"America//New_York", false},
        {"America/", false},
        {"zone.tab", false},
        {"America/New York", false},
        {"America\\New_York", false},
        {"Asia/Tokyo;rm", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TimeConverter::isPlainZoneName(c.name), c.plain) << (c.name ? c.name : "null");
    }

    // A refused name is not read even when the file it leads to exists.
    const ScopedTimeZone machine(kMachineZone);
    TIME_ZONE_INFORMATION record;
    EXPECT_FALSE(TimeConverter::readZone(&record, "../../../usr/share/zoneinfo/Asia/Tokyo",
                                         kSummer2021));
    EXPECT_EQ(fieldsOf(record), fieldsOf(fallbackRecord(kSummer2021)));
}

class ZoneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char folder[] = "/tmp/velqor-zones-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
    }
    void TearDown() override {
        for (const std::string& path : m_created) {
            ::unlink(path.c_str());
        }
        ::rmdir(m_folder.c_str());
    }

    std::string path(const char* name) {
        std::string result = m_folder + "/" + name;
        m_created.push_back(result);
        return result;
    }

    std::string m_folder;
    std::vector<std::string> m_created;
};

TEST_F(ZoneFileTest, OnlyRegularFilesOfBoundedSizeAreRead) {
    TzifFile plusOne;
    plusOne.types = {{3600, false}};
    const std::vector<unsigned char> bytes = plusOne.bytes();

    const std::string regular = path("regular");
    {
        const int fd = ::open(regular.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ::close(fd);
    }
    const std::string empty = path("empty");
    ::close(::open(empty.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
    const std::string oversized = path("oversized");
    {
        const int fd = ::open(oversized.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(TzifData::maxFileSize + 1)), 0);
        ::close(fd);
    }
    // Nobody writes to it: opening it for reading in the usual way would block.
    const std::string fifo = path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = path("link");
    ASSERT_EQ(::symlink("/usr/share/zoneinfo/Asia/Tokyo", link.c_str()), 0);

    const ScopedTimeZone machine(kMachineZone);
    const ZoneFields fallback = fieldsOf(fallbackRecord(kSummer2021));
    struct Case {
        std::string path;
        bool read;
        ZoneFields expected;
    };
    const Case cases[] = {
        {regular, true, {-60, 0, 0, kNoDate, kNoDate}},
        {link, true, {-540, 0, 0, kNoDate, kNoDate}},
        {empty, false, fallback},
        {oversized, false, fallback},
        {fifo, false, fallback},
        {m_folder, false, fallback},
        {m_folder + "/missing", false, fallback},
    };
    for (const Case& c : cases) {
        TIME_ZONE_INFORMATION record;
        EXPECT_EQ(TimeConverter::readZoneFile(&record, c.path.c_str(), true, kSummer2021), c.read)
            << c.path;
        EXPECT_EQ(fieldsOf(record), c.expected) << c.path;
    }

    // A zone name that leads to a folder or to nothing.
    for (const char* zone : {"America", "Mars/Olympus_Mons"}) {
        TIME_ZONE_INFORMATION record;
        EXPECT_FALSE(TimeConverter::readZone(&record, zone, kSummer2021)) << zone;
        EXPECT_EQ(fieldsOf(record), fallback) << zone;
    }
}

TEST(ZoneRules, TransitionDates) {
    struct Case {
        const char* name;
        tm change;
        std::optional<tm> next;
        TransitionDate expected;
    };
    const Case cases[] = {
        {"second Sunday", utcTm(2021, 3, 14, 2), utcTm(2022, 3, 13, 2), {0, 3, 0, 2, 2, 0}},
        {"last Sunday", utcTm(2021, 3, 28, 1), utcTm(2022, 3, 27, 1), {0, 3, 0, 5, 1, 0}},
        {"fourth and last Friday", utcTm(2021, 3, 26), utcTm(2022, 3, 25), {0, 3, 5, 5, 0, 0}},
        {"fourth Thursday of a leap February", utcTm(2024, 2, 22, 3, 15), utcTm(2025, 2, 27, 3, 15),
         {0, 2, 4, 4, 3, 15}},
        {"no next change", utcTm(2021, 3, 14, 2, 30), std::nullopt, {2021, 3, 0, 14, 2, 30}},
        {"other weekday", utcTm(2021, 3, 14, 2), utcTm(2022, 3, 14, 2), {2021, 3, 0, 14, 2, 0}},
        {"same weekday, other week", utcTm(2021, 3, 26), utcTm(2022, 3, 18), {0, 3, 5, 0, 0, 0}},
        {"same weekday, other month", utcTm(2026, 3, 22, 2), utcTm(2027, 2, 14, 2),
         {0, 3, 0, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SYSTEMTIME out;
        std::memset(&out, 0xAB, sizeof out);
        TimeConverter::fillTransitionDate(&out, &c.change, c.next ? &*c.next : nullptr);
        EXPECT_EQ(dateOf(out), c.expected) << c.name;
        EXPECT_EQ(out.wSecond, 0) << c.name;
        EXPECT_EQ(out.wMilliseconds, 0) << c.name;
    }
    TimeConverter::fillTransitionDate(nullptr, &cases[0].change, nullptr);
}

TEST(ZoneRules, LeapYears) {
    const std::pair<int, bool> cases[] = {{1900, false}, {2000, true}, {2021, false},
                                          {2024, true},  {2100, false}, {2400, true}};
    for (const auto& [year, leap] : cases) {
        EXPECT_EQ(TimeConverter::isLeapYear(year), leap) << year;
    }
}
