#include "tables/calc/TradesCalculator.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "tables/TablesManager.h"
#include "tables/calc/CalcRules.h"
#include "tables/calc/RowTriggers.h"
#include "tables/calc/TableAccess.h"

namespace velqor2 {

using calc::firstChar;
using calc::isBuy;
using calc::isLimitType;
using calc::isStopType;
using calc::read;
using calc::write;

namespace {

// Amounts of the summary are in thousands for instruments of type 1, in units otherwise; each
// trade's quotient is truncated toward zero.
int amountDivisor(const Instrument& instrument) noexcept {
    return instrument.InstrumentType == 1 ? 1000 : 1;
}

void fireAccount(const calc::ReadSpan& span, const CalculationTables& tables, const Trade& trade,
                 double oldGross, double newGross) {
    AccountRow* account =
        calc::lendFrom(span, tables.accounts, trade.AccountID.c_str(), tables.accountHint);
    if (account == nullptr) {
        return;
    }
    if (AccountCalculateEvent* event = account->calculateEvent()) {
        event->fire(true, oldGross, newGross, account);
    }
}

void fireSummary(SummariesRow* summary, double oldGross, double newGross, bool buy,
                 double commission, double rollover) {
    if (SummariesCalculateEvent* event = summary->calculateEvent()) {
        event->fire(oldGross, newGross, buy, commission, rollover, summary);
    }
}

// A trade's profit at a close price, in points (pl) and in the account currency (gross), each
// with whether it could be worked out: not without the offer's point size (or, for the gross,
// its units per pip cost), nor when the result is no finite number. A value worked out is an
// ordinary value, 0 included.
struct Profit {
    double pl = 0;
    bool plComputed = false;
    double gross = 0;
    bool grossComputed = false;
};

Profit profitAt(const Trade& trade, bool buy, double close, const Offer& prices) {
    Profit profit;
    const double pointSize = read(prices.PointSize);
    if (pointSize == 0) {
        return profit;
    }
    const double open = read(trade.OpenRate);
    profit.pl = (buy ? close - open : open - close) / pointSize;
    profit.plComputed = std::isfinite(profit.pl);
    const double unitsPerPipCost = read(prices.UnitsPerPipCost);
    if (!profit.plComputed || unitsPerPipCost == 0) {
        return profit;
    }
    profit.gross = read(trade.Amount) * profit.pl / unitsPerPipCost;
    profit.grossComputed = std::isfinite(profit.gross);
    return profit;
}

// The open trades of one offer on one side, as the summary's averages count them.
struct SideTotals {
    int64_t count = 0;
    double openSum = 0;
    int64_t amountSum = 0;

