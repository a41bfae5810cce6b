#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

class IZelTableColumnCollection;

// Rows of the seven trading tables: reference-counted views over one record each.
//
// Reader rows (handed out by response readers) and table rows (kept by the live tables) share
// these interfaces. A row interface declares one getter per column the server sends, in column
// order; its table-row interface adds the getters of the columns the library calculates.
// A reader row answers the calculated getters too, normally with 0.
//
// A row is a snapshot, not a view of the table. A server update or a refresh reply that names a
// row's id puts a new row object in the table in its place (every price tick does so for its
// offer), and the row it replaced keeps the values it had from then on. Only the row that is in
// the table at the moment has its calculated columns rewritten in place as prices move (a trade's
// Close, PL and GrossPL, an account's Equity, DayPL, UsableMargin and GrossPL, an offer's
// PipCost, an order's Stop and Limit, the summary's columns, a trailing order's Rate); a row
// that has left the table, replaced or deleted, receives nothing more. A reader row never
// changes. So:
// - read a row when you get it, and release it; to read current figures later, look the row up
//   again by its id (IZelOffersTable::findRow and the like, or getNextRow for every row), and keep
//   the id (a copy of the text) instead of the row;
// - IZelTableListener::onChanged hands over the new row, the one now in the table, onAdded the
//   row just added and onDeleted the row that left; each is lent for the call, and a listener
//   that keeps one (addRef) keeps that snapshot.
//
// Getter results: a text points into the row's record and stays valid while the row lives;
// numbers, dates and flags are returned by value. Rows take no lock: the calculated columns of a
// row in the table are written by the thread that applies server updates while other threads
// may read them, so each number is read whole, but two figures (a trade's GrossPL and its
// account's Equity, say) may come from different ticks.
//
// Units, as the getters below say per column:
// - prices and rates are quotes of the instrument (for a currency pair, units of its second
//   currency per unit of its first: EUR/USD 1.10250 is USD per EUR);
// - a point (pip) is the offer's getPointSize (0.0001 for EUR/USD);
// - amounts (getAmount and the like) are units of the instrument (for a currency pair, of its
//   first currency: 10,000 EUR on EUR/USD), not lots;
// - money figures (balances, margins, equity, commissions, GrossPL) are in the account's
//   currency, the server's "BASE_CRNCY" property (the simulated server's is USD);
// - dates (getTime, getOpenTime, ... marked "OLE date") are OLE automation dates: days since
//   1899-12-30 as a double, the fraction being the time of day. They are the server's time
//   stamps as it writes them, in the server's zone, which is UTC for a server that keeps its
//   time in UTC (the simulated server does); IZelTimeConverter::convert(date, Server, UTC) or
//   (date, Server, Local) converts them either way (IZelSession::getTimeConverter), and
//   vexo::date (vexo/date.h, in libvexo2) formats them.

// Common part of every row.
class VELQOR2_API IZelRow : public IAddRef {
public:
    IZelRow();
    ~IZelRow() override;

    // Cell of column (a number of the table's full column list, whatever columns() lists): a
    // NUL-terminated text for a String column, else a pointer to the int, double, double OLE
    // date or one-byte bool held by the row. Valid while the row lives and its record is
    // unchanged. Null for a column outside the full column list.
    virtual const void* getCell(int column) = 0;
    // Whether the last update changed the cell of column; false outside the full column list.
    virtual bool isCellChanged(int column) = 0;
    // The row's columns with a reference added: the server columns for a reader row, all
    // columns for a table row; null for a summary row that is not a table row.
    virtual IZelTableColumnCollection* columns() = 0;
    // The table of the row.
    virtual ZelTable tableType() = 0;
};

// Offers (table 0): live prices of one instrument.
class VELQOR2_API IZelOfferRow : public IZelRow {
public:
    IZelOfferRow();
    ~IZelOfferRow() override;

