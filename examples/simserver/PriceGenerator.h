#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The simulated market: the currency pairs the server offers and a random walk of their prices.
namespace velqor::sim {

// A currency pair as the server describes it.
struct CurrencyPair {
    std::string offerID;   // a small decimal number, as the servers number their offers
    std::string symbol;    // "EUR/USD"
    int digits;            // decimals of a price
    double pointSize;      // the size of one pip
    int64_t startTicks;    // opening mid price in units of 10^-digits
    int spreadTicks;       // ask - bid, in the same units
    int stepTicks;         // the largest move of one step, in the same units
    double margin;         // margin per base unit (1000) of the position, in the account currency
    double buyInterest;    // rollover per base unit and day
    double sellInterest;
};

// The pairs of the simulated market, in offer order.
const std::vector<CurrencyPair>& defaultPairs();

// The lowest bid of a pair, in ticks: a tenth of its opening price, and always above its spread.
int64_t floorTicks(const CurrencyPair& pair);
// A price in ticks as a price of digits decimals.
double ticksToPrice(int64_t ticks, int digits);

// The current price of one pair. Prices are kept as whole ticks (units of 10^-digits), so that
// every price written has exactly its pair's digits and equal seeds give equal texts.
struct Quote {
    int64_t bidTicks = 0;
    int64_t askTicks = 0;
    int64_t highTicks = 0;  // of the bid, since the server started
    int64_t lowTicks = 0;
    int64_t volume = 0;
    uint64_t quoteNumber = 0;  // increases with every change

    double bid(int digits) const;
    double ask(int digits) const;
    double high(int digits) const;
    double low(int digits) const;
};

// The random walk. Not thread-safe: its owner guards it.
class PriceGenerator {
public:
    PriceGenerator(std::vector<CurrencyPair> pairs, uint64_t seed);

    const std::vector<CurrencyPair>& pairs() const noexcept { return m_pairs; }
    const std::vector<Quote>& quotes() const noexcept { return m_quotes; }
    // The index of the pair with offerID, or -1.
    int indexOf(const std::string& offerID) const;

    // Moves every price by a step drawn from the seeded engine: each pair moves by a whole
    // number of ticks in [-stepTicks, stepTicks], never below a tenth of its opening price.
    void step();

private:
    std::vector<CurrencyPair> m_pairs;
    std::vector<Quote> m_quotes;
    std::mt19937_64 m_engine;
};

}  // namespace velqor::sim
