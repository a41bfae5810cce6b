#pragma once

// Result-set text as servers send it, built from columns, for the tests that feed replies and
// updates to the library or read what a server wrote.

#include <map>
#include <string>
#include <vector>

namespace result_set {

// A row line of width fields: the given columns, every other field empty.
inline std::string line(const std::map<int, std::string>& columns, int width) {
    std::string text;
    for (int column = 0; column < width; ++column) {
        const auto found = columns.find(column);
        if (found != columns.end()) {
            text += found->second;
        }
        text += ';';
    }
    return text;
}

// A reply: the header "0;" and the lines, each ended by a line feed.
inline std::string reply(const std::vector<std::string>& lines) {
    std::string text = "0;\n";
    for (const std::string& row : lines) {
        text += row + "\n";
    }
    return text;
}

}  // namespace result_set
