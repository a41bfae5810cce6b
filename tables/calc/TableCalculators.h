#pragma once

// The calculator of each live table: the object its receiver hands every row event to, which
// works out what depends on the change and then passes the event on to the listeners.

#include "tables/ClosedTradeRow.h"
#include "tables/MessageRow.h"
#include "tables/calc/AccountsCalculator.h"
#include "tables/calc/CompareOnlyCalculator.h"
#include "tables/calc/OffersCalculator.h"
#include "tables/calc/OrdersCalculator.h"
#include "tables/calc/SummaryCalculator.h"
#include "tables/calc/TradesCalculator.h"

namespace velqor2 {

template <ZelTable N>
struct CalculatorOf;
template <> struct CalculatorOf<Offers> { using type = OffersCalculator; };
template <> struct CalculatorOf<Accounts> { using type = AccountsCalculator; };
template <> struct CalculatorOf<Orders> { using type = OrdersCalculator; };
template <> struct CalculatorOf<Trades> { using type = TradesCalculator; };
template <> struct CalculatorOf<ClosedTrades> { using type = CompareOnlyCalculator<ClosedTradeRow>; };
template <> struct CalculatorOf<Messages> { using type = CompareOnlyCalculator<MessageRow>; };
template <> struct CalculatorOf<Summary> { using type = SummaryCalculator; };

}  // namespace velqor2
