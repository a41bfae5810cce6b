#include "protocol/mox/MoxColumns.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>
#include <cstring>

#include "protocol/mox/TimeUtils.h"
#include "velqor2/Constants.h"

namespace velqor2::mox {

namespace {

// The process-wide C locale; after the library's unload hook has freed it (a host that unloads
// and goes on parsing), a C locale of this file's own, so that no parse is ever given a null
// locale.
locale_t numberLocale() noexcept {
    if (locale_t locale = zel2_locale) {
        return locale;
    }
    static const locale_t fallback = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return fallback;
}

// The powers of ten a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

bool isDigit(char c) noexcept { return static_cast<unsigned>(c - '0') < 10u; }

// The common form of a server's decimal numbers, read without the C library: the whole text is
// an optional minus, digits with at most one decimal point, at least one digit and at most 19 in
// all. Its value is the digits as an integer divided by the power of ten of the digits after the
// point; when that integer is at most 2^53 and that power at most 10^22 both are exact doubles,
// so the one division rounds the exact decimal value once, as strtod does (in any rounding
// mode). False for every other text (signs, blanks, exponents, hexadecimal, infinities, texts
// followed by other characters, longer or larger numbers): strtod reads those.
bool readPlainDecimal(const char* text, std::size_t length, double& value) noexcept {
    const char* p = text;
    const char* const end = text + length;
    const bool negative = p != end && *p == '-';
    p += negative ? 1 : 0;
    // Digits beyond 19 may wrap the sum; such a text is refused below.
    uint64_t digits = 0;
    const char* const whole = p;
    for (; p != end && isDigit(*p); ++p) {
        digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    }
    const std::size_t wholeDigits = static_cast<std::size_t>(p - whole);
    std::size_t fractionDigits = 0;
    if (p != end && *p == '.') {
        const char* const fraction = ++p;
        for (; p != end && isDigit(*p); ++p) {
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
        }
        fractionDigits = static_cast<std::size_t>(p - fraction);
    }
    const std::size_t count = wholeDigits + fractionDigits;
    if (p != end || count == 0 || count > 19 || digits > (uint64_t{1} << 53)) {
        return false;
    }
    // The sign goes on before the division, so that a directed rounding mode rounds the signed
    // value, as strtod does.
    // Converted as a signed number (it is at most 2^53): the unsigned conversion some compilers
    // emit subtracts 2^52 from itself for 0, which gives -0 when rounding downward.
    const double exact = static_cast<double>(static_cast<int64_t>(digits));
    value = negative ? -exact : exact;
    if (fractionDigits > 0) {
        value /= kExactPowersOfTen[fractionDigits];  // at most 10^19
    }
    return true;
}

}  // namespace

double toDouble(const char* text) noexcept { return toDouble(text, std::strlen(text)); }

double toDouble(const char* text, std::size_t length) noexcept {
    if (length == 0) {
        return 0.0;
    }
    double value = 0;
    if (readPlainDecimal(text, length, value)) {
        return value;
    }
    locale_t locale = numberLocale();
    return locale ? strtod_l(text, nullptr, locale) : 0.0;
}

int32_t toInteger(const char* text) noexcept { return toInteger(text, std::strlen(text)); }

// The common form, an optional minus and one to nine digits filling the text, is read here;
// anything else as strtol reads it.
int32_t toInteger(const char* text, std::size_t length) noexcept {
    if (length == 0) {
        return 0;
    }
    const bool negative = text[0] == '-';
    const std::size_t first = negative ? 1 : 0;
    if (length > first && length - first <= 9) {
        int32_t value = 0;
        std::size_t i = first;
        for (; i < length && isDigit(text[i]); ++i) {
            value = value * 10 + (text[i] - '0');
        }
        if (i == length) {
            return negative ? -value : value;
        }
    }
    locale_t locale = numberLocale();
    if (!locale) {
        return 0;
    }
    const long value = strtol_l(text, nullptr, 10, locale);  // out of range: LONG_MIN or LONG_MAX
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

double toDate(const char* text) noexcept {
    return TimeUtils::parseVRAXMoxMessageTimeStamp(text).getSerial();
}

double toDate(const char* text, std::size_t length) noexcept {
    return TimeUtils::parseVRAXMoxMessageTimeStamp(text, length).getSerial();
}

}  // namespace velqor2::mox
