/*
 * Maps instrument lines onto Instrument records and files them by OfferID. The base parser fills
 * the current record from kInstrumentColumns; setInvalidFieldState can mark its fields while that
 * record is still held, and finishLine then moves it into the shared table. One column map serves
 * both storing and marking, so a field and its flag bit stay in agreement.
 */
#include "protocol/mox/InstrumentsParser.h"

using namespace velqor2::mox;

namespace {

// Field c of a line -> instrument field, with that field's bit in InvalidFields.
constexpr auto kInstrumentColumns = makeColumnMap<Instrument, 41>({
    asText<&Instrument::OfferID>(0, InstrumentField::OfferID),
    asDouble<&Instrument::BuyInterest>(4, InstrumentField::BuyInterest),
    asDouble<&Instrument::SellInterest>(5, InstrumentField::SellInterest),
    asText<&Instrument::Symbol>(9, InstrumentField::Symbol),
    asText<&Instrument::ContractCurrency>(10, InstrumentField::ContractCurrency),
    asInteger<&Instrument::Digits>(12, InstrumentField::Digits),
    asDouble<&Instrument::PointSize>(13, InstrumentField::PointSize),
    asDouble<&Instrument::SellAdj>(15, InstrumentField::SellAdj),
    asDouble<&Instrument::BuyAdj>(16, InstrumentField::BuyAdj),
    asText<&Instrument::SubscriptionStatus>(18, InstrumentField::SubscriptionStatus),
    asInteger<&Instrument::InstrumentType>(21, InstrumentField::InstrumentType),
    asText<&Instrument::PriceStream>(23, InstrumentField::PriceStream),
    asInteger<&Instrument::ContractMultiplier>(25, InstrumentField::ContractMultiplier),
    asText<&Instrument::Permissions>(26, InstrumentField::Permissions),
    asDouble<&Instrument::CondDistStopForTrade>(27, InstrumentField::CondDistStopForTrade),
    asDouble<&Instrument::CondDistLimitForTrade>(28, InstrumentField::CondDistLimitForTrade),
    asDouble<&Instrument::CondDistEntryStop>(29, InstrumentField::CondDistEntryStop),
    asDouble<&Instrument::CondDistEntryLimit>(30, InstrumentField::CondDistEntryLimit),
    asInteger<&Instrument::MaxQuantity>(31, InstrumentField::MaxQuantity),
    asInteger<&Instrument::MinQuantity>(32, InstrumentField::MinQuantity),
    asText<&Instrument::TradingStatus>(33, InstrumentField::TradingStatus),
    asInteger<&Instrument::BaseUnitSize>(36, InstrumentField::BaseUnitSize),
    asText<&Instrument::ExtraText>(38, InstrumentField::ExtraText),
    asText<&Instrument::ValueDate>(40, InstrumentField::ValueDate),
});

}  // namespace

// Only the instruments table is kept alive by this object; m_offers is a plain pointer, so whoever
// uses offers() must know that the table still exists.
InstrumentsParser::InstrumentsParser(InstrumentsTable* instruments, OffersTable* offers,
                                     ZelTableManagerMode mode)
    : TRecordLineParser(kInstrumentColumns, true),
      m_instruments(RefPtr<InstrumentsTable>::share(instruments)),
      m_offers(offers),
      m_mode(mode) {}

InstrumentsParser::~InstrumentsParser() = default;

ColumnMapView<Instrument> InstrumentsParser::columns() noexcept { return kInstrumentColumns; }

void InstrumentsParser::setInvalidFieldState(int column) noexcept {
    Instrument* instrument = record();
    // column is the field's number on the line, not its place among the mapped entries: 9 means
    // Symbol, though Symbol is the fourth entry. The upper bound keeps a longer line from indexing
    // past the map.
    if (instrument == nullptr || column < 0 ||
        static_cast<std::size_t>(column) >= kInstrumentColumns.size()) {
        return;
    }
    const int field = kInstrumentColumns[static_cast<std::size_t>(column)].field;
    // A negative field means no flag. The value is a bit number and must stay below the width of
    // unsigned int; OR keeps marks set earlier on the line.
    if (field >= 0) {
        instrument->InvalidFields |= 1u << field;
    }
}

// With a table, record must not be null; without one it is never dereferenced.
void InstrumentsParser::finishLine(int, std::unique_ptr<Instrument> record) {
    // An instrument without an offer id has nothing to be filed under (as in the update path).
    if (m_instruments && !record->OfferID.empty()) {
        m_instruments->add(std::move(record));
    }
}
