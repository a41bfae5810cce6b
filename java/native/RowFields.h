/*
 * Holds six field lists, each a macro that applies the macro passed as X to its (Name, Kind)
 * pairs. RowNatives.cpp uses them to write the JNI getters: Name is pasted into the native's name
 * and the C++ getter's name, and Kind picks the Java return type through an OSTRIX2_JTYPE_ macro.
 * Kind settles only that type, because the value itself is converted by the toJava overload
 * matching what the getter returns. The offer list is expanded twice, so each of its fields also
 * needs an is...Valid method. Backslashes join a list into one logical line, so a // comment
 * inside it would swallow the entries that follow.
 */
#pragma once

// The fields of the six typed row interfaces, in getter order: X(Name, Kind) with Kind one of
// Text (const char*), Double, Int, Date (a double OLE automation date) and Bool. The typed row
// natives are expanded from these lists, so a row class and its natives cannot drift apart.

#define OSTRIX2_OFFER_FIELDS(X) \
    X(OfferID, Text)            \
    X(Instrument, Text)         \
    X(QuoteID, Text)            \
    X(Bid, Double)              \
    X(Ask, Double)              \
    X(Low, Double)              \
    X(High, Double)             \
    X(Volume, Int)              \
    X(Time, Date)               \
    X(BidTradable, Text)        \
    X(AskTradable, Text)        \
    X(SellInterest, Double)     \
    X(BuyInterest, Double)      \
    X(ContractCurrency, Text)   \
    X(Digits, Int)              \
    X(PointSize, Double)        \
    X(SubscriptionStatus, Text) \
    X(InstrumentType, Int)      \
    X(ContractMultiplier, Int)  \
    X(TradingStatus, Text)      \
    X(ValueDate, Text)

// X(Balance, Double) becomes Java_com_ostrix2_ZelAccountRow_getBalanceNative, which returns
// row->getBalance() as a jdouble, or 0 when the row's table is not Accounts. Names are pasted as
// written, so LevarageProfileID has to be spelled alike here, in IZelAccountRow and in the Java
// class.
#define OSTRIX2_ACCOUNT_FIELDS(X) \
    X(AccountID, Text)            \
    X(AccountName, Text)          \
    X(AccountKind, Text)          \
    X(Balance, Double)            \
    X(NonTradeEquity, Double)     \
    X(M2MEquity, Double)          \
    X(UsedMargin, Double)         \
    X(UsedMargin3, Double)        \
    X(MarginCallFlag, Text)       \
    X(LastMarginCallDate, Date)   \
    X(MaintenanceType, Text)      \
    X(AmountLimit, Int)           \
    X(BaseUnitSize, Int)          \
    X(MaintenanceFlag, Bool)      \
    X(ManagerAccountID, Text)     \
    X(LevarageProfileID, Text)

// Bool fields keep the get prefix, so NetQuantity is read with getNetQuantity(). ValueDate is
// Text, unlike StatusTime and ExpireDate, and reaches Java as a string.
#define OSTRIX2_ORDER_FIELDS(X) \
    X(OrderID, Text)            \
    X(RequestID, Text)          \
    X(Rate, Double)             \
    X(ExecutionRate, Double)    \
    X(RateMin, Double)          \
    X(RateMax, Double)          \
    X(TradeID, Text)            \
    X(AccountID, Text)          \
    X(AccountName, Text)        \
    X(OfferID, Text)            \
    X(NetQuantity, Bool)        \
    X(BuySell, Text)            \
    X(Stage, Text)              \
    X(Type, Text)               \
    X(Status, Text)             \
    X(StatusTime, Date)         \
    X(Amount, Int)              \
    X(Lifetime, Double)         \
    X(AtMarket, Double)         \
    X(TrailStep, Int)           \
    X(TrailRate, Double)        \
    X(TimeInForce, Text)        \
    X(AccountKind, Text)        \
    X(RequestTXT, Text)         \
    X(ContingentOrderID, Text)  \
    X(ContingencyType, Int)     \
    X(PrimaryID, Text)          \
    X(OriginAmount, Int)        \
    X(FilledAmount, Int)        \
    X(WorkingIndicator, Bool)   \
    X(PegType, Text)            \
    X(PegOffset, Double)        \
    X(ExpireDate, Date)         \
    X(ValueDate, Text)          \
    X(Parties, Text)

// UsedMargin is Int here but Double for accounts; the row class is part of each native's name, so
// lists may share field names. Within one list a repeated name would define the same function
// twice.
#define OSTRIX2_TRADE_FIELDS(X)  \
    X(TradeID, Text)             \
    X(AccountID, Text)           \
    X(AccountName, Text)         \
    X(AccountKind, Text)         \
    X(OfferID, Text)             \
    X(Amount, Int)               \
    X(BuySell, Text)             \
    X(OpenRate, Double)          \
    X(OpenTime, Date)            \
    X(OpenQuoteID, Text)         \
    X(OpenOrderID, Text)         \
    X(OpenOrderReqID, Text)      \
    X(OpenOrderRequestTXT, Text) \
    X(Commission, Double)        \
    X(RolloverInterest, Double)  \
    X(TradeIDOrigin, Text)       \
    X(UsedMargin, Int)           \
    X(ValueDate, Text)           \
    X(Parties, Text)

// These natives answer only for rows of ClosedTrades, so a row of Trades gives null or 0 even for
// fields both lists have, such as TradeID.
#define OSTRIX2_CLOSED_TRADE_FIELDS(X) \
    X(TradeID, Text)                   \
    X(AccountID, Text)                 \
    X(AccountName, Text)               \
    X(AccountKind, Text)               \
    X(OfferID, Text)                   \
    X(Amount, Int)                     \
    X(BuySell, Text)                   \
    X(GrossPL, Double)                 \
    X(Commission, Double)              \
    X(RolloverInterest, Double)        \
    X(OpenRate, Double)                \
    X(OpenQuoteID, Text)               \
    X(OpenTime, Date)                  \
    X(OpenOrderID, Text)               \
    X(OpenOrderReqID, Text)            \
    X(OpenOrderRequestTXT, Text)       \
    X(OpenOrderParties, Text)          \
    X(CloseRate, Double)               \
    X(CloseQuoteID, Text)              \
    X(CloseTime, Date)                 \
    X(CloseOrderID, Text)              \
    X(CloseOrderReqID, Text)           \
    X(CloseOrderRequestTXT, Text)      \
    X(CloseOrderParties, Text)         \
    X(TradeIDOrigin, Text)             \
    X(TradeIDRemain, Text)             \
    X(ValueDate, Text)

// Position decides the meaning: in X(Text, Text) the first word makes getText and the second
// selects jstring.
#define OSTRIX2_MESSAGE_FIELDS(X) \
    X(MsgID, Text)                \
    X(Time, Date)                 \
    X(From, Text)                 \
    X(Type, Text)                 \
    X(Feature, Text)              \
    X(Text, Text)                 \
    X(Subject, Text)              \
    X(HTMLFragmentFlag, Bool)