    virtual const char* getOfferID() = 0;
    virtual const char* getInstrument() = 0;
    virtual const char* getQuoteID() = 0;
    // Prices: the bid (a sell fills at it), the ask (a buy fills at it), the day's low and high.
    virtual double getBid() = 0;
    virtual double getAsk() = 0;
    virtual double getLow() = 0;
    virtual double getHigh() = 0;
    virtual int getVolume() = 0;
    virtual double getTime() = 0;  // OLE date of the price
    virtual const char* getBidTradable() = 0;
    virtual const char* getAskTradable() = 0;
    virtual double getSellInterest() = 0;
    virtual double getBuyInterest() = 0;
    virtual const char* getContractCurrency() = 0;
    // Decimal places of the prices, and the size of one point (pip) in price, for example 5 and
    // 0.0001 for EUR/USD.
    virtual int getDigits() = 0;
    virtual double getPointSize() = 0;
    virtual const char* getSubscriptionStatus() = 0;
    virtual int getInstrumentType() = 0;
    virtual int getContractMultiplier() = 0;
    virtual const char* getTradingStatus() = 0;
    virtual const char* getValueDate() = 0;

    // One validity test per getter above, in the same order: false when the server left that
    // field without a valid value.
    virtual bool isOfferIDValid() = 0;
    virtual bool isInstrumentValid() = 0;
    virtual bool isQuoteIDValid() = 0;
    virtual bool isBidValid() = 0;
    virtual bool isAskValid() = 0;
    virtual bool isLowValid() = 0;
    virtual bool isHighValid() = 0;
    virtual bool isVolumeValid() = 0;
    virtual bool isTimeValid() = 0;
    virtual bool isBidTradableValid() = 0;
    virtual bool isAskTradableValid() = 0;
    virtual bool isSellInterestValid() = 0;
    virtual bool isBuyInterestValid() = 0;
    virtual bool isContractCurrencyValid() = 0;
    virtual bool isDigitsValid() = 0;
    virtual bool isPointSizeValid() = 0;
    virtual bool isSubscriptionStatusValid() = 0;
    virtual bool isInstrumentTypeValid() = 0;
    virtual bool isContractMultiplierValid() = 0;
    virtual bool isTradingStatusValid() = 0;
    virtual bool isValueDateValid() = 0;
};

class VELQOR2_API IZelOfferTableRow : public IZelOfferRow {
public:
    IZelOfferTableRow();
    ~IZelOfferTableRow() override;

    // What a move of one point is worth, in the account's currency, on one trade unit: the base
    // unit size (for a currency pair the server's "BASE_UNIT_SIZE", 1,000 units on the simulated
    // server) times getContractMultiplier. 0.1 (USD) for 1,000 EUR/USD; a trade of 10,000 units
    // gains ten times that per point.
    virtual double getPipCost() = 0;
    virtual bool isPipCostValid() = 0;
};

// Accounts (table 1).
class VELQOR2_API IZelAccountRow : public IZelRow {
public:
    IZelAccountRow();
    ~IZelAccountRow() override;

    virtual const char* getAccountID() = 0;
    virtual const char* getAccountName() = 0;
    virtual const char* getAccountKind() = 0;
    // Money figures of the account, in its currency.
    virtual double getBalance() = 0;
    virtual double getNonTradeEquity() = 0;
    virtual double getM2MEquity() = 0;
    virtual double getUsedMargin() = 0;
    virtual double getUsedMargin3() = 0;
    virtual const char* getMarginCallFlag() = 0;
    virtual double getLastMarginCallDate() = 0;  // OLE date
    virtual const char* getMaintenanceType() = 0;
    // The largest amount of one order in units, and the account's trade unit in units; 0 when
    // the server gives none (IZelTradingSettingsProvider answers the limits that apply).
    virtual int getAmountLimit() = 0;
    virtual int getBaseUnitSize() = 0;
    virtual bool getMaintenanceFlag() = 0;
    virtual const char* getManagerAccountID() = 0;
    virtual const char* getLevarageProfileID() = 0;
};

class VELQOR2_API IZelAccountTableRow : public IZelAccountRow {
public:
    IZelAccountTableRow();
    ~IZelAccountTableRow() override;

    // Calculated, in the account's currency: GrossPL is the sum of the GrossPL of the account's
    // open trades, Equity = Balance + GrossPL, UsableMargin = Equity - UsedMargin, DayPL =
    // Equity - M2MEquity - NonTradeEquity.
    virtual double getEquity() = 0;
    virtual double getDayPL() = 0;
    virtual double getUsableMargin() = 0;
    virtual double getGrossPL() = 0;
};

// Orders (table 2).
class VELQOR2_API IZelOrderRow : public IZelRow {
public:
    IZelOrderRow();
    ~IZelOrderRow() override;

