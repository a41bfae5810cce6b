/*
 * Defines the command names, order type codes and buy code as shared text. OrderRequestFactory
 * compares some command names with its own table by exact case, so changing a spelling here alone
 * would stop its custom builder from being chosen.
 */
#include "velqor2/OrderConstants.h"

namespace ZEL2 {

namespace Commands {
const char* const CreateOrder = "CreateOrder";
const char* const EditOrder = "EditOrder";
const char* const DeleteOrder = "DeleteOrder";
const char* const CreateOTO = "CreateOTO";
const char* const JoinToNewContingencyGroup = "JoinToNewContingencyGroup";
const char* const JoinToExistingContingencyGroup = "JoinToExistingContingencyGroup";
const char* const RemoveFromContingencyGroup = "RemoveFromContingencyGroup";
const char* const SetSubscriptionStatus = "SetSubscriptionStatus";
const char* const UpdateMarginRequirements = "UpdateMarginRequirements";
const char* const GetLastOrderUpdate = "GetLastOrderUpdate";
}  // namespace Commands

namespace Order {
const char* const TrueMarketOpen = "OM";
const char* const MarketOpenRange = "OR";
const char* const TrueMarketClose = "CM";
const char* const MarketCloseRange = "CR";
const char* const StopEntry = "SE";
const char* const LimitEntry = "LE";
const char* const Stop = "S";
const char* const Limit = "L";
}  // namespace Order

// Matched with case when the factory sets the side: a buy stop gives "1", a buy limit "-1".
const char* const Buy = "B";

}  // namespace ZEL2
