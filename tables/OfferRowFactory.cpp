/*
 * Turns a parsed offer and its instrument into an offer row. One create looks the instrument up by
 * OfferID and passes it to the other, which fills the offer, wraps it in a new row whose flags all
 * start valid, then clears the flags of the fields the instrument marks invalid. A null offer or
 * an unknown instrument ends this before the offer is touched, so the caller still owns it.
 */
#include "tables/OfferRowFactory.h"

#include <cstring>
#include <memory>

namespace {

// A price at or below this is taken as missing and is not adjusted.
constexpr double kNoPrice = 1e-11;

// Offer columns copied from instrument fields, with the field whose InvalidFields bit decides
// the column's validity.
struct CopiedColumn {
    int column;
    int field;
};
// Lists the same fields initOfferFromInstrument copies. A field added there needs an entry here,
// or its column stays valid even when the instrument marks it invalid.
constexpr CopiedColumn kCopiedColumns[] = {
    {OfferColumn::Instrument, InstrumentField::Symbol},
    {OfferColumn::SellInterest, InstrumentField::SellInterest},
    {OfferColumn::BuyInterest, InstrumentField::BuyInterest},
    {OfferColumn::ContractCurrency, InstrumentField::ContractCurrency},
    {OfferColumn::Digits, InstrumentField::Digits},
    {OfferColumn::PointSize, InstrumentField::PointSize},
    {OfferColumn::SubscriptionStatus, InstrumentField::SubscriptionStatus},
    {OfferColumn::InstrumentType, InstrumentField::InstrumentType},
    {OfferColumn::ContractMultiplier, InstrumentField::ContractMultiplier},
    {OfferColumn::TradingStatus, InstrumentField::TradingStatus},
    {OfferColumn::ValueDate, InstrumentField::ValueDate},
};

}  // namespace

OfferRowFactory::OfferRowFactory(InstrumentsTable* instruments)
    : m_instruments(RefPtr<InstrumentsTable>::share(instruments)) {}

OfferRowFactory::~OfferRowFactory() = default;

OfferRow* OfferRowFactory::create(Offer* offer, bool plain) {
    if (offer == nullptr || !m_instruments) {
        return nullptr;
    }
    // The local keeps the lookup's result until the row is built, because only a bare pointer is
    // passed on.
    const InstrumentsTable::InstrumentPtr instrument = m_instruments->find(offer->OfferID.c_str());
    return create(offer, plain, instrument.get());
}

OfferRow* OfferRowFactory::create(Offer* offer, bool plain, const Instrument* instrument) {
    if (offer == nullptr || instrument == nullptr) {
        return nullptr;
    }
    initOfferFromInstrument(offer, instrument);
    auto* row = new OfferRow(offer, plain);
    setValid(row, instrument);
    return row;
}

void OfferRowFactory::initOfferFromInstrument(Offer* offer, const Instrument* instrument) {
    offer->Instrument = instrument->Symbol;
    offer->ContractCurrency = instrument->ContractCurrency;
    offer->Digits = instrument->Digits;
    offer->PointSize = instrument->PointSize;
    offer->SellInterest = instrument->SellInterest;
    offer->BuyInterest = instrument->BuyInterest;
    offer->SubscriptionStatus = instrument->SubscriptionStatus;
    offer->InstrumentType = instrument->InstrumentType;
    offer->ContractMultiplier = instrument->ContractMultiplier;
    offer->TradingStatus = instrument->TradingStatus;
    offer->ValueDate = instrument->ValueDate;
    // Starts from the raw price, so a second run on the same offer does not add the adjustment
    // twice: RawBid 1.5 with SellAdj 0.25 gives 1.75 each time. With RawBid 0, Bid keeps the value
    // it had.
    if (offer->RawBid > kNoPrice) {
        offer->Bid = offer->RawBid + instrument->SellAdj;
    }
    if (offer->RawAsk > kNoPrice) {
        offer->Ask = offer->RawAsk + instrument->BuyAdj;
    }
}

void OfferRowFactory::setValid(OfferRow* row, const Instrument* instrument) {
    for (const CopiedColumn& copied : kCopiedColumns) {
        if ((instrument->InvalidFields >> copied.field) & 1u) {
            row->setValid(copied.column, false);
        }
    }
}

bool OfferRowFactory::isPriceStreamValid(const char* offerID, const char* priceStream) {
    if (!m_instruments || priceStream == nullptr) {
        return false;
    }
    const InstrumentsTable::InstrumentPtr instrument = m_instruments->find(offerID);
    return instrument && instrument->PriceStream == priceStream;
}
