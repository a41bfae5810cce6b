#include "TextCodec.h"

#include "vexo/Utf8.h"

namespace ostrix2 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isLeadSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isTrailSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The character starting at units[i] (a surrogate pair taken whole, a lone surrogate as
// U+FFFD) and the number of units it takes.
char32_t characterAt(const char16_t* units, std::size_t count, std::size_t i, std::size_t& taken) {
    const char16_t unit = units[i];
    taken = 1;
    if (isLeadSurrogate(unit) && i + 1 < count && isTrailSurrogate(units[i + 1])) {
        taken = 2;
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
               (static_cast<char32_t>(units[i + 1]) - 0xDC00);
    }
    if (isLeadSurrogate(unit) || isTrailSurrogate(unit)) {
        return kReplacement;
    }
    return unit;
}

std::size_t lengthOf(char32_t code) {
    return code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the sequence of modified UTF-8 at text, 0 when it is not one: one byte for U+0001 to
// U+007F, two for U+0080 to U+07FF and for U+0000 (C0 80), three for U+0800 to U+FFFF (each half
// of a surrogate pair on its own). Longer forms of a character than these are not modified
// UTF-8: the virtual machine would read C0 AF as '/', a character the library never saw.
std::size_t modifiedUtf8Sequence(const unsigned char* text) {
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        return 1;
    }
    if ((lead & 0xE0) == 0xC0 && isContinuation(text[1])) {
        return lead >= 0xC2 || (lead == 0xC0 && text[1] == 0x80) ? 2 : 0;
    }
    if ((lead & 0xF0) == 0xE0 && isContinuation(text[1]) && isContinuation(text[2])) {
        return lead != 0xE0 || text[1] >= 0xA0 ? 3 : 0;
    }
    return 0;
}

}  // namespace

bool containsNul(const char16_t* units, std::size_t count) noexcept {
    for (std::size_t i = 0; i < count; ++i) {
        if (units[i] == 0) {
            return true;
        }
    }
    return false;
}

std::size_t utf8Length(const char16_t* units, std::size_t count) noexcept {
    std::size_t length = 0;
    for (std::size_t i = 0, taken = 0; i < count; i += taken) {
        length += lengthOf(characterAt(units, count, i, taken));
    }
    return length;
}

void encodeUtf8(const char16_t* units, std::size_t count, char* out) noexcept {
    for (std::size_t i = 0, taken = 0; i < count; i += taken) {
        const char32_t code = characterAt(units, count, i, taken);
        switch (lengthOf(code)) {
            case 1:
                *out++ = static_cast<char>(code);
                break;
            case 2:
                *out++ = static_cast<char>(0xC0 | (code >> 6));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
                break;
            case 3:
                *out++ = static_cast<char>(0xE0 | (code >> 12));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
                break;
            default:
                *out++ = static_cast<char>(0xF0 | (code >> 18));
                *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *out++ = static_cast<char>(0x80 | (code & 0x3F));
                break;
        }
    }
}

std::string encodeUtf8(const char16_t* units, std::size_t count) {
    std::string text(utf8Length(units, count), '\0');
    encodeUtf8(units, count, text.data());
    return text;
}

bool isModifiedUtf8(const char* text) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        const std::size_t length = modifiedUtf8Sequence(p);
        if (length == 0) {
            return false;
        }
        p += length;
    }
    return true;
}

std::u16string decodeUtf8(const char* text) {
    std::u16string result;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        char32_t code = 0;
        std::size_t length = vexo::utf8Sequence(p, code);
        if (length == 0) {
            code = kReplacement;
            length = 1;
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            result.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            result.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            result.push_back(static_cast<char16_t>(code));
        }
        p += length;
    }
    return result;
}

}  // namespace ostrix2
