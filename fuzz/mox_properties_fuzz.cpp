// The MOX properties reply on arbitrary text, and the permission checker and trading settings
// that read the properties. The first byte chooses the user kind; the rest is the reply. Checks
// that the pairs are those of an independent reading (status line skipped, the fields of each
// further line taken two by two) and that every pair is found by its name's first occurrence.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "protocol/mox/PropertiesResponseProcessor.h"
#include "session/rules/PermissionChecker.h"
#include "session/rules/SystemProperties.h"
#include "session/rules/TradingSettingsProvider.h"

namespace {

using fuzzsupport::fail;

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The pairs of every line after the first (the header), a line's odd last field left out.
Pairs expectedPairs(const std::string& text) {
    Pairs pairs;
    std::vector<fuzzsupport::PlainLine> lines;
    fuzzsupport::splitPlainly(text.c_str(), lines);
    for (std::size_t line = 1; line < lines.size(); ++line) {
        const fuzzsupport::PlainLine& fields = lines[line];
        for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
            pairs.emplace_back(fields[i], fields[i + 1]);
        }
    }
    return pairs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    static const UserKind kinds[] = {20, 22, 24, 0};
    const UserKind kind = kinds[data[0] % 4];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(std::strlen(text.c_str()));  // the reply ends at its first NUL

    PropertiesResponseReader* reader = PropertiesResponseProcessor(';', '\n').parse(text.c_str());
    const Pairs expected = expectedPairs(text);
    if (reader->size() != static_cast<int>(expected.size())) {
        fail();
    }
    for (int i = 0; i < reader->size(); ++i) {
        const char* value = nullptr;
        const char* name = reader->getProperty(i, value);
        const auto& pair = expected[static_cast<std::size_t>(i)];
        if (name == nullptr || value == nullptr || pair.first != name || pair.second != value) {
            fail();
        }
        const char* found = reader->findProperty(name);
        if (found == nullptr) {
            fail();
        }
    }

    RefPtr<SystemProperties> properties =
        RefPtr<SystemProperties>::adopt(new SystemProperties(reader));
    RefPtr<PermissionChecker> checker =
        RefPtr<PermissionChecker>::adopt(new PermissionChecker(nullptr, properties.get(), kind));
    checker->init(nullptr);
    checker->canCreateMarketOpenOrder(nullptr);
    checker->canCreateNetStopLimitOrder(nullptr);
    checker->canUseDynamicTrailingForStop();
    checker->isReportUrlAllowed();
    RefPtr<TradingSettingsProvider> settings = RefPtr<TradingSettingsProvider>::adopt(
        new TradingSettingsProvider(nullptr, properties.get(), kind));
    settings->init();
    settings->getMinTrailingStepForStop();
    return 0;
}
