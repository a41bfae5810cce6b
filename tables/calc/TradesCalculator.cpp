#include "tables/calc/TradesCalculator.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "tables/TablesManager.h"
#include "tables/calc/CalcRules.h"
#include "tables/calc/RowTriggers.h"
#include "tables/calc/TableAccess.h"
#include "tables/calc/TickTotals.h"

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
int amountDivisor(int instrumentType) noexcept { return instrumentType == 1 ? 1000 : 1; }

void fireAccount(const CalculationContext& context, const Trade& trade, double oldGross,
                 double newGross) {
    AccountRow* account = calc::lendFrom(context.span, context.tables.accounts,
                                         trade.AccountID.c_str(), context.accountHint);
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

// The average open rate and total amount of one side (buy or sell) into totals, then AmountK;
// a side without trades (side null) gives 0 and 0.
void writeSide(Summaries& totals, bool buy, const SideTotals* side, int divisor) {
    const double average = side ? side->average() : 0;
    const double amount = side ? static_cast<double>(side->amount(divisor)) : 0;
    if (buy) {
        write(totals.BuyAvgOpen, average, totals.Changes, SummariesColumn::BuyAvgOpen);
        write(totals.BuyAmountK, amount, totals.Changes, SummariesColumn::BuyAmountK);
    } else {
        write(totals.SellAvgOpen, average, totals.Changes, SummariesColumn::SellAvgOpen);
        write(totals.SellAmountK, amount, totals.Changes, SummariesColumn::SellAmountK);
    }
    write(totals.AmountK, read(totals.BuyAmountK) - read(totals.SellAmountK), totals.Changes,
          SummariesColumn::AmountK);
}

}  // namespace

void TradesCalculator::onAdded(const char* id, TradeRow* row) {
    ActiveTables tables(m_table);
    if (tables) {
        m_byOffer.enter(row);
        added(row, tables.operator->());
    }
    m_events.added.fire(id, row);
}

void TradesCalculator::onChanged(const char* id, TradeRow* newRow, TradeRow* oldRow) {
    ActiveTables tables(m_table);
    disconnectRow(oldRow);
    if (tables) {
        Trade& fresh = *newRow->record();
        const Trade& before = *oldRow->record();
        // The table holds the new row, not the old one.
        m_byOffer.leave(oldRow);
        m_byOffer.enter(newRow);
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
        m_byOffer.leave(row);
        CalculateTradesFields(false, true, row);
        RemoveOrUpdateSummaryRowByTrade(row);
    }
    disconnectRow(row);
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
    if (!tables->orders) {
        return;
    }
    const auto* orders = tables->orders->receiver().calculator.ordersOfTrade(record.TradeID);
    if (orders == nullptr) {
        return;
    }
    for (const OrderRow* row : *orders) {
        const Order& order = *row->record();
        if (!read(order.WorkingIndicator) || !calc::isWaiting(order.Status)) {
            continue;
        }
        if (isStopType(order.Type)) {
            write(record.Stop, read(order.Rate), record.Changes, TradeColumn::Stop);
        } else if (isLimitType(order.Type)) {
            write(record.Limit, read(order.Rate), record.Changes, TradeColumn::Limit);
        }
    }
}

