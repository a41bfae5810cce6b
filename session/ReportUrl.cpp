/*
 * Builds a report address step by step in one string and copies it out only when it fits.
 * getReportURL first settles the refusals (no desk, no permission, no usable base address), then
 * appends the query in a fixed order, passing texts through appendEscaped and dates through
 * addReportUrlDate. The buffer is considered last, so a call without one runs the same checks and
 * returns the size the same address would need.
 */
#include "session/ReportUrl.h"

#include <sys/time.h>

#include <cctype>
#include <cstring>
#include <utility>

#include "session/rules/PermissionChecker.h"
#include "session/rules/SystemProperties.h"
#include "velqor2/Readers.h"
#include "velqor2/Rows.h"
#include "vexo/date.h"

namespace {

bool isGiven(const char* text) noexcept { return text != nullptr && text[0] != '\0'; }

// Explicit ranges instead of isalnum, whose answer depends on the locale and could let other bytes
// through unescaped.
bool isUnreserved(unsigned char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '.' || c == '_' || c == '~';
}

constexpr long kMaxCp = 2147483647L;  // 2^31 - 1, not itself accepted

// Whether text begins with prefix, letters compared ignoring case.
bool startsWithIgnoringCase(const char* text, const char* prefix) noexcept {
    // Only text is lowered, so prefix must be given in lower case. A text shorter than prefix
    // fails at its NUL.
    for (; *prefix != '\0'; ++text, ++prefix) {
        const auto a = static_cast<unsigned char>(*text);
        const auto b = static_cast<unsigned char>(*prefix);
        if (a == '\0' || std::tolower(a) != b) {
            return false;
        }
    }
    return true;
}

// The base address comes from the server: only a web address is handed to the application,
// which opens it in a browser.
bool isWebAddress(const char* base) noexcept {
    return startsWithIgnoringCase(base, "http://") || startsWithIgnoringCase(base, "https://");
}

}  // namespace

void ReportUrl::appendEscaped(std::string& text, const char* value) {
    if (value == nullptr) {
        return;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char* p = value; *p != '\0'; ++p) {
        // Unsigned, because a negative char would make the shift below index outside kHex. A space
        // (0x20) becomes %20, and the two UTF-8 bytes C3 A9 become %C3%A9.
        const auto c = static_cast<unsigned char>(*p);
        if (isUnreserved(c)) {
            text += static_cast<char>(c);
        } else {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 0x0F];
        }
    }
}

// For example, 45000.75 is 18:00 on 15 March 2023 and gives 3/15/2023.
void ReportUrl::addReportUrlDate(std::string& text, double date) {
    SYSTEMTIME st{};
    vexo::date::variantTimeToSystemTime(date, &st);
    text += std::to_string(st.wMonth);
    text += '/';
    text += std::to_string(st.wDay);
    text += '/';
    text += std::to_string(st.wYear);
}

long long ReportUrl::currentTimeMillis() {
    timeval now{};
    gettimeofday(&now, nullptr);
    // Widened before the multiplication so that it cannot overflow a narrower time_t. Microseconds
    // are cut, not rounded: 5 s and 250999 us give 5250.
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_usec / 1000;
}

int ReportUrl::getReportURL(const ReportUrlSource* source, long long nowMillis, char* buffer,
                            int bufferSize, IZelAccountRow* account, double from, double till,
                            const char* outFormat, const char* reportName, const char* lc,
                            long cp) {
    if (source == nullptr || source->permissions == nullptr || source->properties == nullptr) {
        return kNoTradeDesk;
    }
    // A till of 0.0 means an open end, not an early date, so from 45000 with till 0.0 must stay as
    // it is.
    if (from > till && till != 0.0) {
        std::swap(from, till);
    }
    if (!source->permissions->isReportUrlAllowed()) {
        return kNotAvailable;
    }
    // The session's properties may be refilled by a reconnection meanwhile: the base address is
    // read and copied within one read scope.
    const SystemProperties::ReadScope scope;
    const char* base = source->properties->findProperty("TRADER_REPORTS_URL");
    // Only a missing property falls back. One that is present but empty is kept and then refused
    // as no web address.
    if (base == nullptr) {
        base = source->properties->findProperty("REPORTS_URL");
    }
    if (base == nullptr || !isWebAddress(base)) {
        return kNotAvailable;
    }

    std::string url = base;
    url += std::strchr(base, '?') != nullptr ? "&S=" : "?S=";
    appendEscaped(url, source->sessionID.c_str());
    url += "&cn=";
    appendEscaped(url, source->sessionSubID.empty() ? source->connection.c_str()
                                                    : source->sessionSubID.c_str());
    if (cp >= 1 && cp < kMaxCp) {
        url += "&cp=";
        url += std::to_string(cp);
    }
    if (isGiven(lc)) {
        url += "&lc=";
        appendEscaped(url, lc);
    }
    url += "&un=";
    url += std::to_string(nowMillis);
    url += "&outFormat=";
    appendEscaped(url, isGiven(outFormat) ? outFormat : "html");
    if (account != nullptr) {
        // An account whose id is null still gets the parameter, with an empty value.
        url += "&account=";
        appendEscaped(url, account->getAccountID());
    }
    url += "&from=";
    if (from == 0.0) {
        url += "so";
    } else {
        addReportUrlDate(url, from);
    }
    url += "&till=";
    if (till == 0.0) {
        url += "now";
    } else {
        addReportUrlDate(url, till);
    }
    url += "&report_name=";
    appendEscaped(url, isGiven(reportName) ? reportName : "REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT");

    // A server address too long for an int result cannot be handed out.
    if (url.size() >= static_cast<std::size_t>(kMaxCp)) {
        return kNotAvailable;
    }
    // The size is at most 2^31 - 2 here, so both the cast and the length + 1 below fit an int.
    const int length = static_cast<int>(url.size());
    if (buffer == nullptr) {
        return length + 1;
    }
    // Equality is refused too, since the NUL needs a byte: a length of 100 needs a bufferSize of
    // 101.
    if (length >= bufferSize) {
        return kBufferTooSmall;
    }
    std::memcpy(buffer, url.c_str(), url.size() + 1);
    return length;
}
