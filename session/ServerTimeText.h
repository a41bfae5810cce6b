#pragma once

#include <cstddef>

// The server time that a pushed table update carries in its text: the time stamp between the
// first and the second ';' (see TimeUtils::parseVRAXMoxMessageTimeStamp).
class ServerTimeText {
public:
    ServerTimeText() = delete;

    // The longest time-stamp field read; a longer field is cut to its first characters.
    static constexpr std::size_t kMaxFieldLength = 32;

    // When text holds a ';': true, and serverTime := the OLE date of the field that follows the
    // first ';' up to the next ';' or the end (0.0 when that field is no time stamp). For a null
    // text or one without ';': false, serverTime unchanged.
    static bool read(const char* text, double& serverTime);
};
