/*
 * Holds the table of simulated pairs and moves their prices by a seeded random walk in whole
 * ticks. The constructor lays out one quote per pair at the same index, and step then updates each
 * quote in place; ticks become floating-point prices only when a reader asks for them.
 */
#include "simserver/PriceGenerator.h"

#include <algorithm>
#include <cmath>

namespace velqor::sim {

const std::vector<CurrencyPair>& defaultPairs() {
    static const std::vector<CurrencyPair> pairs = {
        {"1", "EUR/USD", 5, 0.0001, 108450, 15, 12, 25.0, -0.08, 0.03},
        {"2", "USD/JPY", 3, 0.01, 151230, 18, 15, 25.0, 0.12, -0.21},
        {"3", "GBP/USD", 5, 0.0001, 126480, 20, 15, 35.0, -0.05, 0.01},
        {"4", "USD/CHF", 5, 0.0001, 88120, 18, 12, 30.0, 0.07, -0.14},
        {"5", "AUD/USD", 5, 0.0001, 65740, 16, 10, 20.0, -0.02, -0.01},
    };
    return pairs;
}

int64_t floorTicks(const CurrencyPair& pair) {
    // For EUR/USD this is max(10845, 16) = 10845. The spread term takes over for pairs with a very
    // small opening price.
    return std::max<int64_t>(pair.startTicks / 10, pair.spreadTicks + 1);
}

double ticksToPrice(int64_t ticks, int digits) { return static_cast<double>(ticks) / std::pow(10.0, digits); }

double Quote::bid(int digits) const { return ticksToPrice(bidTicks, digits); }
double Quote::ask(int digits) const { return ticksToPrice(askTicks, digits); }
double Quote::high(int digits) const { return ticksToPrice(highTicks, digits); }
double Quote::low(int digits) const { return ticksToPrice(lowTicks, digits); }

PriceGenerator::PriceGenerator(std::vector<CurrencyPair> pairs, uint64_t seed)
    : m_pairs(std::move(pairs)), m_engine(seed) {
    m_quotes.reserve(m_pairs.size());
    for (const CurrencyPair& pair : m_pairs) {
        Quote quote;
        // The spread is laid around the opening mid price with whole-number division: EUR/USD
        // starts at 108450 - 7 = 108443 bid and 108443 + 15 = 108458 ask.
        quote.bidTicks = pair.startTicks - pair.spreadTicks / 2;
        quote.askTicks = quote.bidTicks + pair.spreadTicks;
        quote.highTicks = quote.bidTicks;
        quote.lowTicks = quote.bidTicks;
        quote.quoteNumber = 1;
        m_quotes.push_back(quote);
    }
}

int PriceGenerator::indexOf(const std::string& offerID) const {
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs[i].offerID == offerID) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void PriceGenerator::step() {
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        const CurrencyPair& pair = m_pairs[i];
        Quote& quote = m_quotes[i];
        // The engine's raw output (fully specified by the standard) keeps the walk the same with
        // every standard library; the distributions of <random> are not.
        const auto range = static_cast<uint64_t>(2 * pair.stepTicks + 1);
        // With stepTicks 12 the range is 25, the remainder 0 to 24 and the move -12 to 12. Each
        // pair takes two draws, this one and the volume's, in pair order; adding or reordering
        // draws changes the later prices of a given seed.
        const int64_t move = static_cast<int64_t>(m_engine() % range) - pair.stepTicks;
        quote.bidTicks = std::max(quote.bidTicks + move, floorTicks(pair));
        // The ask follows the bid after the floor is applied, so the spread stays constant.
        quote.askTicks = quote.bidTicks + pair.spreadTicks;
        quote.highTicks = std::max(quote.highTicks, quote.bidTicks);
        quote.lowTicks = std::min(quote.lowTicks, quote.bidTicks);
        quote.volume += static_cast<int64_t>(m_engine() % 50) + 1;
        ++quote.quoteNumber;
    }
}

}  // namespace velqor::sim
