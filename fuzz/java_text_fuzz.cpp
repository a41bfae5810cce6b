// The Java bridge's text conversions, without a virtual machine, against plain readings of the
// two encodings written here character by character:
// - server text (the input up to its first NUL) to Java: isModifiedUtf8 against a reading of
//   modified UTF-8 by the value each sequence encodes, decodeUtf8 against a strict UTF-8
//   decoder (U+FFFD for each byte that starts no valid sequence, then on at the next byte), and
//   the decoded units carry no U+0000 and no unpaired surrogate;
// - Java text (the input as UTF-16 units) to the library: utf8Length is the size encodeUtf8
//   writes, what it writes is valid UTF-8 without NUL (for units without U+0000), and decoding
//   it gives the units back with every unpaired surrogate as U+FFFD.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "java/native/TextCodec.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

bool isContinuation(unsigned char c) { return c >= 0x80 && c <= 0xBF; }

// Value of the n-byte sequence at p whose lead and continuations are already checked.
char32_t valueOf(const unsigned char* p, size_t n) {
    static const unsigned char kLeadMask[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = p[0] & kLeadMask[n];
    for (size_t i = 1; i < n; ++i) {
        value = (value << 6) | (p[i] & 0x3F);
    }
    return value;
}

// Bytes of the sequence at p whose lead byte says n bytes and whose continuation bytes follow,
// else 0.
size_t patternLength(const unsigned char* p) {
    size_t n = p[0] < 0x80 ? 1 : p[0] >= 0xC0 && p[0] < 0xE0 ? 2 : p[0] >= 0xE0 && p[0] < 0xF0 ? 3
                             : p[0] >= 0xF0 && p[0] < 0xF8 ? 4 : 0;
    for (size_t i = 1; i < n; ++i) {
        if (!isContinuation(p[i])) {
            return 0;
        }
    }
    return n;
}

// The shortest length of value in UTF-8.
size_t shortest(char32_t value) {
    return value < 0x80 ? 1 : value < 0x800 ? 2 : value < 0x10000 ? 3 : 4;
}

bool referenceModifiedUtf8(const unsigned char* p) {
    while (*p != 0) {
        const size_t n = patternLength(p);
        if (n == 0 || n == 4) {
            return false;
        }
        const char32_t value = valueOf(p, n);
        if (n != shortest(value) && !(n == 2 && value == 0)) {
            return false;
        }
        p += n;
    }
    return true;
}

std::u16string referenceDecode(const unsigned char* p) {
    std::u16string out;
    while (*p != 0) {
        const size_t n = patternLength(p);
        const char32_t value = n == 0 ? 0 : valueOf(p, n);
        if (n == 0 || n != shortest(value) || (value >= 0xD800 && value <= 0xDFFF) ||
            value > 0x10FFFF) {
            out.push_back(u'\uFFFD');
            ++p;
            continue;
        }
        if (value >= 0x10000) {
            out.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(value));
        }
        p += n;
    }
    return out;
}

// units with each surrogate that is not half of a pair as U+FFFD.
std::u16string withoutLoneSurrogates(const std::u16string& units) {
    std::u16string out = units;
    for (size_t i = 0; i < out.size(); ++i) {
        const bool lead = out[i] >= 0xD800 && out[i] <= 0xDBFF;
        const bool trail = out[i] >= 0xDC00 && out[i] <= 0xDFFF;
        if (lead && i + 1 < out.size() && out[i + 1] >= 0xDC00 && out[i + 1] <= 0xDFFF) {
            ++i;
        } else if (lead || trail) {
            out[i] = u'\uFFFD';
        }
    }
    return out;
}

void checkServerText(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data),
                           strnlen(reinterpret_cast<const char*>(data), size));
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    if (ostrix2::isModifiedUtf8(text.c_str()) != referenceModifiedUtf8(bytes)) {
        fail();
    }
    const std::u16string decoded = ostrix2::decodeUtf8(text.c_str());
    if (decoded != referenceDecode(bytes) || decoded.find(u'\0') != std::u16string::npos ||
        withoutLoneSurrogates(decoded) != decoded) {
        fail();
    }
    // Text that decodes without a replacement it did not hold is standard UTF-8: encoding the
    // units again gives it back.
    if (decoded.find(u'\uFFFD') == std::u16string::npos &&
        ostrix2::encodeUtf8(decoded.data(), decoded.size()) != text) {
        fail();
    }
}

void checkJavaText(const uint8_t* data, size_t size) {
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    const bool hasNul = ostrix2::containsNul(units.data(), units.size());
    if (hasNul != (units.find(u'\0') != std::u16string::npos)) {
        fail();
    }
    const size_t length = ostrix2::utf8Length(units.data(), units.size());
    // One byte past the form, to catch a write beyond utf8Length.
    std::string written(length + 1, '\x5A');
    ostrix2::encodeUtf8(units.data(), units.size(), written.data());
    if (written[length] != '\x5A') {
        fail();
    }
    written.resize(length);
    if (hasNul) {
        return;
    }
    if (written.find('\0') != std::string::npos ||
        ostrix2::decodeUtf8(written.c_str()) != withoutLoneSurrogates(units)) {
        fail();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkServerText(data, size);
    checkJavaText(data, size);
    return 0;
}
