#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "PermissionsFixtures.h"
#include "map/epoch.h"
#include "protocol/mox/PropertiesResponseProcessor.h"
#include "session/rules/PermissionChecker.h"
#include "session/rules/TradingSettingsProvider.h"

namespace {

using namespace permissions_test;

// A list replaced by init is freed once no reader can still hold a text of it: at once when no
// reader is inside a read scope, otherwise when the last scope that could have read it ends.
// Reconnections of a long session so do not pile up lists.
TEST(SystemProperties, AReplacedListIsFreedOnceNoReaderCanHoldIt) {
    rl::epoch::collect_now();
    const std::size_t before = rl::epoch::pending_count();
    RefPtr<SystemProperties> properties = RefPtr<SystemProperties>::adopt(new SystemProperties(
        PropertiesResponseProcessor(';', '\n').parse("0\nA;old;\n")));
    for (int i = 0; i < 100; ++i) {
        properties->init(PropertiesResponseProcessor(';', '\n').parse("0\nA;again;\n"));
    }
    EXPECT_EQ(rl::epoch::pending_count(), before);  // nobody reading: freed at once

    std::promise<void> holding;
    std::promise<void> release;
    std::string seen;
    std::thread reader([&] {
        const SystemProperties::ReadScope scope;
        const char* text = properties->findProperty("A");
        holding.set_value();
        release.get_future().wait();
        seen = text;  // still the replaced list's text
    });
    holding.get_future().wait();
    properties->init(PropertiesResponseProcessor(';', '\n').parse("0\nA;new;\n"));
    EXPECT_STREQ(properties->findProperty("A"), "new");
    EXPECT_EQ(rl::epoch::pending_count(), before + 1);  // kept for the reader
    release.set_value();
    reader.join();
    EXPECT_EQ(seen, "again");
    rl::epoch::collect_now();
    EXPECT_EQ(rl::epoch::pending_count(), before);
}

// Application threads ask for permissions and trading settings and read properties while the
// login's thread refills the properties (a reconnection) and appends the defaults again; the
// replaced lists are freed meanwhile (the sanitizer builds check that no reader reads one).
TEST(PermissionsConcurrency, AnswersWhilePropertiesAreRefilled) {
    RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(new TablesManager());
    for (int offer = 1; offer <= 20; ++offer) {
        const std::string id = std::to_string(offer);
        addInstrument(*manager, {id, "S" + id, offer % 2 ? "88,N" : "88,Y"});
    }
    RefPtr<SystemProperties> properties =
        makeProperties({{"TP_88", "Y"}, {"BASE_UNIT_SIZE", "1000"}});
    RefPtr<PermissionChecker> checker =
        RefPtr<PermissionChecker>::adopt(new PermissionChecker(manager.get(), properties.get(), 20));
    checker->init(nullptr);
    RefPtr<TradingSettingsProvider> settings = RefPtr<TradingSettingsProvider>::adopt(
        new TradingSettingsProvider(manager.get(), properties.get(), 20));
    const RefPtr<AccountRow> account = makeAccount({});  // no unit size of its own

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                const int offer = 1 + (i + t) % 20;
                const std::string symbol = "S" + std::to_string(offer);
                const int expected = offer % 2 ? PermissionDisabled : PermissionEnabled;
                if (checker->canCreateMarketOpenOrder(symbol.c_str()) != expected) {
                    ++wrong;
                }
                checker->canAcceptQuote(nullptr);
                checker->getBoolPropertyVal(i % 2 ? "OCO_DISABLED" : "X", false);
                if (settings->getBaseUnitSize(symbol.c_str(), account.get()) != 1000) {
                    ++wrong;
                }
                // A text of a list that init replaces stays readable within the scope.
                const SystemProperties::ReadScope scope;
                if (const char* value = properties->findProperty("TP_88")) {
                    if (std::strcmp(value, "Y") != 0) {
                        ++wrong;
                    }
                }
            }
        });
    }
    for (int round = 0; round < 200; ++round) {
        properties->init(
            PropertiesResponseProcessor(';', '\n').parse("0\nTP_88;Y;\nBASE_UNIT_SIZE;1000;\n"));
        checker->setDefPropertiesValues();
    }
    stop.store(true);
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_STREQ(properties->findProperty("TP_86"), "Y");
}

// Application threads ask for permissions while pushes replace the instruments, opening and
// closing their markets; the first answers race the first replacements, so permission sets are
// built while their records change. Once the replacements are done, every answer follows the
// last record.
TEST(PermissionsConcurrency, AnswersWhileInstrumentsAreReplaced) {
    RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(new TablesManager());
    constexpr int kOffers = 20;
    for (int offer = 1; offer <= kOffers; ++offer) {
        const std::string id = std::to_string(offer);
        addInstrument(*manager, {id, "S" + id, ""});
    }
    RefPtr<SystemProperties> properties = makeProperties({});
    RefPtr<PermissionChecker> checker =
        RefPtr<PermissionChecker>::adopt(new PermissionChecker(manager.get(), properties.get(), 20));
    checker->init(nullptr);

    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&, t] {
            for (int i = 0; !stop.load(); ++i) {
                const std::string symbol = "S" + std::to_string(1 + (i + t) % kOffers);
                const int answer = checker->canCreateMarketOpenOrder(symbol.c_str());
                if (answer != PermissionEnabled && answer != PermissionDisabled) {
                    ++wrong;
                }
            }
        });
    }
    for (int round = 0; round < 100; ++round) {
        for (int offer = 1; offer <= kOffers; ++offer) {
            const std::string id = std::to_string(offer);
            addInstrument(*manager, {id, "S" + id, "", round % 2 ? "O" : "C"});
        }
    }
    for (int offer = 1; offer <= kOffers; ++offer) {
        const std::string id = std::to_string(offer);
        addInstrument(*manager, {id, "S" + id, "", offer % 2 ? "C" : "O"});
    }
    stop.store(true);
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    for (int offer = 1; offer <= kOffers; ++offer) {
        const std::string symbol = "S" + std::to_string(offer);
        EXPECT_EQ(checker->canCreateMarketOpenOrder(symbol.c_str()),
                  offer % 2 ? PermissionDisabled : PermissionEnabled)
            << symbol;
    }
}

}  // namespace
