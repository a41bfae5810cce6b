#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velqor::sim {

// The settings of the simulated server. Every value has a default so that the demo runs as it
// is; the credentials are settings with defaults, never checks written into the code, and a host
// that embeds the server sets its own.
struct SimulatorSettings {
    // The url the server is registered for; the demo connects to it.
    std::string url = "sim://velqor-demo";

    // The credentials a client must give (compared in full; see SimulatedServer).
    std::string user = "demo";
    std::string password = "demo";
    // The PIN of the trading session that requires one.
    std::string pin = "1234";

    // The station property "version": the minimum client API version the server accepts.
    std::string minimumApiVersion = "1.0.0";

    // What a logged-in session reads.
    int traderID = 4711;
    int userKind = 20;

    // Seed of the price generator: equal seeds give equal price sequences.
    uint64_t seed = 20120312;
    // How often the price thread pushes offer updates; zero keeps prices still until
    // SimulatedServer::publishPrices is called.
    std::chrono::milliseconds priceInterval{250};
    // The present that price history is made up to; none: the system clock. A fixed present
    // makes the past of a seed fully repeatable (tests).
    std::optional<std::chrono::system_clock::time_point> historyNow;

    // Accounts of the demo user (one or two) and their opening balance in the account currency.
    int accountCount = 2;
    double openingBalance = 50000.0;
};

// The identifiers of the two trading sessions the station offers.
struct SimulatorSessions {
    static constexpr const char* kTradingSystem = "VRAX";
    static constexpr const char* kDemoSubID = "D1";       // needs no PIN
    static constexpr const char* kProtectedSubID = "P1";  // needs the PIN of the settings
};

// Whether two secrets are equal, in time that depends on their lengths only.
bool sameSecret(const std::string& given, const std::string& expected) noexcept;

}  // namespace velqor::sim
