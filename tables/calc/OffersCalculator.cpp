#include "tables/calc/OffersCalculator.h"

#include <cmath>
#include <string_view>

#include "tables/TablesManager.h"
#include "tables/calc/CalcRules.h"
#include "tables/calc/TableAccess.h"
#include "tables/calc/TickTotals.h"

namespace velqor2 {

using calc::read;
using calc::sameCurrency;

namespace {

// The mid price of the offer row of offerID; NaN when there is no such row or no usable price.
double midOfOffer(const CalculationContext& context, const RecordText& offerID) {
    const OfferRow* row = calc::lendFrom(context.span, context.tables.offers, offerID.c_str());
    if (row == nullptr) {
        return NAN;
    }
    return calc::usableMid(read(row->record()->Bid), read(row->record()->Ask));
}

// "AAA/BBB" from the first three characters of each; false when either is shorter.
bool pairSymbol(std::string_view first, std::string_view second, char (&symbol)[8]) {
    if (first.size() < 3 || second.size() < 3) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        symbol[i] = first[i];
        symbol[4 + i] = second[i];
    }
    symbol[3] = '/';
    symbol[7] = '\0';
    return true;
}

// The pip cost of offer in the account currency into p; false when it cannot be found, so that
// nothing is written.
bool pipCostOf(const CalculationContext& context, const Offer& offer, int instrumentType,
               double units, double& p) {
    const CalculationTables& tables = context.tables;
    p = units * read(offer.PointSize);
    const std::string_view symbol = offer.Instrument;
    const std::size_t slash = symbol.find('/');
    const std::string_view base = symbol.substr(0, slash);
    const std::string_view quote = slash == std::string_view::npos
                                       ? std::string_view(offer.ContractCurrency)
                                       : symbol.substr(slash + 1);
    const std::string_view account = tables.accountCurrency;
    if (sameCurrency(account, quote)) {
        return true;
    }
    if (instrumentType == 1 && sameCurrency(account, base)) {
        const double mid = calc::usableMid(read(offer.Bid), read(offer.Ask));
        if (std::isnan(mid)) {
            return false;
        }
        p /= mid;
        return true;
    }
    char cross[8];
    if (!pairSymbol(account, quote, cross)) {
        return false;
    }
    if (auto converting = tables.instruments->findByInstrument(cross)) {
        const double mid = midOfOffer(context, converting->OfferID);
        p = std::isnan(mid) ? 0 : p / mid;
        return true;
    }
    pairSymbol(quote, account, cross);
    if (auto converting = tables.instruments->findByInstrument(cross)) {
        const double mid = midOfOffer(context, converting->OfferID);
        p = std::isnan(mid) ? 0 : p * mid;
        return true;
    }
    return false;
}

}  // namespace

void OffersCalculator::onAdded(const char* id, OfferRow* row) {
    CalculateOffersFields(row);
    m_events.added.fire(id, row);
}

void OffersCalculator::onChanged(const char* id, OfferRow* newRow, OfferRow* oldRow) {
    Offer& fresh = *newRow->record();
    const Offer& before = *oldRow->record();
    if (read(fresh.PipCost) == 0 && read(fresh.UnitsPerPipCost) == 0) {
        storeRelaxed(fresh.PipCost, read(before.PipCost));
        storeRelaxed(fresh.UnitsPerPipCost, read(before.UnitsPerPipCost));
    }
    // The same symbol names the same instrument entry for good.
    if (fresh.Instrument == before.Instrument) {
        newRow->setSymbolEntry(oldRow->symbolEntry());
    }
    CalculateOffersFields(newRow);
    if (newRow->compareRows(oldRow)) {
        m_events.changed.fire(id, newRow);
    }
}

void OffersCalculator::onDeleted(const char* id, OfferRow* row) { m_events.deleted.fire(id, row); }

void OffersCalculator::CalculateOffersFields(OfferRow* offer) {
    ActiveTables tables(m_table);
    if (!tables || offer == nullptr || !tables->instruments) {
        return;
    }
    Offer& record = *offer->record();
    auto* entry = static_cast<InstrumentsTable::InstrumentData*>(const_cast<void*>(offer->symbolEntry()));
    if (entry == nullptr) {
        entry = tables->instruments->entryOfSymbol(record.Instrument.c_str());
        if (entry == nullptr) {
            return;
        }
        offer->setSymbolEntry(entry);
    }
    const InstrumentsTable::InstrumentData::Units instrument = entry->units();
    // The trade unit: the system's base unit size for instruments of type 1, the instrument's
    // own otherwise. The product is taken in 64 bits: large units times a multiplier do not fit
    // an int.
    const long long unit = instrument.type == 1 ? tables->baseUnit : instrument.baseUnitSize;
    const double units = static_cast<double>(unit * static_cast<long long>(read(record.ContractMultiplier)));
    double p = 0;
    if (!pipCostOf(tables.context(), record, instrument.type, units, p) || p == 0 || !std::isfinite(p)) {
        return;
    }
    calc::write(record.PipCost, p, record.Changes, OfferColumn::PipCost);
    storeRelaxed(record.UnitsPerPipCost, units / p);
    if (entry->dependents.size() != 0) {
        // The instrument's rows are recalculated, from this offer when it is the table's own row;
        // what its trades change in their accounts and summary rows is applied at the end.
        const CalculationContext& context = tables.context();
        const bool ownRow = calc::lendFrom(context.span, tables->offers, record.OfferID.c_str(),
                                           context.offerHint) == offer;
        TickTotals tick(context, ownRow ? offer : nullptr);
        entry->dependents.recalculate();
    }
    entry->changed.fire();
}

}  // namespace velqor2
