#pragma once

#include <cstdint>

#include "tables/RecordFields.h"

// The reference data of one tradable instrument, kept by the instruments table under its
// OfferID. It has no column schema and no change mask; InstrumentField::Name is the bit of its
// field in InvalidFields.
#define VELQOR_INSTRUMENT_FIELDS(X)  \
    X(OfferID, String)               \
    X(Symbol, String)                \
    X(ContractCurrency, String)      \
    X(Digits, Integer)               \
    X(PointSize, Double)             \
    X(SellAdj, Double)               \
    X(BuyAdj, Double)                \
    X(SubscriptionStatus, String)    \
    X(InstrumentType, Integer)       \
    X(ContractMultiplier, Integer)   \
    X(SellInterest, Double)          \
    X(BuyInterest, Double)           \
    X(PriceStream, String)           \
    X(Permissions, String)           \
    X(CondDistStopForTrade, Double)  \
    X(CondDistLimitForTrade, Double) \
    X(CondDistEntryStop, Double)     \
    X(CondDistEntryLimit, Double)    \
    X(MaxQuantity, Integer)          \
    X(MinQuantity, Integer)          \
    X(TradingStatus, String)         \
    X(BaseUnitSize, Integer)         \
    X(ExtraText, String)             \
    X(ValueDate, String)
#define VELQOR_INSTRUMENT_NO_FIELDS(X)

VELQOR_COLUMN_NUMBERS(InstrumentField, VELQOR_INSTRUMENT_FIELDS, VELQOR_INSTRUMENT_NO_FIELDS);

struct Instrument {
    VELQOR_INSTRUMENT_FIELDS(VELQOR_RECORD_FIELD)
    // Bit k is set when field k arrived as the unchanged-field marker of an update and so holds
    // no value; bits 24 to 31 stay 0.
    uint32_t InvalidFields = 0;
};

static_assert(InstrumentField::Count == 24);