    virtual const char* getOrderID() = 0;
    virtual const char* getRequestID() = 0;
    // The order's rate (price), its execution rate and the bounds of a range order.
    virtual double getRate() = 0;
    virtual double getExecutionRate() = 0;
    virtual double getRateMin() = 0;
    virtual double getRateMax() = 0;
    virtual const char* getTradeID() = 0;
    virtual const char* getAccountID() = 0;
    virtual const char* getAccountName() = 0;
    virtual const char* getOfferID() = 0;
    virtual bool getNetQuantity() = 0;
    virtual const char* getBuySell() = 0;  // "B" or "S"
    virtual const char* getStage() = 0;    // "O" opens a position, "C" closes one
    virtual const char* getType() = 0;     // order type, as in ZEL2::Order ("SE", "L", ...)
    virtual const char* getStatus() = 0;   // "W" waiting, ...
    virtual double getStatusTime() = 0;    // OLE date
    virtual int getAmount() = 0;           // units
    virtual double getLifetime() = 0;
    virtual double getAtMarket() = 0;
    virtual int getTrailStep() = 0;        // points; 0 for an order that does not trail
    virtual double getTrailRate() = 0;
    virtual const char* getTimeInForce() = 0;
    virtual const char* getAccountKind() = 0;
    virtual const char* getRequestTXT() = 0;
    virtual const char* getContingentOrderID() = 0;
    virtual int getContingencyType() = 0;
    virtual const char* getPrimaryID() = 0;
    virtual int getOriginAmount() = 0;  // units
    virtual int getFilledAmount() = 0;  // units
    virtual bool getWorkingIndicator() = 0;
    virtual const char* getPegType() = 0;
    virtual double getPegOffset() = 0;
    virtual double getExpireDate() = 0;  // OLE date
    virtual const char* getValueDate() = 0;
    virtual const char* getParties() = 0;
};

class VELQOR2_API IZelOrderTableRow : public IZelOrderRow {
public:
    IZelOrderTableRow();
    ~IZelOrderTableRow() override;

    // Calculated: the rates of the stop and limit orders linked to this (entry) order; 0 for none.
    virtual double getStop() = 0;
    virtual double getLimit() = 0;
};

// Open trades (table 3).
class VELQOR2_API IZelTradeRow : public IZelRow {
public:
    IZelTradeRow();
    ~IZelTradeRow() override;

    virtual const char* getTradeID() = 0;
    virtual const char* getAccountID() = 0;
    virtual const char* getAccountName() = 0;
    virtual const char* getAccountKind() = 0;
    virtual const char* getOfferID() = 0;
    virtual int getAmount() = 0;           // units
    virtual const char* getBuySell() = 0;  // "B" or "S"
    virtual double getOpenRate() = 0;
    virtual double getOpenTime() = 0;  // OLE date
    virtual const char* getOpenQuoteID() = 0;
    virtual const char* getOpenOrderID() = 0;
    virtual const char* getOpenOrderReqID() = 0;
    virtual const char* getOpenOrderRequestTXT() = 0;
    // In the account's currency.
    virtual double getCommission() = 0;
    virtual double getRolloverInterest() = 0;
    virtual const char* getTradeIDOrigin() = 0;
    virtual int getUsedMargin() = 0;  // in the account's currency
    virtual const char* getValueDate() = 0;
    virtual const char* getParties() = 0;
};

class VELQOR2_API IZelTradeTableRow : public IZelTradeRow {
public:
    IZelTradeTableRow();
    ~IZelTradeTableRow() override;

    // Calculated from the trade's offer at every price move. PL is in points (pips): (Close -
    // OpenRate) / PointSize for a buy, the other way round for a sell, so a gain is positive.
    // GrossPL is in the account's currency: PL times the offer's PipCost for each trade unit
    // in getAmount (bought 10,000 EUR/USD, 20 points up, PipCost 0.1 per 1,000 units: 20 x 0.1
    // x 10 = 20 USD). Close is the price the trade would close at now: the bid for a buy, the
    // ask for a sell. Stop and Limit are the rates of the stop and limit orders on the trade;
    // 0 for none.
    virtual double getPL() = 0;
    virtual double getGrossPL() = 0;
    virtual double getClose() = 0;
    virtual double getStop() = 0;
    virtual double getLimit() = 0;
};