void TradesCalculator::CalculateTradesFields(bool fire, bool remove, TradeRow* trade) {
    ActiveTables tables(m_table);
    if (!tables || trade == nullptr) {
        return;
    }
    Trade& record = *trade->record();
    const bool buy = isBuy(record.BuySell);
    // The offer, account and summary rows are lent for the recalculation, handlers included.
    const CalculationContext& context = tables.context();
    const calc::ReadSpan& span = context.span;
    if (remove) {
        const double gross = read(record.GrossPL);
        fireAccount(context, record, gross, 0);
        if (SummariesRow* summary = calc::lendFrom(span, tables->summary, record.OfferID.c_str(),
                                                   context.summaryHint)) {
            fireSummary(summary, gross, 0, buy, 0, 0);
        }
        return;
    }
    const bool ofTickOffer =
        context.tickOffer != nullptr && context.tickOffer->record()->OfferID == record.OfferID;
    const OfferRow* offer = ofTickOffer ? context.tickOffer
                                        : calc::lendFrom(span, tables->offers, record.OfferID.c_str(),
                                                         context.offerHint);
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
    // In a tick, the account's and summary row's parts are gathered for its end where they can.
    const unsigned taken = context.tick == nullptr
                               ? TickTotals::TookNothing
                               : context.tick->add(record, buy, ofTickOffer, oldGross, newGross, close);
    if ((taken & TickTotals::TookAccount) == 0) {
        fireAccount(context, record, oldGross, newGross);
    }
    if ((taken & TickTotals::TookSummary) != 0) {
        // gathered
    } else if (SummariesRow* summary = calc::lendFrom(span, tables->summary, record.OfferID.c_str(),
                                                      context.summaryHint)) {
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
        m_events.changed.fireAfter(
            [&context] {
                if (context.tick != nullptr) {
                    context.tick->settle();
                }
            },
            record.TradeID.c_str(), trade);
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
    const int divisor = amountDivisor(instrument->InstrumentType);
    const char sellSide = isBuy(record.BuySell) ? 'S' : firstChar(record.BuySell);
    const OfferTrades* group = m_byOffer.find(record.OfferID);
    const SideTotals* buys = group ? group->side('B') : nullptr;
    const SideTotals* sells = group ? group->side(sellSide) : nullptr;
    double buyGross = 0, sellGross = 0;
    bool computed = false;
    // The close prices the trades were last calculated at (0: none yet, no price is 0).
    double buyClose = 0, sellClose = 0;
    if (group != nullptr) {
        group->forEach([&](const TradeRow* row) {
            const Trade& other = *row->record();
            (isBuy(other.BuySell) ? buyGross : sellGross) += read(other.GrossPL);
            computed = computed || read(other.GrossPLComputed);
            if (const double close = read(other.Close); close != 0) {
                (isBuy(other.BuySell) ? sellClose : buyClose) = close;
            }
        });
    }
    try {
        auto* totals = new Summaries();
        RefPtr<SummariesRow> row = RefPtr<SummariesRow>::adopt(new SummariesRow(totals, false));
        totals->OfferID = record.OfferID;
        totals->Instrument = instrument->Symbol;
        auto& changes = totals->Changes;
        write(totals->DefaultSortOrder, calc::decimalPrefix(record.OfferID.c_str()), changes,
              SummariesColumn::DefaultSortOrder);
        writeSide(*totals, true, buys, divisor);
        writeSide(*totals, false, sells, divisor);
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
    const InstrumentsTable::InstrumentData* instrument = tables->instruments->entryOf(record.OfferID.c_str());
    if (instrument == nullptr) {
        return;
    }
    const OfferTrades* group = m_byOffer.find(record.OfferID);
    const SideTotals* side = group ? group->side(firstChar(record.BuySell)) : nullptr;
    writeSide(*summary->record(), isBuy(record.BuySell), side, amountDivisor(instrument->units().type));
}

void TradesCalculator::RemoveOrUpdateSummaryRowByTrade(TradeRow* trade) {
    ActiveTables tables(m_table);
    if (!tables || trade == nullptr || !tables->summary) {
        return;
    }
    const Trade& record = *trade->record();
    const bool anyLeft = m_byOffer.find(record.OfferID) != nullptr;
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
    const OfferTrades* group = offerID ? m_byOffer.find(offerID) : nullptr;
    if (group == nullptr) {
        return;
    }
    // The first makes the summary row, from all of them.
    CreateOrUpdateSummaryRowByTrade(group->first());
    group->forEach([&](TradeRow* row) { calc::linkInstrument(row, tables->instruments.get()); });
}

void TradesCalculator::unwireAll() {
    calc::disconnectAll(m_table, this);
    m_byOffer.clear();
}

void TradesCalculator::connectRow(TradeRow* row, const CalculationTables* tables) {
    calc::connectTriggers<&TradesCalculator::CalculateTradesFields>(row, this,
                                                                    tables->instruments.get());
}

void TradesCalculator::disconnectRow(TradeRow* row) {
    calc::disconnectTriggers(row, this);
}

}  // namespace velqor2
