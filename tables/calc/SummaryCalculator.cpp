/*
 * Keeps the profit columns of summary rows current. While a row is in the table its calculate
 * event is bound to CalculateSummariesFields, so firing that event adjusts one side, rebuilds the
 * totals from both sides and announces the change.
 */
#include "tables/calc/SummaryCalculator.h"

#include "tables/TablesManager.h"
#include "tables/calc/CalcRules.h"
#include "tables/calc/RowTriggers.h"

namespace velqor2 {

using calc::read;
using calc::write;

void SummaryCalculator::onAdded(const char* id, SummariesRow* row) {
    calc::connectTriggers<&SummaryCalculator::CalculateSummariesFields>(row, this);
    m_events.added.fire(id, row);
}

void SummaryCalculator::onDeleted(const char* id, SummariesRow* row) {
    calc::disconnectTriggers(row, this);
    m_events.deleted.fire(id, row);
}

void SummaryCalculator::unwireAll() { calc::disconnectAll(m_table, this); }

void SummaryCalculator::CalculateSummariesFields(double oldGross, double newGross, bool buy,
                                                 double commission, double rollover,
                                                 SummariesRow* summary) {
    if (summary == nullptr) {
        return;
    }
    Summaries& totals = *summary->record();
    const double stored = buy ? read(totals.BuyNetPL) : read(totals.SellNetPL);
    // Only the difference counts: with 40 stored, a trade going from 10 to 12 gives 40 - 10 + 12 =
    // 42.
    const double side = stored - oldGross + newGross;
    if (buy) {
        write(totals.BuyNetPL, side, totals.Changes, SummariesColumn::BuyNetPL);
    } else {
        write(totals.SellNetPL, side, totals.Changes, SummariesColumn::SellNetPL);
    }
    const double gross = read(totals.BuyNetPL) + read(totals.SellNetPL);
    // NetPL is built anew from this call's commission and rollover, which are not accumulated
    // here, so an earlier call's values do not linger.
    write(totals.NetPL, gross - commission + rollover, totals.Changes, SummariesColumn::NetPL);
    write(totals.GrossPL, gross, totals.Changes, SummariesColumn::GrossPL);
    m_events.changed.fire(totals.OfferID.c_str(), summary);
}

}  // namespace velqor2
