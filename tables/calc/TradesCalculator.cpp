#include "tables/calc/TradesCalculator.h"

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
            order.TradeID != record.TradeID) {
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
    const double pointSize = read(prices.PointSize);
    const double open = read(record.OpenRate);
    const double pl = pointSize == 0 ? 0 : (buy ? close - open : open - close) / pointSize;
    const double unitsPerPipCost = read(prices.UnitsPerPipCost);
    const double gross =
        unitsPerPipCost == 0 ? 0 : read(record.Amount) * pl / unitsPerPipCost;
    if (pl != 0) {
        write(record.PL, pl, record.Changes, TradeColumn::PL);
    }
    const double oldGross = read(record.GrossPL);
    if (gross != 0) {
        write(record.GrossPL, gross, record.Changes, TradeColumn::GrossPL);
    }
    const double newGross = gross != 0 ? gross : oldGross;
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
    try {
        auto* totals = new Summaries();
        RefPtr<SummariesRow> row = RefPtr<SummariesRow>::adopt(new SummariesRow(totals, false));
        totals->OfferID = record.OfferID;
        totals->Instrument = instrument->Symbol;
        auto& changes = totals->Changes;
        write(totals->DefaultSortOrder, calc::decimalPrefix(record.OfferID.c_str()), changes,
              SummariesColumn::DefaultSortOrder);
        const double amountK = read(record.Amount) / amountDivisor(*instrument);
        if (isBuy(record.BuySell)) {
            write(totals->BuyAvgOpen, read(record.OpenRate), changes, SummariesColumn::BuyAvgOpen);
            write(totals->BuyAmountK, amountK, changes, SummariesColumn::BuyAmountK);
        } else {
            write(totals->SellAvgOpen, read(record.OpenRate), changes, SummariesColumn::SellAvgOpen);
            write(totals->SellAmountK, amountK, changes, SummariesColumn::SellAmountK);
        }
        write(totals->AmountK, totals->BuyAmountK - totals->SellAmountK, changes,
              SummariesColumn::AmountK);
        // The trade was calculated before its offer had a summary row, so the row starts its
        // running profit with that trade's gross: the trade's next calculation then takes this
        // value out again, as it does for every trade counted in the row.
        if (const double gross = read(record.GrossPL); gross != 0) {
            write(isBuy(record.BuySell) ? totals->BuyNetPL : totals->SellNetPL, gross, changes,
                  isBuy(record.BuySell) ? SummariesColumn::BuyNetPL : SummariesColumn::SellNetPL);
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
    int64_t count = 0;
    double openSum = 0;
    int64_t amountSum = 0;
    calc::forEachIn(tables->trades, [&](TradeRow* row) {
        const Trade& other = *row->record();
        if (other.OfferID == record.OfferID && firstChar(other.BuySell) == side) {
            ++count;
            openSum += read(other.OpenRate);
            amountSum += read(other.Amount) / divisor;
        }
    });
    const double average = count == 0 ? 0 : openSum / static_cast<double>(count);
    Summaries& totals = *summary->record();
    if (isBuy(record.BuySell)) {
        write(totals.BuyAvgOpen, average, totals.Changes, SummariesColumn::BuyAvgOpen);
        write(totals.BuyAmountK, static_cast<double>(amountSum), totals.Changes,
              SummariesColumn::BuyAmountK);
    } else {
        write(totals.SellAvgOpen, average, totals.Changes, SummariesColumn::SellAvgOpen);
        write(totals.SellAmountK, static_cast<double>(amountSum), totals.Changes,
              SummariesColumn::SellAmountK);
    }
    write(totals.AmountK, read(totals.BuyAmountK) - read(totals.SellAmountK), totals.Changes,
          SummariesColumn::AmountK);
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
