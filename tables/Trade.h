#pragma once

#include "tables/RecordFields.h"

// Open trades (table 3): one open position; key TradeID.
#define VELQOR_TRADE_SERVER_COLUMNS(X) \
    X(TradeID, String)                 \
    X(AccountID, String)               \
    X(AccountName, String)             \
    X(AccountKind, String)             \
    X(OfferID, String)                 \
    X(Amount, Integer)                 \
    X(BuySell, String)                 \
    X(OpenRate, Double)                \
    X(OpenTime, Date)                  \
    X(OpenQuoteID, String)             \
    X(OpenOrderID, String)             \
    X(OpenOrderReqID, String)          \
    X(OpenOrderRequestTXT, String)     \
    X(Commission, Double)              \
    X(RolloverInterest, Double)        \
    X(TradeIDOrigin, String)           \
    X(UsedMargin, Integer)             \
    X(ValueDate, String)               \
    X(Parties, String)
#define VELQOR_TRADE_CALCULATED_COLUMNS(X) \
    X(PL, Double)                          \
    X(GrossPL, Double)                     \
    X(Close, Double)                       \
    X(Stop, Double)                        \
    X(Limit, Double)

VELQOR_COLUMN_NUMBERS(TradeColumn, VELQOR_TRADE_SERVER_COLUMNS, VELQOR_TRADE_CALCULATED_COLUMNS);

struct Trade {
    VELQOR_TRADE_SERVER_COLUMNS(VELQOR_RECORD_FIELD)
    VELQOR_TRADE_CALCULATED_COLUMNS(VELQOR_RECORD_FIELD)
    // Not a column (no change flag): whether GrossPL holds a worked-out value, so that a profit of
    // exactly 0 is told from one not worked out yet.
    bool GrossPLComputed = false;
    VELQOR_TABLE_RECORD_MEMBERS(Trade, TradeColumn, VELQOR_TRADE_SERVER_COLUMNS,
                                VELQOR_TRADE_CALCULATED_COLUMNS)
};
