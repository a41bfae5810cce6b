/*
 * Groups the open trades of a table by offer and keeps each side's totals by difference, so no
 * reader has to walk the trades for a sum. A trade comes in through enter, which stores its group
 * and slot in the row's own link, and goes out through leave, which finds its place by that link
 * alone. Because leave subtracts what the record holds at that moment, a trade's Amount, OpenRate
 * and BuySell must not change while it is in a group.
 */
#include "tables/calc/OfferTrades.h"

#include <new>

#include "tables/calc/CalcRules.h"

namespace velqor2 {

void SideTotals::change(const Trade& trade, int sign) noexcept {
    const int32_t amount = calc::read(trade.Amount);
    count += sign;
    units += sign * static_cast<int64_t>(amount);
    // Divided per trade, before summing: amounts 1500 and 2500 give 4000 units but 1 + 2 = 3
    // thousands.
    thousands += sign * static_cast<int64_t>(amount / 1000);
    if (count == 0) {
        // Nothing left: exactly nothing, whatever the rounding of the values that came and went.
        openRates.reset();
    } else {
        openRates.add(sign * calc::read(trade.OpenRate));
    }
}

SideTotals* OfferTrades::side(char first, bool make) {
    for (SideTotals& totals : sides) {
        if (totals.side == first) {
            return &totals;
        }
    }
    if (!make) {
        return nullptr;
    }
    // May reallocate sides, so a pointer got from an earlier call must not be kept across this
    // one.
    sides.emplace_back(first);
    return &sides.back();
}

const SideTotals* OfferTrades::side(char first) const noexcept {
    for (const SideTotals& totals : sides) {
        if (totals.side == first) {
            return &totals;
        }
    }
    return nullptr;
}

void TradesByOffer::enter(TradeRow* row) {
    TradeRow::OfferLink& link = row->offerLink();
    if (link.group != nullptr) {
        return;
    }
    const Trade& trade = *row->record();
    auto found = m_groups.find(std::string_view(trade.OfferID));
    if (found == m_groups.end()) {
        found = m_groups.try_emplace(std::string(trade.OfferID.view()), trade.OfferID.view()).first;
    }
    OfferTrades& group = found->second;
    SideTotals* totals = group.side(calc::firstChar(trade.BuySell), true);
    if (group.rows.size() >= UINT32_MAX) {
        throw std::bad_alloc();
    }
    // Comes before the totals and the link: if it throws, neither has counted the row.
    group.rows.push_back(row);
    totals->add(trade);
    // The map's nodes do not move on a rehash, so this address holds until the group is erased.
    link.group = &group;
    link.slot = static_cast<uint32_t>(group.rows.size() - 1);
    ++group.count;
}

void TradesByOffer::leave(TradeRow* row) noexcept {
    TradeRow::OfferLink& link = row->offerLink();
    OfferTrades* group = link.group;
    if (group == nullptr) {
        return;
    }
    const Trade& trade = *row->record();
    if (SideTotals* totals = group->side(calc::firstChar(trade.BuySell), false)) {
        totals->remove(trade);
    }
    group->rows[link.slot] = nullptr;
    link = TradeRow::OfferLink{};
    if (--group->count == 0) {
        m_groups.erase(m_groups.find(std::string_view(group->offerID)));
        return;
    }
    // The holes are filled once they outnumber the trades four times: a constant per trade on
    // average (filling a hole touches the trade that moves), within five times the trades.
    std::vector<TradeRow*>& rows = group->rows;
    // With 10 trades left the limit is 104 holes, so 115 slots are packed down to 10. The packing
    // is in place and keeps the order of arrival; each row moved has its slot rewritten, as leave
    // relies on it.
    if (rows.size() - group->count > 4 * group->count + 64) {
        std::size_t kept = 0;
        for (TradeRow* trade : rows) {
            if (trade != nullptr) {
                trade->offerLink().slot = static_cast<uint32_t>(kept);
                rows[kept++] = trade;
            }
        }
        rows.resize(kept);
    }
}

const OfferTrades* TradesByOffer::find(std::string_view offerID) const noexcept {
    const auto found = m_groups.find(offerID);
    return found == m_groups.end() ? nullptr : &found->second;
}

void TradesByOffer::clear() noexcept {
    for (auto& [offer, group] : m_groups) {
        // The links go first: one left behind would point to a destroyed group and make enter skip
        // the row.
        group.forEach([](TradeRow* row) { row->offerLink() = TradeRow::OfferLink{}; });
    }
    m_groups.clear();
}

}  // namespace velqor2
