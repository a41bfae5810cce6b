#pragma once

#include "velqor2/Export.h"

// Values of the Command key of parameter maps (IZelValueMap, ZelRequestParamsEnum): the order
// commands and the order types that createOrderRequest accepts. Each text is spelled as the
// constant's name, except the order types, which are their short codes.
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

// The BuySell value of a buy.
extern VELQOR2_API const char* const Buy;  // "B"

}  // namespace ZEL2
