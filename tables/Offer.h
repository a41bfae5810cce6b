#pragma once

#include "tables/RecordFields.h"

// Offers (table 0): the live prices of one instrument; key OfferID.
#define VELQOR_OFFER_SERVER_COLUMNS(X) \
    X(OfferID, String)                 \
    X(Instrument, String)              \
    X(QuoteID, String)                 \
    X(Bid, Double)                     \
    X(Ask, Double)                     \
    X(Low, Double)                     \
    X(High, Double)                    \
    X(Volume, Integer)                 \
    X(Time, Date)                      \
    X(BidTradable, String)             \
    X(AskTradable, String)             \
    X(SellInterest, Double)            \
    X(BuyInterest, Double)             \
    X(ContractCurrency, String)        \
    X(Digits, Integer)                 \
    X(PointSize, Double)               \
    X(SubscriptionStatus, String)      \
    X(InstrumentType, Integer)         \
    X(ContractMultiplier, Integer)     \
    X(TradingStatus, String)           \
    X(ValueDate, String)
#define VELQOR_OFFER_CALCULATED_COLUMNS(X) X(PipCost, Double)

VELQOR_COLUMN_NUMBERS(OfferColumn, VELQOR_OFFER_SERVER_COLUMNS, VELQOR_OFFER_CALCULATED_COLUMNS);

// The record of one offer row. Bid and Ask are the adjusted prices (the raw prices plus the
// instrument's adjustments); RawBid, RawAsk and UnitsPerPipCost are not columns and have no
// change flag.
struct Offer {
    VELQOR_OFFER_SERVER_COLUMNS(VELQOR_RECORD_FIELD)
    double RawBid = 0;  // the bid as the server sent it
    double RawAsk = 0;  // the ask as the server sent it
    VELQOR_OFFER_CALCULATED_COLUMNS(VELQOR_RECORD_FIELD)
    double UnitsPerPipCost = 0;  // trade unit times contract multiplier divided by PipCost
    VELQOR_TABLE_RECORD_MEMBERS(Offer, OfferColumn, VELQOR_OFFER_SERVER_COLUMNS,
                                VELQOR_OFFER_CALCULATED_COLUMNS)
};
