#pragma once

#include "tables/OrderRow.h"
#include "tables/calc/CalculationTables.h"
#include "tables/calc/ReceiverEvents.h"
#include "tables/calc/RowsByText.h"

namespace velqor2 {

// The calculated fields of the orders table and the links between orders and trades.
//
// Linking: the stop and limit orders of one request (same RequestID) give their rates to the
// request's entry order as its Stop and Limit (a stop also its TrailStep and TrailRate), and an
// order that closes a trade (its TradeID) gives its rate to that trade's Stop or Limit. An empty
// RequestID or TradeID links nothing. The orders are kept by RequestID and by TradeID (in the
// order they came), so that linking an order or a trade looks at the orders of its key only.
// Following the market: while a working order waits, every change of its instrument runs
// CalculateOrdersFields, which moves trailing orders with the market and, for an entry order
// whose rate the market has reached, passes the rate to its trade.
//
// Trailing rule: a working, waiting stop or limit order with TrailStep of 1 or more follows its
// side of the market (the ask for a buy order, the bid for a sell order) when the market moves
// away from the order, in whole steps of TrailStep points (the offer's PointSize each): the
// order keeps its distance to the best price the market has reached since the order was first
// calculated, and never moves back when the market turns toward it. The rate is rounded to the
// offer's Digits. That best price is kept in the record (TrailAnchor) and carried to the row
// that replaces it.
//
// Owned by the orders table's receiver; runs inside the row map's events, on the thread that
// changes the tables. Writes into other orders and into trades are made in place.
class OrdersCalculator {
public:
    OrdersCalculator(OrdersTable* table, ReceiverEvents events) noexcept
        : m_table(table), m_events(events) {}

    void onAdded(const char* id, OrderRow* row);
    // The new row takes the old row's calculated values, is linked and calculated as an added
    // row is, and takes over the old row's connections; then the rows are compared.
    void onChanged(const char* id, OrderRow* newRow, OrderRow* oldRow);
    void onDeleted(const char* id, OrderRow* row);

    // Links a new order to the orders of its request and to its trade; fires nothing.
    void InitializeOrdersAndTradesFields(OrderRow* order);
    // Trailing and the entry trigger of a working, waiting order whose offer is known; with fire,
    // an order that moved is announced by the orders changed event.
    void CalculateOrdersFields(bool fire, OrderRow* order);

    // The instrument of offerID is new: the orders on it, added while it was unknown, are
    // linked to it (the table manager then fires its change, which calculates them).
    void onInstrumentAdded(const char* offerID);

    // The orders of the table whose TradeID is tradeID, in the order they came; null when none.
    // Valid until the orders table next changes.
    const std::vector<OrderRow*>* ordersOfTrade(std::string_view tradeID) const noexcept {
        return m_byTrade.find(tradeID);
    }

    // The table is being let go: every row is unbound and unlinked, and the keys forgotten.
    void unwireAll();

private:
    void connectRow(OrderRow* row, const CalculationTables* tables);
    void disconnectRow(OrderRow* row);

    OrdersTable* const m_table;
    ReceiverEvents m_events;
    calc::RowsByText<OrderRow> m_byRequest;
    calc::RowsByText<OrderRow> m_byTrade;
};

}  // namespace velqor2
