#pragma once

#include "session/base/RefPtr.h"
#include "tables/InstrumentsTable.h"
#include "tables/OfferRow.h"

// Builds offer rows from parsed Offer records: completes each offer from its instrument, adds the
// instrument's price adjustments to the raw prices and sets the row's validity flags of the
// columns copied from the instrument. One per parse (on the stack or with its parser); holds the
// instruments table with a reference.
//
// Threads: a factory is used by one thread at a time; the instruments table it reads is shared.
class OfferRowFactory {
public:
    // Keeps instruments with a reference added (null gives a factory that finds no instrument).
    explicit OfferRowFactory(InstrumentsTable* instruments);
    virtual ~OfferRowFactory();
    OfferRowFactory(const OfferRowFactory&) = delete;
    OfferRowFactory& operator=(const OfferRowFactory&) = delete;

    // A new row (count 1, owning offer, with the given plain flag) over offer completed from the
    // instrument of its OfferID; null when offer is null or its instrument unknown, and then the
    // caller keeps (and frees) the offer.
    OfferRow* create(Offer* offer, bool plain);
    // The same with the instrument given (for example an instrument update's own record); null
    // for a null offer or instrument.
    OfferRow* create(Offer* offer, bool plain, const Instrument* instrument);

    // Copies the instrument's Symbol (as Instrument) and its fields of the same names into
    // offer; Bid := RawBid + SellAdj when RawBid is above 1e-11 and Ask := RawAsk + BuyAdj when
    // RawAsk is, so a missing or zero price is never adjusted.
    static void initOfferFromInstrument(Offer* offer, const Instrument* instrument);
    // Clears the validity flag of each column copied from an instrument field the instrument
    // marks invalid (InvalidFields); the other flags stay as they are.
    static void setValid(OfferRow* row, const Instrument* instrument);

    // Whether the instrument of offerID exists and its PriceStream equals priceStream exactly.
    bool isPriceStreamValid(const char* offerID, const char* priceStream);

private:
    const RefPtr<InstrumentsTable> m_instruments;
};
