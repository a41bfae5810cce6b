#include <gtest/gtest.h>

#include <string>

#include "session/ServerTimeText.h"
#include "vexo/date.h"

// The server time a pushed table update carries (the time stamps themselves: tests/mox).

namespace {

double serial(unsigned short year, unsigned short month, unsigned short day, unsigned short hour,
              unsigned short minute, unsigned short second, unsigned short millisecond = 0) {
    return vexo::date(year, month, day, hour, minute, second, millisecond).getSerial();
}

}  // namespace

TEST(ServerTimeText, TheFieldAfterTheFirstSeparatorIsTheServerTime) {
    double serverTime = -1.0;
    ASSERT_TRUE(ServerTimeText::read("O;01022012101500;U;OFFER;1;1.2345", serverTime));
    EXPECT_DOUBLE_EQ(serverTime, serial(2012, 1, 2, 10, 15, 0));

    // The field ends at the text's end too.
    ASSERT_TRUE(ServerTimeText::read("O;01022012101500250", serverTime));
    EXPECT_DOUBLE_EQ(serverTime, serial(2012, 1, 2, 10, 15, 0, 250));

    // A field that is no time stamp gives the empty date.
    ASSERT_TRUE(ServerTimeText::read("O;;U", serverTime));
    EXPECT_EQ(serverTime, 0.0);
}

TEST(ServerTimeText, NoTextOrNoSeparatorChangesNothing) {
    double serverTime = 42.0;
    EXPECT_FALSE(ServerTimeText::read(nullptr, serverTime));
    EXPECT_FALSE(ServerTimeText::read("", serverTime));
    EXPECT_FALSE(ServerTimeText::read("01022012101500", serverTime));
    EXPECT_EQ(serverTime, 42.0);
}

TEST(ServerTimeText, ALongFieldIsCutToItsFirst32Characters) {
    double serverTime = -1.0;
    // 32 digits (a time stamp of 32 characters, milliseconds not read), then more than the
    // buffer holds: the field read is exactly the first 32 characters.
    const std::string stamp = "01022012101500" + std::string(18, '7');
    ASSERT_EQ(stamp.size(), ServerTimeText::kMaxFieldLength);
    const std::string text = "O;" + stamp + std::string(4096, '9') + ";rest";
    ASSERT_TRUE(ServerTimeText::read(text.c_str(), serverTime));
    EXPECT_DOUBLE_EQ(serverTime, serial(2012, 1, 2, 10, 15, 0));

    // Had the cut fallen after a non-digit, it would not be a time stamp.
    const std::string spoiled = "O;" + stamp + "x;rest";
    ASSERT_TRUE(ServerTimeText::read(spoiled.c_str(), serverTime));
    EXPECT_DOUBLE_EQ(serverTime, serial(2012, 1, 2, 10, 15, 0));
    const std::string early = "O;" + stamp.substr(0, 31) + "x;rest";
    ASSERT_TRUE(ServerTimeText::read(early.c_str(), serverTime));
    EXPECT_EQ(serverTime, 0.0);
}
