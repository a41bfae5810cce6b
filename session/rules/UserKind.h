#pragma once

#include <cstdint>

// The kind of the logged-in user as the messaging library reports it for a login
// (IUserSession::getUserKind). It chooses which permission properties apply and whether the user
// has margins; any other value is possible and is treated as a user with no known rights.
using UserKind = int32_t;

inline constexpr UserKind UserKindTrader = 20;     // permission properties "TP_..."
inline constexpr UserKind UserKindCustomer = 22;   // permission properties "CP_..."
inline constexpr UserKind UserKindDealer = 24;     // permission properties "DP_...", no margins
