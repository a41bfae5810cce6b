/*
 * Builds offer rows for the tables-updates reader out of instrument lines. Fields collect in the
 * record held by the base parser; endUpdateLine takes that record, has the factory make a row from
 * it and appends the row. A line has to be begun first: with no record, its fields are passed over
 * and its end gives no row.
 */
#include "protocol/mox/UpdateInstrumentsParser.h"

#include <memory>

#include "tables/Offer.h"

namespace {

constexpr const char* kDefaultMarker = "!=";

// The offer columns an instrument line leaves without a value: its prices.
constexpr int kPriceColumns[] = {
    OfferColumn::QuoteID, OfferColumn::Bid,  OfferColumn::Ask,         OfferColumn::Low,
    OfferColumn::High,    OfferColumn::Volume, OfferColumn::Time,      OfferColumn::BidTradable,
    OfferColumn::AskTradable,
};

}  // namespace

UpdateInstrumentsParser::UpdateInstrumentsParser(TablesUpdatesReader* updates,
                                                 OfferRowFactory* factory, const char* marker)
    : InstrumentsParser(nullptr, nullptr, NoTables),
      m_updates(updates),
      m_factory(factory),
      m_marker(marker ? marker : kDefaultMarker) {}

UpdateInstrumentsParser::~UpdateInstrumentsParser() = default;

bool UpdateInstrumentsParser::onNextField(int line, int column, const char* text) {
    Instrument* instrument = record();
    if (line == 0 || instrument == nullptr) {
        return true;
    }
    // Stored ahead of the marker test, so the id is kept even when its text equals the marker.
    if (column == 0) {
        instrument->OfferID.assign(text);
    }
    if (m_marker == text) {
        setInvalidFieldState(column);
        return true;
    }
    return onNextFieldInner(line, column, text);
}

bool UpdateInstrumentsParser::endUpdateLine(int) {
    // The record is owned here from now on, so each early return below also destroys it.
    const std::unique_ptr<Instrument> instrument = takeRecord();
    if (!instrument || m_updates == nullptr || m_factory == nullptr ||
        !m_factory->isPriceStreamValid(instrument->OfferID.c_str(),
                                       instrument->PriceStream.c_str())) {
        return false;
    }
    // The unique_ptr keeps the offer until create succeeds; on a null result it frees the offer.
    auto offer = std::make_unique<Offer>();
    offer->OfferID = instrument->OfferID;
    OfferRow* created = m_factory->create(offer.get(), true, instrument.get());
    if (created == nullptr) {
        return false;
    }
    offer.release();  // the row's now
    const RefPtr<OfferRow> row = RefPtr<OfferRow>::adopt(created);
    for (const int column : kPriceColumns) {
        row->setValid(column, false);
    }
    // Appended last, when the price columns are already marked not valid.
    m_updates->add(row.get());  // an offer row
    return true;
}
