/*
 * Fixes the numeric value of the public enumerators and the underlying type of the enums that
 * carry them across the library boundary. Callers built separately have the numbers compiled in,
 * so inserting an enumerator in the middle would silently change the meaning of their values. The
 * first test compares numbers at run time through a table, and the second checks the
 * representation, mostly at compile time.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "velqor2.h"

// The numbers of the public enums are part of the binary interface.
TEST(PublicEnums, Numbers) {
    // Both numbers are plain int, so enumerators of unrelated enum types fit in one table and a
    // failure prints numbers.
    struct Row {
        const char* name;
        int actual;
        int expected;
    };
// The # operator turns the argument into text as written, so ROW(IZelTimeConverter::UTC, 0) is
// reported as "IZelTimeConverter::UTC" together with its scope. The cast makes the conversion to
// int explicit for whichever enum the value comes from.
#define ROW(value, number) Row{#value, static_cast<int>(value), number}
    // Numbers repeat between enums, since most of them count from 0, so a row only has meaning
    // within its own group. Note the values that leave the usual pattern: UnknownResponse is -1,
    // PermissionHidden is -2, and the request parameters start at 1. A new enumerator needs its
    // own row, because nothing here detects one that is not listed.
    const Row rows[] = {
        ROW(Offers, 0), ROW(Accounts, 1), ROW(Orders, 2), ROW(Trades, 3), ROW(ClosedTrades, 4),
        ROW(Messages, 5), ROW(Summary, 6),
        ROW(Initial, 0), ROW(Refreshing, 1), ROW(Refreshed, 2), ROW(Failed, 3),
        ROW(Insert, 0), ROW(Update, 1), ROW(Delete, 2),
        ROW(NoTables, 0), ROW(TablesOnly, 1), ROW(TablesAndReaders, 2),
        ROW(DefaultPrices, 0), ROW(NoPrices, 1),
        ROW(MarketOpen, 0), ROW(MarketClosed, 1),
        ROW(UnknownResponse, -1), ROW(PushedTablesUpdate, 0), ROW(MarketDataResponse, 1),
        ROW(AccountsRefresh, 2), ROW(OffersRefresh, 3), ROW(OrdersRefresh, 4),
        ROW(TradesRefresh, 5), ROW(ClosedTradesRefresh, 6), ROW(MessagesRefresh, 7),
        ROW(OrderCreated, 8), ROW(SystemPropertiesResult, 9), ROW(CommandResult, 10),
        ROW(MarginRequirementsResult, 11), ROW(LastOrderUpdateResult, 12),
        ROW(Tick, 0), ROW(Minute, 1), ROW(Hour, 2), ROW(Day, 3), ROW(Week, 4), ROW(Month, 5),
        ROW(IZelTimeConverter::UTC, 0), ROW(IZelTimeConverter::Local, 1),
        ROW(IZelTimeConverter::EST, 2), ROW(IZelTimeConverter::Server, 3),
        ROW(IZelTableColumn::Integer, 0), ROW(IZelTableColumn::Double, 1),
        ROW(IZelTableColumn::String, 2), ROW(IZelTableColumn::Date, 3),
        ROW(IZelTableColumn::Boolean, 4),
        ROW(IZelSessionStatus::Disconnected, 0), ROW(IZelSessionStatus::Connecting, 1),
        ROW(IZelSessionStatus::TradingSessionRequested, 2), ROW(IZelSessionStatus::Connected, 3),
        ROW(IZelSessionStatus::Reconnecting, 4), ROW(IZelSessionStatus::Disconnecting, 5),
        ROW(IZelSessionStatus::SessionLost, 6),
        ROW(IZelSessionStatus::PriceSessionReconnecting, 7),
        ROW(PermissionEnabled, 1), ROW(PermissionDisabled, 0), ROW(PermissionHidden, -2),
        ROW(Command, 1), ROW(AccountID, 2), ROW(OfferID, 3), ROW(TradeID, 4), ROW(BuySell, 5),
        ROW(Amount, 6), ROW(Rate, 7), ROW(RateStop, 8), ROW(RateLimit, 9), ROW(TrailStepStop, 10),
        ROW(TrailStep, 11), ROW(TimeInForce, 12), ROW(CustomID, 13), ROW(OrderID, 14),
        ROW(PegOffsetStop, 15), ROW(PegOffsetLimit, 16), ROW(PegTypeStop, 17),
        ROW(PegTypeLimit, 18), ROW(PegOffset, 19), ROW(PegType, 20), ROW(NetQuantity, 21),
        ROW(OrderType, 22), ROW(RateMin, 23), ROW(RateMax, 24), ROW(ContingencyID, 25),
        ROW(SubscriptionStatus, 26), ROW(ClientRate, 27), ROW(ContingencyGroupType, 28),
        ROW(PrimaryQID, 29), ROW(AccountName, 30), ROW(LookupName, 31), ROW(LookupValue, 32),
    };
#undef ROW
    for (const Row& row : rows) {
        // EXPECT keeps the loop going, so one inserted enumerator shows up as a run of failures
        // that starts where the numbering shifted.
        EXPECT_EQ(row.actual, row.expected) << row.name;
    }
}

// Every public enum is int-sized with int as its fixed type, so the -1 that readers answer for
// "no table" or "no update type" is a valid value and crosses the bridge unchanged.
TEST(PublicEnums, HoldAnyIntValue) {
    // is_same_v demands exactly int. An unsigned type of the same size would be rejected too,
    // although it has the same width.
    static_assert(std::is_same_v<std::underlying_type_t<ZelTable>, int>);
    static_assert(std::is_same_v<std::underlying_type_t<ZelTableUpdateType>, int>);
    static_assert(std::is_same_v<std::underlying_type_t<ZelTableStatus>, int>);
    static_assert(std::is_same_v<std::underlying_type_t<ZelResponseType>, int>);
    static_assert(std::is_same_v<std::underlying_type_t<ZelRequestParamsEnum>, int>);
    static_assert(std::is_same_v<std::underlying_type_t<IZelSessionStatus::ZelSessionStatus>, int>);
    // The enumerators of ZelTable run from 0 to 6. Without a fixed underlying type, -1 would lie
    // outside the enum's range and the cast would be undefined. With int fixed, the value survives
    // the trip to the enum and back.
    const ZelTable none = static_cast<ZelTable>(-1);
    const ZelTableUpdateType unknown = static_cast<ZelTableUpdateType>(-1);
    EXPECT_EQ(static_cast<int>(none), -1);
    EXPECT_EQ(static_cast<int>(unknown), -1);
}
