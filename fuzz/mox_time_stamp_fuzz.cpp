// The MOX time-stamp parser on arbitrary text. A text it accepts must be digits, at least 14 of
// them, whose month, day, year, hour, minute and second (and milliseconds, for exactly 17) are
// those of the date it gives (checked where dates split into fields: after the year 100, and
// not for 999 milliseconds, which the date splits as the next second).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "protocol/mox/TimeUtils.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

int number(const std::string& text, size_t at, size_t count) {
    return std::stoi(text.substr(at, count));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(std::char_traits<char>::length(text.c_str()));
    const double serial = TimeUtils::parseVRAXMoxMessageTimeStamp(text.c_str()).getSerial();
    if (serial == 0.0) {
        return 0;
    }
    if (text.size() < 14 || text.find_first_not_of("0123456789") != std::string::npos) {
        fail();
    }
    if (number(text, 4, 4) <= 100 || (text.size() == 17 && number(text, 14, 3) == 999)) {
        return 0;
    }
    unsigned short year, month, day, hour, minute, second, millisecond;
    vexo::date::split(serial, year, month, day, hour, minute, second, millisecond);
    if (month != number(text, 0, 2) || day != number(text, 2, 2) || year != number(text, 4, 4) ||
        hour != number(text, 8, 2) || minute != number(text, 10, 2) ||
        second != number(text, 12, 2)) {
        fail();
    }
    if (text.size() == 17 && millisecond != number(text, 14, 3)) {
        fail();
    }
    return 0;
}
