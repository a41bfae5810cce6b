#include <gtest/gtest.h>

#include "velqor2.h"

// The session's converter, as an application reaches it.

TEST(SessionTimeConverter, OneConverterForTheSessionsLifeAndBeyond) {
    IZelSession* session = CZelTransport::createSession();
    ASSERT_NE(session, nullptr);
    IZelTimeConverter* converter = session->getTimeConverter();
    ASSERT_NE(converter, nullptr);
    IZelTimeConverter* again = session->getTimeConverter();
    EXPECT_EQ(again, converter);
    EXPECT_EQ(again->release(), 2);  // the session's own reference and the one kept below

    // Before any login the server zone is UTC.
    const double time = 44378.5;  // 2021-07-01 12:00
    EXPECT_EQ(converter->convert(time, IZelTimeConverter::Server, IZelTimeConverter::UTC), time);
    EXPECT_EQ(converter->convert(time, IZelTimeConverter::Local, IZelTimeConverter::Local), time);

    // The application's reference keeps the converter after the session has gone.
    EXPECT_EQ(session->release(), 0);
    EXPECT_EQ(converter->convert(time, IZelTimeConverter::UTC, IZelTimeConverter::Server), time);
    EXPECT_EQ(converter->release(), 0);
}
