/*
 * Describes a closed trade once, as a list of name and type pairs, and expands that list into the
 * column numbers, the record's fields and its table members. ClosedTradeRow expands the same list
 * for its column members, so a column added to or dropped from the list changes all of them
 * together.
 */
#pragma once

#include "tables/RecordFields.h"

// Closed trades (table 4): one closed position; key TradeID. Every column comes from the server.
#define VELQOR_CLOSEDTRADE_SERVER_COLUMNS(X) \
    X(TradeID, String)                       \
    X(AccountID, String)                     \
    X(AccountName, String)                   \
    X(AccountKind, String)                   \
    X(OfferID, String)                       \
    X(Amount, Integer)                       \
    X(BuySell, String)                       \
    X(GrossPL, Double)                       \
    X(Commission, Double)                    \
    X(RolloverInterest, Double)              \
    X(OpenRate, Double)                      \
    X(OpenQuoteID, String)                   \
    X(OpenTime, Date)                        \
    X(OpenOrderID, String)                   \
    X(OpenOrderReqID, String)                \
    X(OpenOrderRequestTXT, String)           \
    X(OpenOrderParties, String)              \
    X(CloseRate, Double)                     \
    X(CloseQuoteID, String)                  \
    X(CloseTime, Date)                       \
    X(CloseOrderID, String)                  \
    X(CloseOrderReqID, String)               \
    X(CloseOrderRequestTXT, String)          \
    X(CloseOrderParties, String)             \
    X(TradeIDOrigin, String)                 \
    X(TradeIDRemain, String)                 \
    X(ValueDate, String)
// Empty because no column is computed locally; it must stay defined, since the macros below take a
// calculated list too.
#define VELQOR_CLOSEDTRADE_CALCULATED_COLUMNS(X)

// Numbers follow list order from 0, so TradeID is 0 and ValueDate, the last of 27, is 26;
// inserting a column renumbers those after it.
VELQOR_COLUMN_NUMBERS(ClosedTradeColumn, VELQOR_CLOSEDTRADE_SERVER_COLUMNS,
                      VELQOR_CLOSEDTRADE_CALCULATED_COLUMNS);

struct ClosedTrade {
    VELQOR_CLOSEDTRADE_SERVER_COLUMNS(VELQOR_RECORD_FIELD)
    VELQOR_TABLE_RECORD_MEMBERS(ClosedTrade, ClosedTradeColumn, VELQOR_CLOSEDTRADE_SERVER_COLUMNS,
                                VELQOR_CLOSEDTRADE_CALCULATED_COLUMNS)
};
