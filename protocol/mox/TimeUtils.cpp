#include "protocol/mox/TimeUtils.h"

#include <cstddef>
#include <cstring>

namespace {

constexpr std::size_t kStampLength = 14;
constexpr std::size_t kStampWithMillisecondsLength = 17;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number of count digits at text.
unsigned short digits(const char* text, int count) {
    unsigned short value = 0;
    for (int i = 0; i < count; ++i) {
        value = static_cast<unsigned short>(value * 10 + (text[i] - '0'));
    }
    return value;
}

}  // namespace

vexo::date TimeUtils::parseVRAXMoxMessageTimeStamp(const char* text) {
    if (text == nullptr) {
        return vexo::date();
    }
    const std::size_t length = std::strlen(text);
    if (length < kStampLength) {
        return vexo::date();
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (!isDigit(text[i])) {
            return vexo::date();
        }
    }
    const unsigned short millisecond =
        length == kStampWithMillisecondsLength ? digits(text + 14, 3) : 0;
    return vexo::date(digits(text + 4, 4), digits(text, 2), digits(text + 2, 2), digits(text + 8, 2),
                      digits(text + 10, 2), digits(text + 12, 2), millisecond);
}
