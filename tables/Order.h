#pragma once

#include "tables/RecordFields.h"

// Orders (table 2): one order; key OrderID. With 37 columns its change mask has two words:
// columns 0 to 31 are bits 0 to 31 of word 0, columns 32 to 36 bits 0 to 4 of word 1.
#define VELQOR_ORDER_SERVER_COLUMNS(X) \
    X(OrderID, String)                 \
    X(RequestID, String)               \
    X(Rate, Double)                    \
    X(ExecutionRate, Double)           \
    X(RateMin, Double)                 \
    X(RateMax, Double)                 \
    X(TradeID, String)                 \
    X(AccountID, String)               \
    X(AccountName, String)             \
    X(OfferID, String)                 \
    X(NetQuantity, Boolean)            \
    X(BuySell, String)                 \
    X(Stage, String)                   \
    X(Type, String)                    \
    X(Status, String)                  \
    X(StatusTime, Date)                \
    X(Amount, Integer)                 \
    X(Lifetime, Double)                \
    X(AtMarket, Double)                \
    X(TrailStep, Integer)              \
    X(TrailRate, Double)               \
    X(TimeInForce, String)             \
    X(AccountKind, String)             \
    X(RequestTXT, String)              \
    X(ContingentOrderID, String)       \
    X(ContingencyType, Integer)        \
    X(PrimaryID, String)               \
    X(OriginAmount, Integer)           \
    X(FilledAmount, Integer)           \
    X(WorkingIndicator, Boolean)       \
    X(PegType, String)                 \
    X(PegOffset, Double)               \
    X(ExpireDate, Date)                \
    X(ValueDate, String)               \
    X(Parties, String)
#define VELQOR_ORDER_CALCULATED_COLUMNS(X) \
    X(Stop, Double)                        \
    X(Limit, Double)

VELQOR_COLUMN_NUMBERS(OrderColumn, VELQOR_ORDER_SERVER_COLUMNS, VELQOR_ORDER_CALCULATED_COLUMNS);

// Besides the calculated Stop and Limit, the order calculations rewrite TrailStep, TrailRate and
// Rate of a live record in place.
struct Order {
    VELQOR_ORDER_SERVER_COLUMNS(VELQOR_RECORD_FIELD)
    VELQOR_ORDER_CALCULATED_COLUMNS(VELQOR_RECORD_FIELD)
    // Not a column (no change flag): the market price a trailing order last followed, 0 until
    // the order calculation first sees it.
    double TrailAnchor = 0;
    VELQOR_TABLE_RECORD_MEMBERS(Order, OrderColumn, VELQOR_ORDER_SERVER_COLUMNS,
                                VELQOR_ORDER_CALCULATED_COLUMNS)
};

static_assert(decltype(Order::Changes)::kWords == 2, "the order mask spans two words");
