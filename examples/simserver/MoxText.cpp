/*
 * Turns values into the text fields and lines of MOX replies, and times into two UTC stamp forms.
 * Each typed setter of RowLine formats its value and hands it to RowLine::text, which cleans it
 * with fieldText and stores it by column; str and update then join the stored fields. Nothing here
 * keeps state between calls apart from a RowLine's own fields.
 */
#include "simserver/MoxText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace velqor::sim {

namespace {

std::tm utcFields(Clock::time_point time) {
    const std::time_t seconds = Clock::to_time_t(time);
    std::tm fields{};
    gmtime_r(&seconds, &fields);
    return fields;
}

}  // namespace

std::string fieldText(std::string_view text) {
    std::string clean(text);
    for (char& c : clean) {
        if (c == ';' || c == '\n' || c == '\r' || c == '\0') {
            c = ' ';
        }
    }
    return clean;
}

std::string moxStamp(Clock::time_point time) {
    const std::tm f = utcFields(time);
    char text[64];
    // std::tm counts months from 0 and years from 1900, hence the additions: 5 March 2024,
    // 14:07:09 becomes 03052024140709.
    std::snprintf(text, sizeof text, "%02d%02d%04d%02d%02d%02d", f.tm_mon + 1, f.tm_mday,
                  f.tm_year + 1900, f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

std::string utcStamp(Clock::time_point time) {
    const std::tm f = utcFields(time);
    char text[64];
    std::snprintf(text, sizeof text, "%04d%02d%02d-%02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1,
                  f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
    return text;
}

std::string decimal(double value, int decimals) {
    // to_chars would write inf or nan here, which is no decimal number, so such values are written
    // as 0.
    if (!std::isfinite(value)) {
        value = 0;
    }
    char text[64];
    // to_chars is independent of the process locale: always a decimal point.
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    // A value too long for the buffer, such as 1e300 with its 301 digits, comes out as 0.
    return result.ec == std::errc() ? std::string(text, result.ptr) : std::string("0");
}

std::string number(double value) {
    std::string text = decimal(value, 10);
    const std::size_t point = text.find('.');
    // 25 arrives as 25.0000000000: the last character that is not a zero is the point, so the
    // point goes too and 25 is left. 0.0800000000 is cut after the 8.
    if (point != std::string::npos) {
        std::size_t end = text.find_last_not_of('0');
        if (end == point) {
            --end;
        }
        text.erase(end + 1);
    }
    // A tiny negative value rounds to -0.0000000000 and would leave a signed zero.
    return text == "-0" ? "0" : text;
}

RowLine::RowLine(int width) : m_fields(static_cast<std::size_t>(width > 0 ? width : 0)) {}

RowLine& RowLine::text(int column, std::string_view value) {
    // A column outside the row is ignored and the chain of calls goes on.
    if (column >= 0 && static_cast<std::size_t>(column) < m_fields.size()) {
        m_fields[static_cast<std::size_t>(column)] = fieldText(value);
    }
    return *this;
}

RowLine& RowLine::rate(int column, double value, int digits) {
    return text(column, decimal(value, digits));
}

RowLine& RowLine::amount(int column, double value) { return text(column, number(value)); }

RowLine& RowLine::integer(int column, int64_t value) { return text(column, std::to_string(value)); }

RowLine& RowLine::stamp(int column, Clock::time_point time) { return text(column, moxStamp(time)); }

RowLine& RowLine::flag(int column, bool value) { return text(column, value ? "Y" : "N"); }

std::string RowLine::str() const {
    std::string line;
    // Unset fields still write their ';', so a row of three with only column 1 set to A gives
    // ";A;;".
    for (const std::string& field : m_fields) {
        line += field;
        line += ';';
    }
    line += '\n';
    return line;
}

std::string RowLine::update(std::string_view tag, char type) const {
    std::string line(tag);
    line += ';';
    line += type;
    line += ';';
    return line + str();
}

std::string failureReply(int code, std::string_view description) {
    return std::to_string(code) + ";" + fieldText(description) + ";";
}

std::string updateHeader(Clock::time_point time) { return "0;" + moxStamp(time) + ";\n"; }

}  // namespace velqor::sim
