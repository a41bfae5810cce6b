#pragma once

#include <string>

class IZelAccountRow;
class IZelSystemPropertiesReader;
class PermissionChecker;

// What one login lends to an account-report address: its trade desk's permission checker and
// system properties, and the identity of its trade session.
struct ReportUrlSource {
    PermissionChecker* permissions = nullptr;          // lent; null: the login has no trade desk
    IZelSystemPropertiesReader* properties = nullptr;  // lent; null: the login has no trade desk
    std::string sessionID;     // the trade session's id; empty without a trade session
    std::string sessionSubID;  // the SubID of the selected trading session; empty without one
    std::string connection;    // the connection name given to login; empty when not known
};

// Builds the address of an account report on the broker's report server (the session's
// getReportURL): the server's report address followed by the query that names the trading
// session, the connection, the account, the period, the report and its format.
//
// Every query value that comes from the application or the server is percent-encoded (all but
// the unreserved characters A-Z a-z 0-9 - . _ ~), so that no value can add or change a
// parameter; the numbers and dates written here need no encoding. The address carries the
// session id, a credential of the report server: it is not logged or kept here.
//
// Threads: any thread; the source's objects must stay alive for the call.
class ReportUrl {
public:
    ReportUrl() = delete;

    // Results besides the length: no trade desk, reports not permitted or not configured,
    // buffer too small.
    static constexpr int kNoTradeDesk = -3;
    static constexpr int kNotAvailable = -1;
    static constexpr int kBufferTooSmall = -2;

    // Writes the address into buffer (bufferSize bytes, with its terminating NUL) and returns
    // its length; without a buffer returns length + 1; kBufferTooSmall, writing nothing, when
    // bufferSize is not larger than the length. source null or without its desk's objects:
    // kNoTradeDesk. Reports not permitted (PermissionChecker::isReportUrlAllowed) or no
    // "TRADER_REPORTS_URL" nor "REPORTS_URL" property, or a base address (the first of them)
    // whose scheme is neither http nor https: kNotAvailable. from and till are OLE
    // automation dates (0.0 leaves that end open; a from later than a given till is swapped
    // with it); account (lent) may be null; outFormat, reportName and lc may be null or empty
    // (defaults "html", "REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT", none); cp is written when it is
    // 1 to 2^31 - 2. nowMillis is the current time in milliseconds since 1970 (the "un"
    // parameter, which keeps browsers from showing a cached report).
    static int getReportURL(const ReportUrlSource* source, long long nowMillis, char* buffer,
                            int bufferSize, IZelAccountRow* account, double from, double till,
                            const char* outFormat, const char* reportName, const char* lc,
                            long cp);

    // Appends date as month/day/year in decimal without leading zeros; the time is ignored.
    static void addReportUrlDate(std::string& text, double date);
    // Appends value (null: nothing) percent-encoded.
    static void appendEscaped(std::string& text, const char* value);
    // The system clock in milliseconds since 1970-01-01 00:00 UTC.
    static long long currentTimeMillis();
};
