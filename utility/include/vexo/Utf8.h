#pragma once

#include <cstddef>

namespace vexo {

// Length of the UTF-8 sequence at text and its character in code, or 0 when no valid sequence
// starts there: only the shortest form of a character, no surrogate, nothing above U+10FFFF.
// Reads no byte past a NUL (a NUL is no continuation byte), so text may be NUL-terminated.
inline std::size_t utf8Sequence(const unsigned char* text, char32_t& code) {
    auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    const unsigned char lead = text[0];
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF && continuation(text[1])) {
        code = ((lead & 0x1Fu) << 6) | (text[1] & 0x3Fu);
        return 2;
    }
    if ((lead & 0xF0) == 0xE0 && continuation(text[1]) && continuation(text[2])) {
        code = ((lead & 0x0Fu) << 12) | ((text[1] & 0x3Fu) << 6) | (text[2] & 0x3Fu);
        return code >= 0x800 && (code < 0xD800 || code > 0xDFFF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4 && continuation(text[1]) && continuation(text[2]) &&
        continuation(text[3])) {
        code = ((lead & 0x07u) << 18) | ((text[1] & 0x3Fu) << 12) | ((text[2] & 0x3Fu) << 6) |
               (text[3] & 0x3Fu);
        return code >= 0x10000 && code <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

}  // namespace vexo
