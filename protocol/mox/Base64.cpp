/*
 * Converts between bytes and Base64 text without holding any state between calls. Decoding makes
 * two passes over the input: the first counts the usable characters to check and size the result,
 * the second packs them four at a time into three bytes, using a lookup table built at compile
 * time. Encoding does the reverse from kAlphabet. Both hand a malloc buffer to the caller.
 */
#include "protocol/mox/Base64.h"

#include <array>
#include <cstdlib>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr unsigned char kPadding = '=';
constexpr signed char kSkipped = -1;

// The value of each byte, or kSkipped; '=' has the value 0.
constexpr std::array<signed char, 256> makeValues() {
    std::array<signed char, 256> values{};
    for (signed char& value : values) {
        value = kSkipped;
    }
    for (int i = 0; i < 64; ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
    }
    // Padding must not read as kSkipped, or "TQ==" would count two characters instead of four and
    // be refused.
    values[kPadding] = 0;
    return values;
}
constexpr std::array<signed char, 256> kValues = makeValues();

}  // namespace

unsigned char* base64_decode(const unsigned char* input, unsigned long length,
                             unsigned long* outLength) {
    if (input == nullptr && length != 0) {
        return nullptr;
    }
    unsigned long count = 0;
    for (unsigned long i = 0; i < length; ++i) {
        if (kValues[input[i]] != kSkipped) {
            ++count;
        }
    }
    if (count % 4 != 0) {
        return nullptr;
    }
    // At least one byte, so that an empty result is not mistaken for a failure.
    auto* output = static_cast<unsigned char*>(std::malloc(count / 4 * 3 + 1));
    if (output == nullptr) {
        return nullptr;
    }
    unsigned long produced = 0;
    unsigned char group[4];
    int filled = 0;
    bool thirdPadded = false;
    bool fourthPadded = false;
    for (unsigned long i = 0; i < length; ++i) {
        const signed char value = kValues[input[i]];
        if (value == kSkipped) {
            continue;
        }
        group[filled] = static_cast<unsigned char>(value);
        // Each group overwrites both flags, so after the loop they describe the last group only.
        if (filled == 2) {
            thirdPadded = input[i] == kPadding;
        } else if (filled == 3) {
            fourthPadded = input[i] == kPadding;
        }
        if (++filled == 4) {
            // For "TWFu" the values 19, 22, 5 and 46 give 77, 97 and 110, the text "Man"; the
            // casts cut off the bits that belong to the byte before.
            output[produced++] = static_cast<unsigned char>((group[0] << 2) | (group[1] >> 4));
            output[produced++] = static_cast<unsigned char>((group[1] << 4) | (group[2] >> 2));
            output[produced++] = static_cast<unsigned char>((group[2] << 6) | group[3]);
            filled = 0;
        }
    }
    if (produced != 0) {
        // The third character is tested first because "==" sets both flags: "TQ==" makes three
        // bytes and keeps one.
        if (thirdPadded) {
            produced -= 2;
        } else if (fourthPadded) {
            produced -= 1;
        }
    }
    if (outLength != nullptr) {
        *outLength = produced;
    }
    return output;
}

unsigned char* base64_encode(const unsigned char* input, unsigned long length,
                             unsigned long* outLength) {
    if (input == nullptr && length != 0) {
        return nullptr;
    }
    const unsigned long groups = length / 3 + (length % 3 != 0 ? 1 : 0);
    // Keeps groups * 4 + 2 from wrapping to a small allocation; it also bounds length so that i +
    // 3 below cannot wrap.
    if (groups > (~0ul - 2) / 4) {
        return nullptr;
    }
    auto* output = static_cast<unsigned char*>(std::malloc(groups * 4 + 2));  // + LF + NUL
    if (output == nullptr) {
        return nullptr;
    }
    unsigned long written = 0;
    unsigned long i = 0;
    for (; i + 3 <= length; i += 3) {
        const unsigned long bits = (static_cast<unsigned long>(input[i]) << 16) |
                                   (static_cast<unsigned long>(input[i + 1]) << 8) | input[i + 2];
        output[written++] = static_cast<unsigned char>(kAlphabet[(bits >> 18) & 63]);
        output[written++] = static_cast<unsigned char>(kAlphabet[(bits >> 12) & 63]);
        output[written++] = static_cast<unsigned char>(kAlphabet[(bits >> 6) & 63]);
        output[written++] = static_cast<unsigned char>(kAlphabet[bits & 63]);
    }
    // A lone byte 77 gives indexes 19 and 16, so the text is "TQ==" and a line feed, 5 in
    // *outLength. input[i + 1] is read only when two is true, since it would otherwise lie past
    // the end.
    if (i < length) {
        const bool two = length - i == 2;
        const unsigned long bits = (static_cast<unsigned long>(input[i]) << 16) |
                                   (two ? static_cast<unsigned long>(input[i + 1]) << 8 : 0);
        output[written++] = static_cast<unsigned char>(kAlphabet[(bits >> 18) & 63]);
        output[written++] = static_cast<unsigned char>(kAlphabet[(bits >> 12) & 63]);
        output[written++] =
            two ? static_cast<unsigned char>(kAlphabet[(bits >> 6) & 63]) : kPadding;
        output[written++] = kPadding;
        output[written++] = '\n';
    }
    output[written] = '\0';
    if (outLength != nullptr) {
        *outLength = written;
    }
    return output;
}