// Closed trades (table 4).
class VELQOR2_API IZelClosedTradeRow : public IZelRow {
public:
    IZelClosedTradeRow();
    ~IZelClosedTradeRow() override;

    virtual const char* getTradeID() = 0;
    virtual const char* getAccountID() = 0;
    virtual const char* getAccountName() = 0;
    virtual const char* getAccountKind() = 0;
    virtual const char* getOfferID() = 0;
    virtual int getAmount() = 0;           // units
    virtual const char* getBuySell() = 0;  // "B" or "S"
    // The profit the server booked, its commission and rollover, in the account's currency.
    virtual double getGrossPL() = 0;
    virtual double getCommission() = 0;
    virtual double getRolloverInterest() = 0;
    virtual double getOpenRate() = 0;
    virtual const char* getOpenQuoteID() = 0;
    virtual double getOpenTime() = 0;  // OLE date
    virtual const char* getOpenOrderID() = 0;
    virtual const char* getOpenOrderReqID() = 0;
    virtual const char* getOpenOrderRequestTXT() = 0;
    virtual const char* getOpenOrderParties() = 0;
    virtual double getCloseRate() = 0;
    virtual const char* getCloseQuoteID() = 0;
    virtual double getCloseTime() = 0;  // OLE date
    virtual const char* getCloseOrderID() = 0;
    virtual const char* getCloseOrderReqID() = 0;
    virtual const char* getCloseOrderRequestTXT() = 0;
    virtual const char* getCloseOrderParties() = 0;
    virtual const char* getTradeIDOrigin() = 0;
    virtual const char* getTradeIDRemain() = 0;
    virtual const char* getValueDate() = 0;
};

// Adds nothing: the closed-trades table calculates no columns.
class VELQOR2_API IZelClosedTradeTableRow : public IZelClosedTradeRow {
public:
    IZelClosedTradeTableRow();
    ~IZelClosedTradeTableRow() override;
};

// Messages (table 5).
class VELQOR2_API IZelMessageRow : public IZelRow {
public:
    IZelMessageRow();
    ~IZelMessageRow() override;

    virtual const char* getMsgID() = 0;
    virtual double getTime() = 0;  // OLE date
    virtual const char* getFrom() = 0;
    virtual const char* getType() = 0;
    virtual const char* getFeature() = 0;
    virtual const char* getText() = 0;
    virtual const char* getSubject() = 0;
    virtual bool getHTMLFragmentFlag() = 0;
};

// Adds nothing: the messages table calculates no columns.
class VELQOR2_API IZelMessageTableRow : public IZelMessageRow {
public:
    IZelMessageTableRow();
    ~IZelMessageTableRow() override;
};

// Summary (table 6): every column is calculated, so the row interface adds nothing.
class VELQOR2_API IZelSummaryRow : public IZelRow {
public:
    IZelSummaryRow();
    ~IZelSummaryRow() override;
};

class VELQOR2_API IZelSummaryTableRow : public IZelSummaryRow {
public:
    IZelSummaryTableRow();
    ~IZelSummaryTableRow() override;

    // One row per instrument with open trades, keyed by its offer id. The amounts (AmountK) are
    // in thousands of units for a currency pair (InstrumentType 1; each trade's amount divided
    // by 1,000, dropping the rest) and in units for other instruments; AmountK is BuyAmountK -
    // SellAmountK. The averages are plain means of the open rates per side. BuyClose is the
    // latest Close of a sell trade (the ask), SellClose that of a buy trade (the bid). The
    // profit figures are in the account's currency: BuyNetPL and SellNetPL sum the GrossPL of
    // each side's trades, GrossPL = BuyNetPL + SellNetPL, NetPL = GrossPL less the commission
    // and plus the rollover of the trade last recalculated.
    virtual const char* getOfferID() = 0;
    virtual int getDefaultSortOrder() = 0;
    virtual const char* getInstrument() = 0;
    virtual double getSellNetPL() = 0;
    virtual double getSellAmountK() = 0;
    virtual double getSellAvgOpen() = 0;
    virtual double getBuyClose() = 0;
    virtual double getSellClose() = 0;
    virtual double getBuyAvgOpen() = 0;
    virtual double getBuyAmountK() = 0;
    virtual double getBuyNetPL() = 0;
    virtual double getAmountK() = 0;
    virtual double getGrossPL() = 0;
    virtual double getNetPL() = 0;
};
