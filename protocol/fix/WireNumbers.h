#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Numbers in the texts of the message objects, read and written the same way whatever the process
// locale (no decimal comma, no grouping) and without undefined behaviour for any input.
namespace wire {

// The number at the start of text read as atoi reads it (leading blanks, one sign, decimal digits
// up to the first other character; no digits give 0), looking at no more than maxLength
// characters and never past the end of the text. A value beyond the range of int gives its
// nearest end instead of overflowing. Null gives 0.
int parseInt(const char* text, size_t maxLength = SIZE_MAX);

// The number at the start of text read as atof reads it (leading blanks, then a decimal or
// "inf"/"nan" text); no number gives 0.0, as does null.
double parseDouble(const char* text);

// value narrowed to int, its nearest end when it lies beyond.
int clampToInt(int64_t value);

// value with four decimals, as "%.4f" writes it in the C locale (1.1 gives "1.1000").
std::string fixed4(double value);

// value as a default-formatted stream writes it in the C locale: six significant digits, the
// shorter of fixed and scientific notation (1.2345, 1e+06).
std::string general6(double value);

}  // namespace wire
