#pragma once

#include "velqor2/Export.h"

// The texts of parameter maps (IZelValueMap, ZelRequestParamsEnum) for
// IZelRequestFactory::createOrderRequest: the commands (values of the key Command) and the
// order types (values of the key OrderType, with the command "CreateOrder"). Each command is
// spelled as its constant's name; the order types are their short codes.
//
// Commands and order types are matched without regard to case ("createorder" serves as
// "CreateOrder"); every other value is passed on as given, so BuySell is "B" (ZEL2::Buy) or
// "S", in upper case. Amounts are units, not lots (setInt(Amount, 10000) buys 10,000 EUR of
// EUR/USD): a multiple of IZelTradingSettingsProvider::getBaseUnitSize from getMinQuantity to
// getMaxQuantity. Rates are prices; TrailStep and the peg offsets are points. A map that lacks
// a key the command needs gets null and the reason in getLastError, such as "The required
// parameter 'OfferID' must be specified"; what the server refuses reaches onRequestFailed.
//
// The keys each command needs (optional keys in brackets):
//
//   "CreateOrder" with OrderType
//     "OM" open at market          OfferID AccountID BuySell Amount
//     "O"  open at a rate          OfferID AccountID BuySell Amount Rate
//     "OR" open within a range     OfferID AccountID BuySell Amount RateMin RateMax
//     "CM" close at market         OfferID AccountID TradeID BuySell Amount
//     "C"  close at a rate         OfferID AccountID TradeID BuySell Amount Rate
//     "CR" close within a range    OfferID AccountID TradeID BuySell Amount RateMin RateMax
//                                  (for the three closes NetQuantity "Y" may stand in for
//                                  TradeID and Amount)
//     "SE" stop entry              OfferID AccountID BuySell Amount Rate [TrailStep]
//     "LE" limit entry             OfferID AccountID BuySell Amount Rate
//                                  (for both entries NetQuantity may stand in for Amount)
//     "S"  stop on a trade         OfferID AccountID TradeID BuySell Amount, and Rate or both
//                                  PegType and PegOffset [TrailStep]
//     "L"  limit on a trade        as "S", without TrailStep
//     every type                   [TimeInForce CustomID ClientRate]; CustomID is a text of
//                                  the application's own that the order and the trade carry
//                                  (getRequestTXT, getOpenOrderRequestTXT)
//     every type but "S" and "L"   [the stop and limit of the position: RateStop, or both
//                                  PegTypeStop and PegOffsetStop, with TrailStepStop; RateLimit,
//                                  or both PegTypeLimit and PegOffsetLimit]
//     PegType values               "O" (pegged to the open price) or "M" (to the market)
//   "EditOrder"                    OrderID AccountID [Amount; Rate, or both PegType and
//                                  PegOffset; TrailStep TimeInForce CustomID ClientRate]
//   "DeleteOrder"                  OrderID
//   "SetSubscriptionStatus"        OfferID SubscriptionStatus
//   "GetLastOrderUpdate"           AccountName LookupName LookupValue
//   "UpdateMarginRequirements"     none
//   "CreateOTO", "CreateOCO"       none of their own: one child map (appendChild) per order,
//                                  each a whole CreateOrder map; for CreateOTO the first child
//                                  is the order the others wait for
//   "JoinToNewContingencyGroup"    ContingencyGroupType, and one child map per order with
//                                  OrderID and AccountID
//   "JoinToExistingContingencyGroup"  as above, and ContingencyID
//   "RemoveFromContingencyGroup"   OrderID AccountID
namespace ZEL2 {

namespace Commands {
extern VELQOR2_API const char* const CreateOrder;                     // "CreateOrder"
extern VELQOR2_API const char* const EditOrder;                       // "EditOrder"
extern VELQOR2_API const char* const DeleteOrder;                     // "DeleteOrder"
extern VELQOR2_API const char* const CreateOTO;                       // "CreateOTO"
extern VELQOR2_API const char* const JoinToNewContingencyGroup;       // "JoinToNewContingencyGroup"
extern VELQOR2_API const char* const JoinToExistingContingencyGroup;  // "JoinToExistingContingencyGroup"
extern VELQOR2_API const char* const RemoveFromContingencyGroup;      // "RemoveFromContingencyGroup"
extern VELQOR2_API const char* const SetSubscriptionStatus;           // "SetSubscriptionStatus"
extern VELQOR2_API const char* const UpdateMarginRequirements;        // "UpdateMarginRequirements"
extern VELQOR2_API const char* const GetLastOrderUpdate;              // "GetLastOrderUpdate"
}  // namespace Commands

namespace Order {
extern VELQOR2_API const char* const TrueMarketOpen;    // "OM": open at market
extern VELQOR2_API const char* const MarketOpenRange;   // "OR": open within a rate range
extern VELQOR2_API const char* const TrueMarketClose;   // "CM": close at market
extern VELQOR2_API const char* const MarketCloseRange;  // "CR": close within a rate range
extern VELQOR2_API const char* const StopEntry;         // "SE": stop entry order
extern VELQOR2_API const char* const LimitEntry;        // "LE": limit entry order
extern VELQOR2_API const char* const Stop;              // "S": stop order on a trade
extern VELQOR2_API const char* const Limit;             // "L": limit order on a trade
}  // namespace Order

// The BuySell value of a buy; a sell is "S", which has no constant.
extern VELQOR2_API const char* const Buy;  // "B"

}  // namespace ZEL2
