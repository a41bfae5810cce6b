#include "protocol/mox/MoxColumns.h"

#include <locale.h>
#include <stdlib.h>

#include <climits>

#include "protocol/mox/TimeUtils.h"
#include "velqor2/Constants.h"

namespace velqor2::mox {

namespace {

// The process-wide C locale; after the library's unload hook has freed it (a host that unloads
// and goes on parsing), a C locale of this file's own, so that no parse is ever given a null
// locale.
locale_t numberLocale() noexcept {
    if (locale_t locale = zel2_locale) {
        return locale;
    }
    static const locale_t fallback = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return fallback;
}

}  // namespace

double toDouble(const char* text) noexcept {
    locale_t locale = numberLocale();
    return locale ? strtod_l(text, nullptr, locale) : 0.0;
}

int32_t toInteger(const char* text) noexcept {
    locale_t locale = numberLocale();
    if (!locale) {
        return 0;
    }
    const long value = strtol_l(text, nullptr, 10, locale);  // out of range: LONG_MIN or LONG_MAX
    if (value < INT32_MIN) {
        return INT32_MIN;
    }
    if (value > INT32_MAX) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(value);
}

double toDate(const char* text) noexcept {
    return TimeUtils::parseVRAXMoxMessageTimeStamp(text).getSerial();
}

}  // namespace velqor2::mox
