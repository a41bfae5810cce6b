#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tables/TradeRow.h"

namespace velqor2 {

// A sum of doubles kept by difference (values added and taken out again in any order), with
// Neumaier's compensation, so that after any sequence of additions and removals it stays within
// a few units in the last place of the exact sum of the values it holds, however large the
// values that came and went.
class RunningSum {
public:
    void add(double value) noexcept {
        const double sum = m_sum + value;
        m_error += std::fabs(m_sum) >= std::fabs(value) ? (m_sum - sum) + value : (value - sum) + m_sum;
        m_sum = sum;
    }
    void reset() noexcept { m_sum = m_error = 0; }
    double value() const noexcept { return m_sum + m_error; }

private:
    double m_sum = 0;
    double m_error = 0;
};

// The open trades of one offer whose BuySell starts with one character, as the summary's
// averages and amounts count them: their number, the sum of their open rates and the sums of
// their amounts in units and in thousands (each trade's quotient truncated), kept by difference
// as trades come and go. The amounts are exact; the open-rate sum is a RunningSum.
struct SideTotals {
    explicit SideTotals(char first) noexcept : side(first) {}

    void add(const Trade& trade) noexcept { change(trade, 1); }
    void remove(const Trade& trade) noexcept { change(trade, -1); }

    // The plain mean of the open rates; 0 without trades.
    double average() const noexcept {
        return count == 0 ? 0 : openRates.value() / static_cast<double>(count);
    }
    // The sum of the amounts divided by divisor (1 or 1000), each trade's quotient truncated.
    int64_t amount(int divisor) const noexcept { return divisor == 1000 ? thousands : units; }

    char side;
    int64_t count = 0;
    RunningSum openRates;
    int64_t units = 0;
    int64_t thousands = 0;

private:
    void change(const Trade& trade, int sign) noexcept;
};

// The open trades of one offer in a live trades table, in the order they came, with the totals
// of each side. The trades table's calculation (TradesCalculator) keeps one per offer that has
// trades; each trade row knows its group and slot (TradeRow::OfferLink), so that a trade leaves
// its group touching nothing but its slot (the holes are filled once they outnumber the trades
// four times).
struct OfferTrades {
    explicit OfferTrades(std::string_view offer) : offerID(offer) {}
    OfferTrades(const OfferTrades&) = delete;
    OfferTrades& operator=(const OfferTrades&) = delete;

    // The totals of the trades whose BuySell starts with first; null when there are none
    // (make: made empty).
    SideTotals* side(char first, bool make);
    const SideTotals* side(char first) const noexcept;

    // Calls visit(row) for each trade, in the order they came. visit must not change the group.
    template <class Visit>
    void forEach(Visit&& visit) const {
        for (TradeRow* row : rows) {
            if (row != nullptr) {
                visit(row);
            }
        }
    }
    // The first trade that came (and is still there); null when none.
    TradeRow* first() const noexcept {
        for (TradeRow* row : rows) {
            if (row != nullptr) {
                return row;
            }
        }
        return nullptr;
    }

    const std::string offerID;
    std::vector<TradeRow*> rows;  // null: a trade that left
    std::size_t count = 0;        // trades in the group
    std::vector<SideTotals> sides;
};

// The groups of one trades table by offer id.
//
// Threads: used by the writer of the table only. Rows are held without a reference: each leaves
// its group before the table lets it go.
class TradesByOffer {
public:
    // Puts row (not in a group) at the end of the group of its OfferID, made when it is the
    // offer's first trade, and counts it in its side's totals. std::bad_alloc leaves it out.
    void enter(TradeRow* row);
    // Takes row out of its group (and its totals); the group goes with its last trade. Nothing
    // for a row in no group.
    void leave(TradeRow* row) noexcept;
    // The group of offerID; null when the offer has no trade.
    const OfferTrades* find(std::string_view offerID) const noexcept;
    // Forgets every group (the rows' links included).
    void clear() noexcept;

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>()(key);
        }
    };
    std::unordered_map<std::string, OfferTrades, Hash, std::equal_to<>> m_groups;
};

}  // namespace velqor2
