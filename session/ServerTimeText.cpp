#include "session/ServerTimeText.h"

#include <cstring>

#include "protocol/mox/TimeUtils.h"

bool ServerTimeText::read(const char* text, double& serverTime) {
    if (text == nullptr) {
        return false;
    }
    const char* separator = std::strchr(text, ';');
    if (separator == nullptr) {
        return false;
    }
    const char* field = separator + 1;
    // The field is copied (the update text is lent to other listeners and is not written to),
    // at most kMaxFieldLength characters, into a buffer that always has room for the terminator.
    char buffer[kMaxFieldLength + 1];
    std::size_t length = 0;
    while (length < kMaxFieldLength && field[length] != '\0' && field[length] != ';') {
        buffer[length] = field[length];
        ++length;
    }
    buffer[length] = '\0';
    serverTime = TimeUtils::parseVRAXMoxMessageTimeStamp(buffer).getSerial();
    return true;
}
