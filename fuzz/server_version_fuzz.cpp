// The server's "version" station property, as the login checks it against the library's own
// version, and the failure text that names it. Input: the server's version, then optionally a
// NUL and the library version to check against (the library's own when absent). Checks the
// verdict against an independent reading of both versions (three '.'-separated decimal numbers,
// each read from the digits that begin its part; an unreadable part and those after it read as
// 0; a part with anything after its digits ends the reading; numbers capped at INT_MAX), and
// that the failure text carries the server's version verbatim, whatever it holds.
#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "session/LoginJob.h"
#include "session/base/Strings.h"
#include "velqor2/Constants.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

std::array<long long, 3> numbers(const std::string& text) {
    std::array<long long, 3> result{0, 0, 0};
    std::size_t at = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        std::size_t end = text.find('.', at);
        const std::string part = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        const std::size_t digits = part.find_first_not_of("0123456789");
        const std::size_t count = digits == std::string::npos ? part.size() : digits;
        if (count == 0) {
            return result;
        }
        long long value = 0;
        for (std::size_t d = 0; d < count; ++d) {
            value = std::min<long long>(INT_MAX, value * 10 + (part[d] - '0'));
        }
        result[i] = value;
        if (count != part.size() || end == std::string::npos) {
            return result;
        }
        at = end + 1;
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string server = input.substr(0, input.find('\0'));
    const std::size_t nul = input.find('\0');
    std::string own = nul == std::string::npos ? std::string(sz_trenlink_api_version) : input.substr(nul + 1);
    own.resize(std::strlen(own.c_str()));

    const std::size_t dot = own.find('.');
    const auto ownNumbers = numbers(dot == std::string::npos ? std::string() : own.substr(dot + 1));
    const auto serverNumbers = numbers(server);
    if (LoginJob::checkValidVersion(server.c_str(), own.c_str()) != (serverNumbers <= ownNumbers)) {
        fail();
    }

    const std::string expected = "The minimum required version of Trennix API is '" + server +
                                 "'. Please update your Trennix API.";
    const char* text = Strings::getInvalidVersion(server.c_str());
    if (text == nullptr || expected != text) {
        fail();
    }
    return 0;
}
