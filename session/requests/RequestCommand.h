#pragma once

// Server command numbers. Requests carry them (CommandRequest::getCommandID, the RID of the MOX
// messages), and the type of a reply is derived from the command of the request it answers
// (ResponseFactory::getResponseTypeOfCommand). Fixed to int: a number outside the list is a valid
// value and simply names no known command. The commands named Other are known only by the table
// whose replies they give; nothing else in the library builds them.
enum RequestCommand : int {
    CommandLogout = 2,
    CommandSystemProperties = 3,
    CommandAccounts = 5,
    CommandMessages = 7,
    CommandOffers = 9,
    CommandTrades = 10,
    CommandDeleteOrder = 19,
    CommandEditOrder = 20,
    CommandSetSubscriptionStatus = 24,
    CommandCreateOrder = 34,
    CommandTradesOther43 = 43,
    CommandTradesOfAccount = 44,
    CommandOrdersOther45 = 45,
    CommandOrders = 46,
    CommandClosedTrades = 67,
    CommandClosedTradesOther69 = 69,
    CommandClosedTradesOfAccount = 70,
    CommandLastOrderUpdate = 117,
    CommandContingencyGroup = 131,
    CommandMarginRequirements = 138,
    CommandInstruments = 139,
    CommandMarginRequirementsOther143 = 143,
    CommandMarginRequirementsOther144 = 144
};
