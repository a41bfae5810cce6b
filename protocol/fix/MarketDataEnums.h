#pragma once

// Numbers of the market-data and trading-session messages. Each has int as its fixed underlying
// type: a number read from the server (or -1, stored for a text that names none) is a valid value.

// Timing interval of price history: the period of one bar, or 0 for ticks.
enum EPeriod : int {
    PeriodCustom = -1,
    PeriodTick = 0,
    PeriodMinute = 1,
    PeriodFiveMinutes = 2,
    PeriodFifteenMinutes = 3,
    PeriodThirtyMinutes = 4,
    PeriodHour = 5,
    PeriodDay = 6,
    PeriodWeek = 7,
    PeriodMonth = 8,
    PeriodYear = 9
};

// What a market-data or trading-session-status request asks for; the index of its wire text.
enum ESubscriptionRequestType : int {
    SubscriptionUnknown = -1,  // a received text that names none of the three
    SubscriptionSnapshot = 0,
    SubscriptionSubscribe = 1,
    SubscriptionUnsubscribe = 2
};

// Why the server refused a market-data request; the index of its wire text.
enum EReqRejReason : int {
    RejectReasonUnknown = -1,  // a received text that names none of the seven
    RejectUnknownSymbol = 0,
    RejectDuplicatedMDReqID = 1,
    RejectPermissions = 2,
    RejectSubscriptionRequestType = 3,
    RejectMDEntryType = 4,
    RejectTradingSessionID = 5,
    RejectUnsupportedScope = 6
};

// State of a trading session in the FIX numbering (2 is open).
enum ETradingSessionStatus : int {
    TradingSessionStatusUnknown = 0,
    TradingSessionHalted = 1,
    TradingSessionOpen = 2,
    TradingSessionClosed = 3,
    TradingSessionPreOpen = 4,
    TradingSessionPreClose = 5,
    TradingSessionRequestRejected = 6
};
