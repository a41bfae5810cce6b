#include "protocol/fix/WireNumbers.h"

#include <charconv>
#include <climits>
#include <locale.h>
#include <stdlib.h>
#include <system_error>

namespace wire {

namespace {

bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string toChars(double value, std::chars_format format, int precision) {
    // The largest double in fixed notation needs 309 digits before the point.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
}

}  // namespace

int parseInt(const char* text, size_t maxLength) {
    if (text == nullptr) {
        return 0;
    }
    size_t i = 0;
    while (i < maxLength && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < maxLength && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < maxLength && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= INT64_MAX / 10 - 9) {  // once beyond int, the exact value no longer matters
            value = value * 10 + (text[i] - '0');
        }
    }
    return clampToInt(negative ? -value : value);
}

double parseDouble(const char* text) {
    if (text == nullptr) {
        return 0.0;
    }
    // The C locale of this reader, made once (the process-wide one may not exist yet).
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", nullptr);
    if (cLocale == nullptr) {  // out of memory at the first call: plain decimal text only
        double value = 0.0;
        std::from_chars(text, text + std::char_traits<char>::length(text), value);
        return value;
    }
    return ::strtod_l(text, nullptr, cLocale);
}

int clampToInt(int64_t value) {
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

std::string fixed4(double value) { return toChars(value, std::chars_format::fixed, 4); }

std::string general6(double value) { return toChars(value, std::chars_format::general, 6); }

}  // namespace wire
