/*
 * Checks the standard collection of time frames and the mapping from a unit and size to a timing
 * interval. The collection tests each build their own collection, then take over the frames they
 * get with adopt, so the RefPtr releases them. Lookups go by position or by id, and one that finds
 * nothing has to give null.
 */
#include <gtest/gtest.h>

#include <string>

#include "session/base/RefPtr.h"
#include "session/requests/RequestFactoryBase.h"
#include "session/requests/TimeFrame.h"

namespace {

TEST(TimeFrames, TheStandardCollectionHoldsFourteenFramesInOrder) {
    auto frames = RefPtr<TimeFrameCollection>::adopt(TimeFrameCollectionFactory::create());
    const struct {
        const char* id;
        ZelTimeframeUnit unit;
        int size;
    } expected[] = {{"t1", Tick, 1},   {"m1", Minute, 1}, {"m5", Minute, 5}, {"m15", Minute, 15},
                    {"m30", Minute, 30}, {"H1", Hour, 1},  {"H2", Hour, 2},   {"H3", Hour, 3},
                    {"H4", Hour, 4},   {"H6", Hour, 6},   {"H8", Hour, 8},   {"D1", Day, 1},
                    {"W1", Week, 1},   {"M1", Month, 1}};
    ASSERT_EQ(frames->size(), 14);
    // Position and content are tied: row i of the table has to match get(i), so a frame that moves
    // fails the test as surely as one that changes.
    for (int i = 0; i < 14; ++i) {
        auto frame = RefPtr<IZelTimeframe>::adopt(frames->get(i));
        ASSERT_TRUE(frame);
        EXPECT_STREQ(frame->getID(), expected[i].id);
        EXPECT_EQ(frame->getUnit(), expected[i].unit) << expected[i].id;
        EXPECT_EQ(frame->getSize(), expected[i].size) << expected[i].id;
    }
    // Valid positions run from 0 to 13, so these are the nearest misses on either side.
    EXPECT_EQ(frames->get(-1), nullptr);
    EXPECT_EQ(frames->get(14), nullptr);
}

TEST(TimeFrames, LookupByIdIsExact) {
    auto frames = RefPtr<TimeFrameCollection>::adopt(TimeFrameCollectionFactory::create());
    auto fiveMinutes = RefPtr<IZelTimeframe>::adopt(frames->get("m5"));
    ASSERT_TRUE(fiveMinutes);
    EXPECT_EQ(fiveMinutes->getUnit(), Minute);
    EXPECT_EQ(fiveMinutes->getSize(), 5);
    // Case carries meaning: "m1" is one minute and "M1" one month, so a lookup that ignored case
    // would confuse them.
    EXPECT_EQ(frames->get("M5"), nullptr);
    auto month = RefPtr<IZelTimeframe>::adopt(frames->get("M1"));
    ASSERT_TRUE(month);
    EXPECT_EQ(month->getUnit(), Month);
    EXPECT_EQ(frames->get("m"), nullptr);
    EXPECT_EQ(frames->get(static_cast<const char*>(nullptr)), nullptr);
}

TEST(TimeFrames, AFrameOutlivesItsCollection) {
    auto frames = RefPtr<TimeFrameCollection>::adopt(TimeFrameCollectionFactory::create());
    auto hour = RefPtr<IZelTimeframe>::adopt(frames->get("H1"));
    // Drops the test's reference to the collection first; the id text and size must then come from
    // the frame alone.
    frames.reset();
    EXPECT_STREQ(hour->getID(), "H1");
    EXPECT_EQ(hour->getSize(), 1);
}

TEST(TimeFrames, EachUnitAndSizeHasItsTimingInterval) {
    const struct {
        // A plain int, so that rows can hold numbers such as 7 and -1, which fall back to
        // PeriodMinute. A size without an interval of its own falls back to its unit's: 2 minutes
        // gives PeriodMinute, 8 hours PeriodHour.
        int unit;
        int size;
        EPeriod interval;
    } cases[] = {{Tick, 1, PeriodTick},          {Tick, 7, PeriodTick},
                 {Minute, 1, PeriodMinute},      {Minute, 5, PeriodFiveMinutes},
                 {Minute, 15, PeriodFifteenMinutes}, {Minute, 30, PeriodThirtyMinutes},
                 {Minute, 2, PeriodMinute},      {Hour, 1, PeriodHour},
                 {Hour, 8, PeriodHour},          {Day, 1, PeriodDay},
                 {Week, 1, PeriodWeek},          {Month, 1, PeriodMonth},
                 {6, 1, PeriodYear},             {7, 1, PeriodMinute},
                 {-1, 1, PeriodMinute}};
    for (const auto& c : cases) {
        EXPECT_EQ(RequestFactoryBase::getTimingInterval(static_cast<ZelTimeframeUnit>(c.unit), c.size),
                  c.interval)
            << c.unit << "/" << c.size;
    }
}

}  // namespace
