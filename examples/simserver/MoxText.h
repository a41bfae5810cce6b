#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Writers of MOX result-set text, the format every MOX reply and pushed update carries: lines
// ended by a line feed, each field ended by ';'. There is no quoting, so a field can hold neither
// ';' nor a line feed: every text that comes from a client is cleaned with fieldText before it is
// written. Numbers are written with a decimal point whatever the process locale.
namespace velqor::sim {

using Clock = std::chrono::system_clock;

// A text usable as one field: ';', line feeds, carriage returns and NUL bytes become blanks.
std::string fieldText(std::string_view text);

// A MOX time stamp, MMDDYYYYhhmmss in UTC.
std::string moxStamp(Clock::time_point time);
// A UTC time stamp as the messaging library reads it, YYYYMMDD-hh:mm:ss.
std::string utcStamp(Clock::time_point time);

// value with exactly decimals digits after the decimal point (no exponent).
std::string decimal(double value, int decimals);
// value with the digits it needs (up to 10 after the point), trailing zeros dropped.
std::string number(double value);

// One row line of a table, built by column: columns not set stay empty. The line ends with ';'
// after its last field and a line feed.
class RowLine {
public:
    explicit RowLine(int width);

    RowLine& text(int column, std::string_view value);
    RowLine& rate(int column, double value, int digits);
    RowLine& amount(int column, double value);
    RowLine& integer(int column, int64_t value);
    RowLine& stamp(int column, Clock::time_point time);
    RowLine& flag(int column, bool value);

    // The fields joined: "f0;f1;...;" and a line feed.
    std::string str() const;
    // The same line behind an update's tag and type: "TAG;U;f0;f1;...;" and a line feed.
    std::string update(std::string_view tag, char type) const;

private:
    std::vector<std::string> m_fields;
};

// The header line of a reply that succeeded: "0;" and a line feed.
inline constexpr const char* kReplyHeader = "0;\n";
// A failed command's reply: "<code>;<description>;" (the description cleaned with fieldText).
std::string failureReply(int code, std::string_view description);
// The header line of a pushed update: "0;<time stamp>;" and a line feed.
std::string updateHeader(Clock::time_point time);

// Update types as the update lines write them.
inline constexpr char kInsert = 'I';
inline constexpr char kUpdate = 'U';
inline constexpr char kDelete = 'D';

}  // namespace velqor::sim
