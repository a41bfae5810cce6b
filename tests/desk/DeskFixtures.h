#pragma once

// Initial messages of a MOX login as a server sends them, for the tests of the trade desk: the
// system properties, two instruments, their margins, one account and two offers.

#include <map>
#include <string>
#include <vector>

#include "../support/ResultSetText.h"

namespace desk_test {

using result_set::line;
// A result set: the header and the rows, each ended by a line feed.
inline std::string rows(const std::vector<std::string>& lines) { return result_set::reply(lines); }

inline std::string properties(const std::string& marker = "#") {
    return "0\nNON_CHANGED_VALUE;" + marker +
           ";\nBASE_CRNCY;USD;\nBASE_UNIT_SIZE;1000;\nSERVER_TIME_UTC;NO;\n"
           "BASE_TIME_ZONE;America/New_York;\n";
}

inline std::string instruments() {
    return rows({line({{0, "1"}, {9, "EUR/USD"}, {10, "USD"}, {12, "5"}, {13, "0.0001"},
                       {23, "S1"}, {33, "O"}},
                      41),
                 line({{0, "2"}, {9, "USD/JPY"}, {10, "JPY"}, {12, "3"}, {13, "0.01"},
                       {23, "S1"}, {33, "O"}},
                      41)});
}

inline std::string margins() { return rows({}); }

inline std::string accounts() {
    return rows({line({{0, "A-1"}, {4, "10000"}, {7, "A-1"}, {34, "Y"}}, 46)});
}

inline std::string offers() {
    return rows({line({{0, "1"}, {4, "01022012101500"}, {5, "1.2345"}, {6, "1.2347"}}, 18),
                 line({{0, "2"}, {4, "01022012101500"}, {5, "101.25"}, {6, "101.28"}}, 18)});
}

// Every initial message of a MOX login, by command.
inline std::map<std::string, std::string> initialMessages() {
    return {{"3", properties()}, {"139", instruments()}, {"138", margins()},
            {"5", accounts()},   {"9", offers()}};
}

}  // namespace desk_test