    void add(const Trade& trade, int divisor) {
        ++count;
        openSum += read(trade.OpenRate);
        amountSum += read(trade.Amount) / divisor;
    }
    double average() const { return count == 0 ? 0 : openSum / static_cast<double>(count); }
};

// The average open rate and total amount of one side (buy or sell) into totals, then AmountK.
void writeSide(Summaries& totals, bool buy, const SideTotals& side) {
    if (buy) {
        write(totals.BuyAvgOpen, side.average(), totals.Changes, SummariesColumn::BuyAvgOpen);
        write(totals.BuyAmountK, static_cast<double>(side.amountSum), totals.Changes,
              SummariesColumn::BuyAmountK);
    } else {
        write(totals.SellAvgOpen, side.average(), totals.Changes, SummariesColumn::SellAvgOpen);
        write(totals.SellAmountK, static_cast<double>(side.amountSum), totals.Changes,
              SummariesColumn::SellAmountK);
    }
    write(totals.AmountK, read(totals.BuyAmountK) - read(totals.SellAmountK), totals.Changes,
          SummariesColumn::AmountK);
}

}  // namespace

void TradesCalculator::onAdded(const char* id, TradeRow* row) {
    ActiveTables tables(m_table);
    if (tables) {
        added(row, tables.operator->());
    }
    m_events.added.fire(id, row);
}

void TradesCalculator::onChanged(const char* id, TradeRow* newRow, TradeRow* oldRow) {
    ActiveTables tables(m_table);
    if (tables) {
        Trade& fresh = *newRow->record();
        const Trade& before = *oldRow->record();
        disconnectRow(oldRow, tables.operator->());
        if (fresh.OfferID == before.OfferID && firstChar(fresh.BuySell) == firstChar(before.BuySell) &&
            fresh.AccountID == before.AccountID) {
            storeRelaxed(fresh.PL, read(before.PL));
            storeRelaxed(fresh.GrossPL, read(before.GrossPL));
            storeRelaxed(fresh.GrossPLComputed, read(before.GrossPLComputed));
            storeRelaxed(fresh.Close, read(before.Close));
            storeRelaxed(fresh.Stop, read(before.Stop));
            storeRelaxed(fresh.Limit, read(before.Limit));
            InitializeTradesFields(newRow);
            CalculateTradesFields(false, false, newRow);
            CreateOrUpdateSummaryRowByTrade(newRow);
        } else {
            // The old row is gone from the table already: its offer's summary counts only the
            // trades still there.
            CalculateTradesFields(false, true, oldRow);
            RemoveOrUpdateSummaryRowByTrade(oldRow);
            InitializeTradesFields(newRow);
            CalculateTradesFields(false, false, newRow);
            CreateOrUpdateSummaryRowByTrade(newRow);
        }
    }
    const bool differs = newRow->compareRows(oldRow);
    if (tables) {
        connectRow(newRow, tables.operator->());
    }
    if (differs) {
        m_events.changed.fire(id, newRow);
    }
}

void TradesCalculator::onDeleted(const char* id, TradeRow* row) {
    ActiveTables tables(m_table);
    if (tables) {
        CalculateTradesFields(false, true, row);
        RemoveOrUpdateSummaryRowByTrade(row);
        disconnectRow(row, tables.operator->());
    }
    m_events.deleted.fire(id, row);
}

void TradesCalculator::added(TradeRow* row, const CalculationTables* tables) {
    InitializeTradesFields(row);
    CalculateTradesFields(false, false, row);
    CreateOrUpdateSummaryRowByTrade(row);
    connectRow(row, tables);
}

void TradesCalculator::InitializeTradesFields(TradeRow* trade) {
    ActiveTables tables(m_table);
    if (!tables || trade == nullptr) {
        return;
    }
    Trade& record = *trade->record();
    calc::forEachIn(tables->orders, [&](OrderRow* row) {
        const Order& order = *row->record();
        if (!read(order.WorkingIndicator) || !calc::isWaiting(order.Status) ||
            !calc::sameLink(order.TradeID, record.TradeID)) {
            return;
        }
        if (isStopType(order.Type)) {
            write(record.Stop, read(order.Rate), record.Changes, TradeColumn::Stop);
        } else if (isLimitType(order.Type)) {
            write(record.Limit, read(order.Rate), record.Changes, TradeColumn::Limit);
        }
    });
}

void TradesCalculator::CalculateTradesFields(bool fire, bool remove, TradeRow* trade) {
    ActiveTables tables(m_table);
    if (!tables || trade == nullptr) {
        return;
    }
    Trade& record = *trade->record();
    const bool buy = isBuy(record.BuySell);
    // The offer, account and summary rows are lent for the recalculation, handlers included.
    const calc::ReadSpan& span = tables->span;
    if (remove) {
        const double gross = read(record.GrossPL);
        fireAccount(span, *tables, record, gross, 0);
        if (SummariesRow* summary = calc::lendFrom(span, tables->summary, record.OfferID.c_str(),
                                                      tables->summaryHint)) {
            fireSummary(summary, gross, 0, buy, 0, 0);
        }
        return;
    }
    OfferRow* offer =
        calc::lendFrom(span, tables->offers, record.OfferID.c_str(), tables->offerHint);
    if (offer == nullptr) {
        return;
    }
    const Offer& prices = *offer->record();
    const double close = buy ? read(prices.Bid) : read(prices.Ask);
    write(record.Close, close, record.Changes, TradeColumn::Close);
    const Profit profit = profitAt(record, buy, close, prices);
    if (profit.plComputed) {
        write(record.PL, profit.pl, record.Changes, TradeColumn::PL);
    }
    // The trade's part in its account's and summary row's sums is its stored GrossPL (0 until
    // first worked out): they are told the change from the old part to the new one.
    const double oldGross = read(record.GrossPL);
    if (profit.grossComputed) {
        write(record.GrossPL, profit.gross, record.Changes, TradeColumn::GrossPL);
        storeRelaxed(record.GrossPLComputed, true);
    }
    const double newGross = profit.grossComputed ? profit.gross : oldGross;
    fireAccount(span, *tables, record, oldGross, newGross);
    if (SummariesRow* summary = calc::lendFrom(span, tables->summary, record.OfferID.c_str(),
                                                      tables->summaryHint)) {
        Summaries& totals = *summary->record();
        // A buy trade closes at the bid, the sell side's close price; a sell trade at the ask.
        if (buy) {
            write(totals.SellClose, read(record.Close), totals.Changes, SummariesColumn::SellClose);
        } else {
            write(totals.BuyClose, read(record.Close), totals.Changes, SummariesColumn::BuyClose);
        }
        fireSummary(summary, oldGross, newGross, buy, read(record.Commission),
                    read(record.RolloverInterest));
    }
    if (fire) {
        m_events.changed.fire(record.TradeID.c_str(), trade);
    }
}

void TradesCalculator::CreateOrUpdateSummaryRowByTrade(TradeRow* trade) {
    ActiveTables tables(m_table);
    if (!tables || trade == nullptr || !tables->summary || !tables->instruments) {
        return;
    }
    const Trade& record = *trade->record();
    if (RefPtr<SummariesRow> summary = calc::findIn(tables->summary, record.OfferID.c_str())) {
        UpdateSummaryAveragesFieldsByTrade(summary.get(), trade);
        return;
    }
    const auto instrument = tables->instruments->find(record.OfferID.c_str());
    if (!instrument) {
        return;
    }
    // The row is made from every open trade of the offer: this one, and those that came before
    // the offer's instrument was known. Their profit was worked out before the row existed, so
    // the row's running sums start from it; each trade's next calculation then takes its part
    // out again, as it does for every trade counted in the row.
    const int divisor = amountDivisor(*instrument);
    const char sellSide = isBuy(record.BuySell) ? 'S' : firstChar(record.BuySell);
    SideTotals buys, sells;
    double buyGross = 0, sellGross = 0;
    bool computed = false;
    // The close prices the trades were last calculated at (0: none yet, no price is 0).
    double buyClose = 0, sellClose = 0;
    calc::forEachIn(tables->trades, [&](TradeRow* row) {
        const Trade& other = *row->record();
        if (other.OfferID != record.OfferID) {
            return;
        }
        const char side = firstChar(other.BuySell);
        if (side == 'B') {
            buys.add(other, divisor);
        } else if (side == sellSide) {
            sells.add(other, divisor);
        }
        (isBuy(other.BuySell) ? buyGross : sellGross) += read(other.GrossPL);
        computed = computed || read(other.GrossPLComputed);
        if (const double close = read(other.Close); close != 0) {
            (isBuy(other.BuySell) ? sellClose : buyClose) = close;
        }
    });
    try {
        auto* totals = new Summaries();
        RefPtr<SummariesRow> row = RefPtr<SummariesRow>::adopt(new SummariesRow(totals, false));
        totals->OfferID = record.OfferID;
        totals->Instrument = instrument->Symbol;
        auto& changes = totals->Changes;
        write(totals->DefaultSortOrder, calc::decimalPrefix(record.OfferID.c_str()), changes,
              SummariesColumn::DefaultSortOrder);
        writeSide(*totals, true, buys);
        writeSide(*totals, false, sells);
        // A buy trade closes at the bid, the sell side's close price; a sell trade at the ask.
        if (sellClose != 0) {
            write(totals->SellClose, sellClose, changes, SummariesColumn::SellClose);
        }
        if (buyClose != 0) {
            write(totals->BuyClose, buyClose, changes, SummariesColumn::BuyClose);
        }
        if (computed) {
            write(totals->BuyNetPL, buyGross, changes, SummariesColumn::BuyNetPL);
            write(totals->SellNetPL, sellGross, changes, SummariesColumn::SellNetPL);
            const double gross = buyGross + sellGross;
            write(totals->GrossPL, gross, changes, SummariesColumn::GrossPL);
            write(totals->NetPL, gross - read(record.Commission) + read(record.RolloverInterest),
                  changes, SummariesColumn::NetPL);
        }
        // The map adopts the row when the key is new; otherwise the holder lets it go.
        if (tables->summary->rows().insert(totals->OfferID.c_str(), row.get())) {
            row.detach();
        }
    } catch (const std::bad_alloc&) {
        // No summary row for this trade's offer until its next trade.
    }
}

void TradesCalculator::UpdateSummaryAveragesFieldsByTrade(SummariesRow* summary, TradeRow* trade) {
    ActiveTables tables(m_table);
    if (!tables || summary == nullptr || trade == nullptr || !tables->instruments) {
        return;
    }
    const Trade& record = *trade->record();
    const auto instrument = tables->instruments->find(record.OfferID.c_str());
    if (!instrument) {
        return;
    }
    const int divisor = amountDivisor(*instrument);
    const char side = firstChar(record.BuySell);
    SideTotals totals;
    calc::forEachIn(tables->trades, [&](TradeRow* row) {
        const Trade& other = *row->record();
        if (other.OfferID == record.OfferID && firstChar(other.BuySell) == side) {
            totals.add(other, divisor);
        }
    });
    writeSide(*summary->record(), isBuy(record.BuySell), totals);
}

void TradesCalculator::RemoveOrUpdateSummaryRowByTrade(TradeRow* trade) {
    ActiveTables tables(m_table);
    if (!tables || trade == nullptr || !tables->summary) {
        return;
    }
    const Trade& record = *trade->record();
    bool anyLeft = false;
    calc::forEachIn(tables->trades, [&](TradeRow* row) {
        anyLeft = row->record()->OfferID == record.OfferID;
        return !anyLeft;
    });
    RefPtr<SummariesRow> summary = calc::findIn(tables->summary, record.OfferID.c_str());
    if (!summary) {
        return;
    }
    if (!anyLeft) {
        try {
            tables->summary->rows().remove(record.OfferID.c_str());
        } catch (const std::bad_alloc&) {
            // The row stays until the offer's next trade leaves.
        }
        return;
    }
    UpdateSummaryAveragesFieldsByTrade(summary.get(), trade);
}

void TradesCalculator::onInstrumentAdded(const char* offerID) {
    ActiveTables tables(m_table);
    if (!tables) {
        return;
    }
    bool counted = false;
    calc::connectToArrivedInstrument(m_table, tables->instruments.get(), offerID,
                                     &TradeRow::fireTradeCalculateFields, [&](TradeRow* row) {
                                         // The first makes the summary row, from all of them.
                                         if (!counted) {
                                             CreateOrUpdateSummaryRowByTrade(row);
                                             counted = true;
                                         }
                                     });
}

void TradesCalculator::connectRow(TradeRow* row, const CalculationTables* tables) {
    calc::connectTriggers(m_table->rows().scope, row, this, &TradesCalculator::CalculateTradesFields,
                          tables->instruments.get(), &TradeRow::fireTradeCalculateFields);
}

void TradesCalculator::disconnectRow(TradeRow* row, const CalculationTables* tables) {
    calc::disconnectTriggers(m_table->rows().scope, row, this,
                             &TradesCalculator::CalculateTradesFields, tables->instruments.get(),
                             &TradeRow::fireTradeCalculateFields);
}

}  // namespace velqor2
