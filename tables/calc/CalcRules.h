#pragma once

// Small rules shared by the calculated fields of the live tables: how an order's texts are read
// (side, type letters, status), how texts are compared, and how numbers are taken from texts.

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "tables/RecordFields.h"

namespace velqor2::calc {

// The first character of a text, or NUL for an empty one.
inline char firstChar(std::string_view text) noexcept { return text.empty() ? '\0' : text[0]; }
inline char firstChar(const RecordText& text) noexcept { return text.first(); }
// The second character of a text, or NUL for a text shorter than two characters.
inline char secondChar(std::string_view text) noexcept {
    return text.size() < 2 ? '\0' : text[1];
}

// Buy side: BuySell starts with the letter B; anything else is the sell side.
inline bool isBuy(std::string_view buySell) noexcept { return firstChar(buySell) == 'B'; }
inline bool isBuy(const RecordText& buySell) noexcept { return buySell.first() == 'B'; }
// Waiting: Status starts with the letter W.
inline bool isWaiting(std::string_view status) noexcept { return firstChar(status) == 'W'; }
inline bool isWaiting(const RecordText& status) noexcept { return status.first() == 'W'; }
// Stop orders ("S", "SE") and limit orders ("L", "LE") by the first letter of their type.
inline bool isStopType(std::string_view type) noexcept { return firstChar(type) == 'S'; }
inline bool isLimitType(std::string_view type) noexcept { return firstChar(type) == 'L'; }
inline bool isStopType(const RecordText& type) noexcept { return type.first() == 'S'; }
inline bool isLimitType(const RecordText& type) noexcept { return type.first() == 'L'; }
// Entry orders ("SE", "LE") by the second letter.
inline bool isEntryType(std::string_view type) noexcept { return secondChar(type) == 'E'; }

// Whether two link keys (a RequestID, a TradeID) link their rows: equal texts that are not
// empty. A row without the key links to nothing.
inline bool sameLink(std::string_view a, std::string_view b) noexcept {
    return !a.empty() && a == b;
}

// The side of the market an order waits on, seen from its rate: -1 when it is reached by the
// market falling to it (buy limit, sell stop), +1 when by the market rising to it (sell limit,
// buy stop), 0 for any other type.
inline int orderDirection(std::string_view type, bool buy) noexcept {
    if (isLimitType(type)) {
        return buy ? -1 : 1;
    }
    if (isStopType(type)) {
        return buy ? 1 : -1;
    }
    return 0;
}

// Currency codes compare by their first three characters; a text shorter than three matches
// nothing.
inline bool sameCurrency(std::string_view a, std::string_view b) noexcept {
    return a.size() >= 3 && b.size() >= 3 && std::memcmp(a.data(), b.data(), 3) == 0;
}

// A text read as a decimal integer the way atoi reads it (leading blanks, a sign, the digits up
// to the first other character), 0 when it does not start with a number; clamped to the int
// range instead of overflowing.
inline int decimalPrefix(const char* text) noexcept {
    if (text == nullptr) {
        return 0;
    }
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// The mid price of a bid and an ask; NaN unless it is a usable divisor or factor (finite and
// above 0), so that a missing or broken price converts nothing.
inline double usableMid(double bid, double ask) noexcept {
    const double mid = (ask + bid) * 0.5;
    return std::isfinite(mid) && mid > 0 ? mid : NAN;
}

// The write rule of every calculated or linked field: stores value, sets the column's change
// flag when it differs from the stored value (NaN always differs), clears it when equal.
template <NumericField T, int Columns>
inline void write(T& field, T value, ChangeMask<Columns>& changes, int column) noexcept {
    writeCalculated(field, value, changes, column);
}

// A relaxed read of a number of a live record.
template <NumericField T>
inline T read(const T& field) noexcept {
    return loadRelaxed(field);
}

}  // namespace velqor2::calc
