#pragma once

#include <cstddef>
#include <string>

// The conversions between Java's texts (UTF-16 code units) and the library's texts (NUL-ended
// UTF-8 bytes), both ways. They know nothing of the virtual machine: the bridge reads a Java
// string's units and hands them here, and makes Java strings of what comes back.
//
// Way in: standard UTF-8, so that a character outside the Basic Multilingual Plane reaches the
// library and its servers as its one four-byte sequence, not as two three-byte halves of a
// surrogate pair. A unit of U+0000 has no place in a NUL-ended text (it would cut it): the
// bridge refuses such a text before encoding (containsNul). A surrogate that is not part of a
// pair (Java strings may hold one; no UTF-8 can) is written as U+FFFD, the replacement
// character, as standard UTF-8 encoders write it, so every Java text gives valid UTF-8.
//
// Way out: a library text that is already modified UTF-8 (what the virtual machine reads
// directly, isModifiedUtf8) goes to Java as it is; any other text (four-byte sequences from a
// server, stray bytes) is decoded as UTF-8 with U+FFFD for each byte that starts no valid
// sequence (decodeUtf8). Neither way reads a longer form of a character than its shortest one
// (C0 AF is not '/'), nor an encoded surrogate as standard UTF-8, so the characters Java sees
// are the ones the library's own checks of the bytes saw.
//
// Every function reads only within the units or the NUL-ended text it is given, keeps no state
// and may run on any thread.
namespace ostrix2 {

// Whether count units at units hold U+0000.
bool containsNul(const char16_t* units, std::size_t count) noexcept;
// The number of bytes of the standard UTF-8 form of count units at units (no terminating NUL).
std::size_t utf8Length(const char16_t* units, std::size_t count) noexcept;
// Writes that form, exactly utf8Length(units, count) bytes, at out (no terminating NUL).
void encodeUtf8(const char16_t* units, std::size_t count, char* out) noexcept;
// The same as a string.
std::string encodeUtf8(const char16_t* units, std::size_t count);

// Whether the NUL-ended text is modified UTF-8: characters of one to three bytes in their
// shortest form, U+0000 as C0 80, surrogates (the halves of a pair) as three bytes each.
bool isModifiedUtf8(const char* text) noexcept;
// UTF-16 of the NUL-ended standard UTF-8 text, U+FFFD for every byte that starts no valid
// sequence (a character in its shortest form, no surrogate, none above U+10FFFF); decoding then
// goes on at the next byte.
std::u16string decodeUtf8(const char* text);

}  // namespace ostrix2
