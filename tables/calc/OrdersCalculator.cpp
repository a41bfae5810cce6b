/*
 * Keeps the derived fields of orders: the Stop, Limit and trailing values that linked orders and
 * trades take from one another, and the rate of a trailing order as the market moves. The row
 * events first bring the request and trade indexes up to date, then exchange the linked rates,
 * then apply the current price, and wire the row's triggers last. Later recalculations enter
 * through those triggers, straight into CalculateOrdersFields. Each step opens its own
 * ActiveTables, which finds the context of the enclosing one.
 */
#include "tables/calc/OrdersCalculator.h"

#include <cmath>

#include "tables/TablesManager.h"
#include "tables/calc/CalcRules.h"
#include "tables/calc/RowTriggers.h"
#include "tables/calc/TableAccess.h"
#include "tables/calc/TickTotals.h"

namespace velqor2 {

using calc::isEntryType;
using calc::isLimitType;
using calc::isStopType;
using calc::isWaiting;
using calc::read;
using calc::write;

namespace {

bool isWorking(const Order& order) noexcept { return read(order.WorkingIndicator); }

// The trade's Stop (stop order) or Limit (limit order) := rate; nothing for an order without a
// TradeID.
void linkTrade(const CalculationContext& context, const Order& order, double rate) {
    if (order.TradeID.empty()) {
        return;
    }
    TradeRow* trade = calc::lendFrom(context.span, context.tables.trades, order.TradeID.c_str());
    if (trade == nullptr) {
        return;
    }
    // Written straight into the row the trades table holds; no trade event is fired from here.
    Trade& record = *trade->record();
    if (isStopType(order.Type)) {
        write(record.Stop, rate, record.Changes, TradeColumn::Stop);
    } else if (isLimitType(order.Type)) {
        write(record.Limit, rate, record.Changes, TradeColumn::Limit);
    }
}

// target's Stop, TrailStep and TrailRate (from a stop order) or its Limit (from a limit order)
// := those of source.
void linkEntry(Order& target, const Order& source) {
    if (isStopType(source.Type)) {
        // The source's Rate becomes the target's Stop; the source's own Stop field plays no part.
        write(target.Stop, read(source.Rate), target.Changes, OrderColumn::Stop);
        write(target.TrailStep, read(source.TrailStep), target.Changes, OrderColumn::TrailStep);
        write(target.TrailRate, read(source.TrailRate), target.Changes, OrderColumn::TrailRate);
    } else if (isLimitType(source.Type)) {
        write(target.Limit, read(source.Rate), target.Changes, OrderColumn::Limit);
    }
}

// Halves round away from zero: 1.23456 with 4 digits gives 1.2346. A digit count outside 0 to 15
// leaves the value as it is.
double roundToDigits(double value, int digits) noexcept {
    if (digits < 0 || digits > 15) {
        return value;
    }
    const double scale = std::pow(10.0, digits);
    return std::round(value * scale) / scale;
}

// The trailing rule (see OrdersCalculator): the rate order moves to with market, or false when it
// does not move. Remembers the market's best price in TrailAnchor.
bool trailedRate(Order& order, int direction, double market, double pointSize, int digits,
                 double& moved) {
    const double step = read(order.TrailStep) * pointSize;
    const double rate = read(order.Rate);
    // The negated comparisons also turn away NaN, which a plain "step <= 0" would let through.
    if (direction == 0 || !(step > 0) || !std::isfinite(step) || !std::isfinite(market) ||
        !(market > 0) || !std::isfinite(rate)) {
        return false;
    }
    const double anchor = read(order.TrailAnchor);
    // Without a usable anchor this call only records the market as the starting point; the order
    // can move from the next call on.
    if (!(anchor > 0) || !std::isfinite(anchor)) {
        storeRelaxed(order.TrailAnchor, market);
        return false;
    }
    // How far the market went away from the order: up for an order below it, down for one
    // above it. A small tolerance keeps a move of exactly one step from falling short.
    const double away = (market - anchor) * -direction;
    // Only whole steps count. With direction -1, anchor 1.1000, market 1.1025 and a step of
    // 0.0010, away is 0.0025 and steps is 2: the anchor goes to 1.1020 and a rate of 1.0950 to
    // 1.0970. A market coming back towards the order gives a negative count, so the order never
    // follows it back.
    const double steps = std::floor(away / step + 1e-9);
    if (steps < 1) {
        return false;
    }
    const double shift = -direction * steps * step;
    // The anchor moves by the same whole steps rather than to the market, so the rest (0.0005
    // above) counts towards the next step.
    storeRelaxed(order.TrailAnchor, roundToDigits(anchor + shift, digits));
    moved = roundToDigits(rate + shift, digits);
    return moved != rate;
}

}  // namespace

void OrdersCalculator::onAdded(const char* id, OrderRow* row) {
    ActiveTables tables(m_table);
    if (tables) {
        const Order& order = *row->record();
        // Indexed before the fields are initialized, which looks up the orders of the same request
        // there.
        m_byRequest.add(order.RequestID, row);
        m_byTrade.add(order.TradeID, row);
        InitializeOrdersAndTradesFields(row);
        // Passing false keeps a trailing move from firing a changed event of its own: the added
        // event below carries the final row.
        CalculateOrdersFields(false, row);
        connectRow(row, tables.operator->());
    }
    m_events.added.fire(id, row);
}

void OrdersCalculator::onChanged(const char* id, OrderRow* newRow, OrderRow* oldRow) {
    ActiveTables tables(m_table);
    // Done even when the table is detached, so that no trigger still leads to the replaced row.
    disconnectRow(oldRow);
    if (tables) {
        Order& fresh = *newRow->record();
        const Order& before = *oldRow->record();
        // The table holds the new row, not the old one.
        m_byRequest.replace(before.RequestID, oldRow, fresh.RequestID, newRow);
        m_byTrade.replace(before.TradeID, oldRow, fresh.TradeID, newRow);
        // Stop and Limit are derived from linked orders, so the new row starts from the old values
        // and the links then overwrite what they know. Without the old TrailAnchor, trailing would
        // start over from the current market and lose the part of a step already covered.
        storeRelaxed(fresh.Stop, read(before.Stop));
        storeRelaxed(fresh.Limit, read(before.Limit));
        storeRelaxed(fresh.TrailAnchor, read(before.TrailAnchor));
        InitializeOrdersAndTradesFields(newRow);
        CalculateOrdersFields(false, newRow);
    }
    // Compared after the calculation, so that a change in a derived field alone also counts as a
    // difference.
    const bool differs = newRow->compareRows(oldRow);
    if (tables) {
        connectRow(newRow, tables.operator->());
    }
    if (differs) {
        m_events.changed.fire(id, newRow);
    }
}

void OrdersCalculator::onDeleted(const char* id, OrderRow* row) {
    ActiveTables tables(m_table);
    if (tables) {
        const Order& order = *row->record();
        // Looked up by the record's current RequestID and TradeID, which must be the ones the row
        // was indexed under.
        m_byRequest.remove(order.RequestID, row);
        m_byTrade.remove(order.TradeID, row);
    }
    disconnectRow(row);
    m_events.deleted.fire(id, row);
}

// Links work in both directions because either order may come first: a stop or limit that is not
// working pushes its rate to the entry orders of its request, and an entry order pulls from those
// already there. When several stops share a request, the last one visited wins.
void OrdersCalculator::InitializeOrdersAndTradesFields(OrderRow* order) {
    ActiveTables tables(m_table);
    if (!tables || order == nullptr) {
        return;
    }
    Order& record = *order->record();
    // The orders of the same request, this one included (its working test keeps it out).
    const std::vector<OrderRow*>* request = m_byRequest.find(record.RequestID);
    if (!isWorking(record)) {
        // A stop or limit waiting for its entry order: give its rate to that entry order.
        if (request != nullptr) {
            for (OrderRow* other : *request) {
                Order& entry = *other->record();
                if (isWorking(entry) && isEntryType(entry.Type) && isWaiting(entry.Status)) {
                    linkEntry(entry, record);
                }
            }
        }
        return;
    }
    if (isEntryType(record.Type) && isWaiting(record.Status) && request != nullptr) {
        for (const OrderRow* other : *request) {
            const Order& linked = *other->record();
            if (!isWorking(linked)) {
                linkEntry(record, linked);
            }
        }
    }
    // Reached by working orders only; a waiting stop or limit returned above without touching any
    // trade.
    linkTrade(tables.context(), record, read(record.Rate));
}

// fire says whether a trailing move announces itself with a changed event; the row handlers pass
// false and fire their own afterwards. An order that is not working or not waiting is left as it
// is.
void OrdersCalculator::CalculateOrdersFields(bool fire, OrderRow* order) {
    ActiveTables tables(m_table);
    if (!tables || order == nullptr) {
        return;
    }
    Order& record = *order->record();
    if (!isWorking(record) || !isWaiting(record.Status)) {
        return;
    }
    // The offer row is lent for the recalculation, handlers included.
    const CalculationContext& context = tables.context();
    // During a tick the changed offer row is at hand and needs no lookup; an order of another
    // offer falls back to the table.
    const OfferRow* offer =
        context.tickOffer != nullptr && context.tickOffer->record()->OfferID == record.OfferID
            ? context.tickOffer
            : calc::lendFrom(context.span, tables->offers, record.OfferID.c_str(), context.offerHint);
    if (offer == nullptr) {
        return;
    }
    const Offer& prices = *offer->record();
    const double bid = read(prices.Bid);
    const double ask = read(prices.Ask);
    const bool buy = calc::isBuy(record.BuySell);
    // A buy is measured against the ask, a sell against the bid.
    const double market = buy ? ask : bid;
    const int direction = calc::orderDirection(record.Type, buy);

    if (read(record.TrailStep) >= 1 && (isStopType(record.Type) || isLimitType(record.Type))) {
        double moved = 0;
        if (trailedRate(record, direction, market, read(prices.PointSize), read(prices.Digits),
                        moved)) {
            write(record.Rate, moved, record.Changes, OrderColumn::Rate);
            // The rate of such an order is mirrored in its trade's Stop or Limit, which has to
            // follow the move.
            if (!isEntryType(record.Type)) {
                linkTrade(context, record, moved);
            }
            if (fire) {
                m_events.changed.fireAfter(
                    [&context] {
                        // Within a tick, the trades' account and summary changes are gathered in
                        // context.tick and settled here; outside one there is nothing to settle.
                        if (context.tick != nullptr) {
                            context.tick->settle();
                        }
                    },
                    record.OrderID.c_str(), order);
            }
        }
    }

    if (isEntryType(record.Type)) {
        // Read again because trailing may just have moved it.
        const double rate = read(record.Rate);
        // With a rate of 1.1000, direction -1 is reached at 1.0998 and direction 1 at 1.1002;
        // equality counts for both, and direction 0 is never reached.
        const bool reached = (direction == -1 && market <= rate) || (direction == 1 && market >= rate);
        if (reached && read(record.ContingencyType) == 0) {
            linkTrade(context, record, rate);
        }
    }
}

// Links the orders already in the table to the instrument of offerID; orders of other offers are
// untouched.
void OrdersCalculator::onInstrumentAdded(const char* offerID) {
    ActiveTables tables(m_table);
    if (!tables || offerID == nullptr) {
        return;
    }
    // Orders are few: the table is walked.
    calc::forEachIn(m_table, [&](OrderRow* row) {
        if (row->record()->OfferID == offerID) {
            calc::linkInstrument(row, tables->instruments.get());
        }
    });
}

// The indexes hold plain row pointers, so they are emptied along with the triggers.
void OrdersCalculator::unwireAll() {
    calc::disconnectAll(m_table, this);
    m_byRequest.clear();
    m_byTrade.clear();
}

// The calculator itself identifies its triggers: disconnectRow passes the same pointer to take
// them off again.
void OrdersCalculator::connectRow(OrderRow* row, const CalculationTables* tables) {
    calc::connectTriggers<&OrdersCalculator::CalculateOrdersFields>(row, this,
                                                                    tables->instruments.get());
}

void OrdersCalculator::disconnectRow(OrderRow* row) { calc::disconnectTriggers(row, this); }

}  // namespace velqor2
