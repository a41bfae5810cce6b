#pragma once

// Public enums. Their numbers are part of the binary interface and cross the Java bridge as
// plain numbers. Each has int as its fixed underlying type, so that any int (for example -1,
// used for "none", or a number an application passes through) is a valid value of the type.
// Enums that belong to one interface are declared inside it: IZelSessionStatus::ZelSessionStatus,
// IZelTimeConverter::TimeZone, IZelTableColumn::ZelTableColumnType.

// Table number. Any other value means no table.
enum ZelTable : int {
    Offers = 0,
    Accounts = 1,
    Orders = 2,
    Trades = 3,
    ClosedTrades = 4,
    Messages = 5,
    Summary = 6
};

// Refresh status of a live table.
enum ZelTableStatus : int {
    Initial = 0,
    Refreshing = 1,
    Refreshed = 2,
    Failed = 3
};

// Kind of a row change. Readers answer -1 where no update type is set.
enum ZelTableUpdateType : int {
    Insert = 0,
    Update = 1,
    Delete = 2
};

// Whether a session keeps live tables (CZelSession::useTableManager).
enum ZelTableManagerMode : int {
    NoTables = 0,          // no tables; readers give reader rows only
    TablesOnly = 1,        // parsed rows go into the live tables only
    TablesAndReaders = 2   // parsed rows go into the live tables and to readers
};

// Whether a session receives prices (IZelSession::setPriceUpdateMode).
enum ZelPriceUpdateMode : int {
    DefaultPrices = 0,
    NoPrices = 1
};

// Market status of an instrument (IZelTradingSettingsProvider::getMarketStatus).
enum ZelMarketStatus : int {
    MarketOpen = 0,
    MarketClosed = 1
};

// Kind of a response, derived from the command of the request it answers.
enum ZelResponseType : int {
    UnknownResponse = -1,
    PushedTablesUpdate = 0,        // a server-pushed table update
    MarketDataResponse = 1,        // price history
    AccountsRefresh = 2,
    OffersRefresh = 3,
    OrdersRefresh = 4,
    TradesRefresh = 5,
    ClosedTradesRefresh = 6,
    MessagesRefresh = 7,
    OrderCreated = 8,
    SystemPropertiesResult = 9,
    CommandResult = 10,
    MarginRequirementsResult = 11,
    LastOrderUpdateResult = 12
};

// Unit of a price-history time frame (IZelTimeframe::getUnit).
enum ZelTimeframeUnit : int {
    Tick = 0,
    Minute = 1,
    Hour = 2,
    Day = 3,
    Week = 4,
    Month = 5
};

// Keys of parameter maps (IZelValueMap). Command names the order command (a text of
// ZEL2::Commands, such as "CreateOrder"); for CreateOrder, OrderType names the order type (a
// text of ZEL2::Order, such as "OM"). The others are the parameters of the commands;
// velqor2/OrderConstants.h lists which keys each command and order type needs.
enum ZelRequestParamsEnum : int {
    Command = 1,
    AccountID = 2,
    OfferID = 3,
    TradeID = 4,
    BuySell = 5,
    Amount = 6,
    Rate = 7,
    RateStop = 8,
    RateLimit = 9,
    TrailStepStop = 10,
    TrailStep = 11,
    TimeInForce = 12,
    CustomID = 13,
    OrderID = 14,
    PegOffsetStop = 15,
    PegOffsetLimit = 16,
    PegTypeStop = 17,
    PegTypeLimit = 18,
    PegOffset = 19,
    PegType = 20,
    NetQuantity = 21,
    OrderType = 22,
    RateMin = 23,
    RateMax = 24,
    ContingencyID = 25,
    SubscriptionStatus = 26,
    ClientRate = 27,
    ContingencyGroupType = 28,
    PrimaryQID = 29,
    AccountName = 30,
    LookupName = 31,
    LookupValue = 32
};

// Answers of the IZelPermissionChecker operations, which return them as plain int.
enum ZelPermissionStatus : int {
    PermissionHidden = -2,     // the operation is not offered to this user at all
    PermissionDisabled = 0,
    PermissionEnabled = 1
};
