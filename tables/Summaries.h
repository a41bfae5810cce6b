#pragma once

#include "tables/RecordFields.h"

// Summary (table 6): the totals of the open trades of one offer; key OfferID. Every column is
// calculated, so the table has no plain schema.
#define VELQOR_SUMMARIES_SERVER_COLUMNS(X)
#define VELQOR_SUMMARIES_CALCULATED_COLUMNS(X) \
    X(OfferID, String)                         \
    X(DefaultSortOrder, Integer)               \
    X(Instrument, String)                      \
    X(SellNetPL, Double)                       \
    X(SellAmountK, Double)                     \
    X(SellAvgOpen, Double)                     \
    X(BuyClose, Double)                        \
    X(SellClose, Double)                       \
    X(BuyAvgOpen, Double)                      \
    X(BuyAmountK, Double)                      \
    X(BuyNetPL, Double)                        \
    X(AmountK, Double)                         \
    X(GrossPL, Double)                         \
    X(NetPL, Double)

VELQOR_COLUMN_NUMBERS(SummariesColumn, VELQOR_SUMMARIES_SERVER_COLUMNS,
                      VELQOR_SUMMARIES_CALCULATED_COLUMNS);

// Its change mask is one 32-bit word (bits 0 to 13 used), like that of every other table of at
// most 32 columns.
struct Summaries {
    VELQOR_SUMMARIES_CALCULATED_COLUMNS(VELQOR_RECORD_FIELD)
    VELQOR_TABLE_RECORD_MEMBERS(Summaries, SummariesColumn, VELQOR_SUMMARIES_SERVER_COLUMNS,
                                VELQOR_SUMMARIES_CALCULATED_COLUMNS)
};
