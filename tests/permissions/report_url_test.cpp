/*
 * Checks how ReportUrl builds the web address of a report from a session's properties, permissions
 * and identifiers. A test calls the fixture's login first, which fills m_source, and may then
 * alter m_source before it asks url for the address. The url helper runs getReportURL twice, once
 * for the size and once for the text, and turns a failure into a string such as "error -1", so
 * addresses and failures are compared the same way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "PermissionsFixtures.h"
#include "session/ReportUrl.h"
#include "session/rules/PermissionChecker.h"
#include "vexo/date.h"

namespace {

using namespace permissions_test;

// Passed to getReportURL in place of the real clock, so the un parameter has the same digits in
// every run and whole addresses can be compared.
constexpr long long kNow = 1331800000123LL;

// Builds a date serial; the hour exists so that tests can show that the time of day does not reach
// the address.
double serial(unsigned short year, unsigned short month, unsigned short day,
              unsigned short hour = 0) {
    return vexo::date::construct(year, month, day, hour, 0, 0, 0);
}

// The RefPtr members hold the properties and the checker for as long as m_source points at them. A
// test may log in several times: each login replaces both objects and points m_source at the new
// ones.
class ReportUrlTest : public ::testing::Test {
protected:
    // A trader's login whose server gives the report address base.
    void login(const Pairs& properties, UserKind kind = 20) {
        m_properties = makeProperties(properties);
        m_checker = RefPtr<PermissionChecker>::adopt(
            new PermissionChecker(nullptr, m_properties.get(), kind));
        m_checker->init(nullptr);
        m_source.permissions = m_checker.get();
        m_source.properties = m_properties.get();
        // The identifiers are reset on every login, so a test that wants other values must set
        // them after login, not before.
        m_source.sessionID = "SID1";
        m_source.sessionSubID = "";
        m_source.connection = "Demo";
    }

    // The address, checking the size query and the exact-fit buffer against it.
    std::string url(IZelAccountRow* account = nullptr, double from = 0.0, double till = 0.0,
                    const char* outFormat = nullptr, const char* reportName = nullptr,
                    const char* lc = nullptr, long cp = 0) {
        // A null buffer with size 0 is the size query. Its result counts the terminating null, so
        // an address of 60 characters gives 60 + 1 = 61 here and 60 from the writing call.
        const int needed = ReportUrl::getReportURL(&m_source, kNow, nullptr, 0, account, from,
                                                   till, outFormat, reportName, lc, cp);
        // Errors are zero or negative and carry no text, so the buffer is not allocated for them.
        if (needed <= 0) {
            return "error " + std::to_string(needed);
        }
        std::string buffer(static_cast<std::size_t>(needed), 'x');
        const int length = ReportUrl::getReportURL(&m_source, kNow, buffer.data(), needed, account,
                                                   from, till, outFormat, reportName, lc, cp);
        EXPECT_EQ(length, needed - 1);
        // Drops the terminating null, which the buffer had to have room for but which must not
        // take part in comparisons.
        buffer.resize(static_cast<std::size_t>(length));
        return buffer;
    }

    RefPtr<SystemProperties> m_properties;
    RefPtr<PermissionChecker> m_checker;
    ReportUrlSource m_source;
};

// The end of an address when cp, lc, account, dates, format and report name are not given. An
// account would stand between outFormat and from, and cp and lc before un, so tests that pass
// these spell the address out instead.
const std::string kTail =
    "&un=1331800000123&outFormat=html&from=so&till=now"
    "&report_name=REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT";

TEST_F(ReportUrlTest, DefaultsAndParameterOrder) {
    // With both properties set, a trader gets the address from TRADER_REPORTS_URL.
    login({{"TRADER_REPORTS_URL", "https://reports.example/r.jsp"},
           {"REPORTS_URL", "https://other.example/"}});
    EXPECT_EQ(url(), "https://reports.example/r.jsp?S=SID1&cn=Demo" + kTail);

    RefPtr<AccountRow> account = makeAccount({});
    EXPECT_EQ(url(account.get(), 0.0, 0.0, "pdf", "REPORT_X", "enu", 7),
              "https://reports.example/r.jsp?S=SID1&cn=Demo&cp=7&lc=enu&un=1331800000123"
              "&outFormat=pdf&account=A-1&from=so&till=now&report_name=REPORT_X");
    // Empty texts take the defaults.
    EXPECT_EQ(url(nullptr, 0.0, 0.0, "", "", "", 0),
              "https://reports.example/r.jsp?S=SID1&cn=Demo" + kTail);

    // The selected trading session's SubID names the connection when there is one; without a
    // trade session S stays empty.
    m_source.sessionSubID = "SUB9";
    // An empty session id still writes "S=", so the parameter is present with no value.
    m_source.sessionID.clear();
    EXPECT_EQ(url(), "https://reports.example/r.jsp?S=&cn=SUB9" + kTail);
}

TEST_F(ReportUrlTest, BaseAddressWithQueryAndFallback) {
    // REPORTS_URL is used when TRADER_REPORTS_URL is absent. This base already holds a "?", so the
    // session parameters must be joined with "&"; a second "?" would become part of the value of
    // x.
    login({{"REPORTS_URL", "https://reports.example/r?x=1"}});
    EXPECT_EQ(url(), "https://reports.example/r?x=1&S=SID1&cn=Demo" + kTail);
}

// The base address is the server's; an address of another scheme than http or https (a script,
// a local file, no scheme) is taken for no report address.
TEST_F(ReportUrlTest, OnlyHttpAndHttpsBaseAddresses) {
    struct Case {
        const char* base;
        bool accepted;
    };
    // The scheme is matched without regard to case, but it must start the text and be followed by
    // "://": a leading blank or "https:r.example/" is refused.
    const Case cases[] = {{"http://r.example/", true},
                          {"https://r.example/", true},
                          {"HTTPS://r.example/", true},
                          {"javascript:alert(1)//", false},
                          {"file:///etc/passwd", false},
                          {"ftp://r.example/", false},
                          {"//r.example/", false},
                          {"r.example/r.jsp", false},
                          {" https://r.example/", false},
                          {"https:r.example/", false},
                          {"", false}};
    for (const Case& c : cases) {
        // REPORTS_URL is valid in every case, so "error -1" also shows that a refused or empty
        // TRADER_REPORTS_URL is not replaced by the fallback.
        login({{"TRADER_REPORTS_URL", c.base}, {"REPORTS_URL", "https://other.example/"}});
        const std::string address = url();
        if (c.accepted) {
            EXPECT_EQ(address, std::string(c.base) + "?S=SID1&cn=Demo" + kTail) << c.base;
        } else {
            EXPECT_EQ(address, "error -1") << c.base;
        }
    }
}

TEST_F(ReportUrlTest, EscapesQueryValues) {
    login({{"TRADER_REPORTS_URL", "https://r.example/"}});
    m_source.sessionID = "a b&c";
    m_source.connection = "Demo=1#x";
    auto* record = new Account();
    // Unescaped, this id would end the account value early and add a second account parameter to
    // the query.
    record->AccountID = "A&account=OTHER";
    RefPtr<AccountRow> account = RefPtr<AccountRow>::adopt(new AccountRow(record, true));
    // The percent sign is escaped as well, so "R%1" becomes "R%251" and decodes back to the same
    // text.
    EXPECT_EQ(url(account.get(), 0.0, 0.0, "html?x", "R%1", "en&account=B", 0),
              "https://r.example/?S=a%20b%26c&cn=Demo%3D1%23x&lc=en%26account%3DB"
              "&un=1331800000123&outFormat=html%3Fx&account=A%26account%3DOTHER"
              "&from=so&till=now&report_name=R%251");
    // Unreserved characters and bytes above 127.
    std::string escaped;
    // The slash is reserved and becomes %2F. The last two bytes are one UTF-8 character and are
    // escaped byte by byte, which requires treating them as unsigned values.
    ReportUrl::appendEscaped(escaped, "Az09-._~/\xC3\xA9");
    EXPECT_EQ(escaped, "Az09-._~%2F%C3%A9");
}

TEST_F(ReportUrlTest, Dates) {
    login({{"TRADER_REPORTS_URL", "https://r.example/"}});
    const std::string head = "https://r.example/?S=SID1&cn=Demo&un=1331800000123&outFormat=html";
    const std::string tail = "&report_name=REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT";
    // A from later than till is swapped with it; the time of day is not written.
    EXPECT_EQ(url(nullptr, serial(2012, 3, 15, 18), serial(2012, 2, 1)),
              head + "&from=2/1/2012&till=3/15/2012" + tail);
    // An open till is never swapped.
    EXPECT_EQ(url(nullptr, serial(2012, 3, 15), 0.0), head + "&from=3/15/2012&till=now" + tail);
    // A zero date means an open end: from becomes "so" and till becomes "now", independently of
    // each other.
    EXPECT_EQ(url(nullptr, 0.0, serial(2009, 12, 31)), head + "&from=so&till=12/31/2009" + tail);

    std::string text;
    // At 23:00 the serial is close to the next day; the date must be cut down to January 2, not
    // rounded up to January 3.
    ReportUrl::addReportUrlDate(text, serial(2001, 1, 2, 23));
    EXPECT_EQ(text, "1/2/2001");
}

TEST_F(ReportUrlTest, CpRange) {
    login({{"TRADER_REPORTS_URL", "https://r.example/"}});
    struct Case {
        long cp;
        bool written;
    };
    // The accepted range is 1 to 2147483646, with both ends tested. The last case needs a long
    // wider than 32 bits.
    const Case cases[] = {{0, false},          {-5, false},         {2147483647L, false},
                          {1, true},           {2147483646L, true}, {4294967296L, false}};
    for (const Case& c : cases) {
        const std::string address = url(nullptr, 0.0, 0.0, nullptr, nullptr, nullptr, c.cp);
        EXPECT_EQ(address.find("&cp=" + std::to_string(c.cp) + "&") != std::string::npos,
                  c.written)
            << c.cp << ": " << address;
        // Catches a refused cp that is written with another value, such as 4294967296 cut to 0,
        // which the search for the exact number would miss.
        EXPECT_EQ(address.find("&cp=") != std::string::npos, c.written) << c.cp;
    }
}

TEST_F(ReportUrlTest, Failures) {
    // Not logged in.
    char buffer[256];
    // The buffer is valid and large enough, so the result comes from the null source alone.
    EXPECT_EQ(ReportUrl::getReportURL(nullptr, kNow, buffer, sizeof buffer, nullptr, 0.0, 0.0,
                                      nullptr, nullptr, nullptr, 0),
              ReportUrl::kNoTradeDesk);
    // No report address.
    login({});
    EXPECT_EQ(url(), "error -1");
    // Reports not permitted: dealers by default, traders whose server says no.
    login({{"TRADER_REPORTS_URL", "https://r.example/"}}, 24);
    // Kind 24 is a dealer, who needs DP_118 set to "Y"; a trader has reports unless TP_108 is "N".
    // A refusal gives the same -1 as a missing address.
    EXPECT_EQ(url(), "error -1");
    login({{"TRADER_REPORTS_URL", "https://r.example/"}, {"DP_118", "Y"}}, 24);
    EXPECT_NE(url(), "error -1");
    login({{"TRADER_REPORTS_URL", "https://r.example/"}, {"TP_108", "N"}});
    EXPECT_EQ(url(), "error -1");

    // A buffer exactly the length is too small and is left as it was.
    login({{"TRADER_REPORTS_URL", "https://r.example/"}});
    const std::string expected = url();
    // The length leaves out the terminating null, so a buffer of this size is one byte short.
    const int length = static_cast<int>(expected.size());
    std::string exact(expected.size(), '#');
    EXPECT_EQ(ReportUrl::getReportURL(&m_source, kNow, exact.data(), length, nullptr, 0.0, 0.0,
                                      nullptr, nullptr, nullptr, 0),
              ReportUrl::kBufferTooSmall);
    EXPECT_EQ(exact, std::string(expected.size(), '#'));
    // With a real buffer, size 0 is an error and not a size query; the query needs a null buffer.
    EXPECT_EQ(ReportUrl::getReportURL(&m_source, kNow, buffer, 0, nullptr, 0.0, 0.0, nullptr,
                                      nullptr, nullptr, 0),
              ReportUrl::kBufferTooSmall);
    EXPECT_EQ(ReportUrl::getReportURL(&m_source, kNow, buffer, -1, nullptr, 0.0, 0.0, nullptr,
                                      nullptr, nullptr, 0),
              ReportUrl::kBufferTooSmall);
}

TEST_F(ReportUrlTest, ClockAndOddDates) {
    const long long before = ReportUrl::currentTimeMillis();
    // A clock that counted seconds would give a number about a thousand times smaller and fail
    // here.
    EXPECT_GT(before, 1600000000000LL);
    EXPECT_LE(before, ReportUrl::currentTimeMillis());

    // Serials outside the calendar are written as zeros rather than misread.
    login({{"TRADER_REPORTS_URL", "https://r.example/"}});
    // NaN is not equal to 0.0, so it does not count as an open date and is not written as "so".
    const std::string address =
        url(nullptr, std::numeric_limits<double>::quiet_NaN(), 1e12);
    EXPECT_NE(address.find("&from=0/0/0&till=0/0/0&"), std::string::npos) << address;
}

}  // namespace
