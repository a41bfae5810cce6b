#pragma once

#include "vexo/TStrVector.h"

// The wire texts of the numbered values that the market-data and trading-session messages carry
// as texts (subscription request types, reject reasons): a list indexed by the value's number.
namespace enumtexts {

using TextList = vexo::TStrVector<char, true>;

// Appends the texts of ESubscriptionRequestType 0 to 2 (snapshot, subscribe, unsubscribe).
void addSubscriptionTypes(TextList& texts);
// Appends the texts of EReqRejReason 0 to 6.
void addRejectReasons(TextList& texts);

// The text of value, or null when value lies outside the list (a number that has no wire text,
// such as the -1 that fill stores for an unknown text): the writer then gives no message.
const char* textOf(const TextList& texts, int value);
// The value whose text equals text byte for byte, or -1 for none and for null.
int valueOf(const TextList& texts, const char* text);

}  // namespace enumtexts
