#include "protocol/mox/TimeUtils.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t kStampLength = 14;
constexpr std::size_t kStampWithMillisecondsLength = 17;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether all eight bytes of word are decimal digits: none below '0' (no borrow from taking
// '0' off each), none above '9' (no carry into a byte's top bit from adding 0x46), none with the
// top bit set.
bool eightDigits(uint64_t word) {
    const uint64_t below = word - 0x3030303030303030ull;
    const uint64_t above = word + 0x4646464646464646ull;
    return ((below | above | word) & 0x8080808080808080ull) == 0;
}

// The value of the two and the four digits at text.
unsigned short two(const char* text) { return static_cast<unsigned short>((text[0] - '0') * 10 + (text[1] - '0')); }
unsigned short four(const char* text) { return static_cast<unsigned short>(two(text) * 100 + two(text + 2)); }

}  // namespace

vexo::date TimeUtils::parseVRAXMoxMessageTimeStamp(const char* text) {
    if (text == nullptr) {
        return vexo::date();
    }
    return parseVRAXMoxMessageTimeStamp(text, std::strlen(text));
}

vexo::date TimeUtils::parseVRAXMoxMessageTimeStamp(const char* text, std::size_t length) {
    if (text == nullptr || length < kStampLength) {
        return vexo::date();
    }
    // The first fourteen characters as two overlapping words, then the rest one by one.
    uint64_t first = 0;
    uint64_t second = 0;
    std::memcpy(&first, text, 8);
    std::memcpy(&second, text + kStampLength - 8, 8);
    if (!eightDigits(first) || !eightDigits(second)) {
        return vexo::date();
    }
    for (std::size_t i = kStampLength; i < length; ++i) {
        if (!isDigit(text[i])) {
            return vexo::date();
        }
    }
    const unsigned short millisecond =
        length == kStampWithMillisecondsLength
            ? static_cast<unsigned short>(two(text + 14) * 10 + (text[16] - '0'))
            : 0;
    return vexo::date(four(text + 4), two(text), two(text + 2), two(text + 8), two(text + 10),
                      two(text + 12), millisecond);
}
