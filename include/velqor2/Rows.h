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
// Getter results: a text points into the row's record and stays valid while the row lives and
// that field is not rewritten; numbers, dates (double OLE automation dates) and flags are
// returned by value. Rows take no lock: a table row may be rewritten by the thread that applies
// server updates while another thread reads it.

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
    virtual double getBid() = 0;
    virtual double getAsk() = 0;
    virtual double getLow() = 0;
    virtual double getHigh() = 0;
    virtual int getVolume() = 0;
    virtual double getTime() = 0;  // OLE automation date
    virtual const char* getBidTradable() = 0;
    virtual const char* getAskTradable() = 0;
    virtual double getSellInterest() = 0;
    virtual double getBuyInterest() = 0;
    virtual const char* getContractCurrency() = 0;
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
    virtual double getBalance() = 0;
    virtual double getNonTradeEquity() = 0;
    virtual double getM2MEquity() = 0;
    virtual double getUsedMargin() = 0;
    virtual double getUsedMargin3() = 0;
    virtual const char* getMarginCallFlag() = 0;
    virtual double getLastMarginCallDate() = 0;  // OLE automation date
    virtual const char* getMaintenanceType() = 0;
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
    virtual double getRate() = 0;
    virtual double getExecutionRate() = 0;
    virtual double getRateMin() = 0;
    virtual double getRateMax() = 0;
    virtual const char* getTradeID() = 0;
    virtual const char* getAccountID() = 0;
    virtual const char* getAccountName() = 0;
    virtual const char* getOfferID() = 0;
    virtual bool getNetQuantity() = 0;
    virtual const char* getBuySell() = 0;
    virtual const char* getStage() = 0;
    virtual const char* getType() = 0;
    virtual const char* getStatus() = 0;
    virtual double getStatusTime() = 0;  // OLE automation date
    virtual int getAmount() = 0;
    virtual double getLifetime() = 0;
    virtual double getAtMarket() = 0;
    virtual int getTrailStep() = 0;
    virtual double getTrailRate() = 0;
    virtual const char* getTimeInForce() = 0;
    virtual const char* getAccountKind() = 0;
    virtual const char* getRequestTXT() = 0;
    virtual const char* getContingentOrderID() = 0;
    virtual int getContingencyType() = 0;
    virtual const char* getPrimaryID() = 0;
    virtual int getOriginAmount() = 0;
    virtual int getFilledAmount() = 0;
    virtual bool getWorkingIndicator() = 0;
    virtual const char* getPegType() = 0;
    virtual double getPegOffset() = 0;
    virtual double getExpireDate() = 0;  // OLE automation date
    virtual const char* getValueDate() = 0;
    virtual const char* getParties() = 0;
};

class VELQOR2_API IZelOrderTableRow : public IZelOrderRow {
public:
    IZelOrderTableRow();
    ~IZelOrderTableRow() override;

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
    virtual int getAmount() = 0;
    virtual const char* getBuySell() = 0;
    virtual double getOpenRate() = 0;
    virtual double getOpenTime() = 0;  // OLE automation date
    virtual const char* getOpenQuoteID() = 0;
    virtual const char* getOpenOrderID() = 0;
    virtual const char* getOpenOrderReqID() = 0;
    virtual const char* getOpenOrderRequestTXT() = 0;
    virtual double getCommission() = 0;
    virtual double getRolloverInterest() = 0;
    virtual const char* getTradeIDOrigin() = 0;
    virtual int getUsedMargin() = 0;
    virtual const char* getValueDate() = 0;
    virtual const char* getParties() = 0;
};

class VELQOR2_API IZelTradeTableRow : public IZelTradeRow {
public:
    IZelTradeTableRow();
    ~IZelTradeTableRow() override;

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
    virtual int getAmount() = 0;
    virtual const char* getBuySell() = 0;
    virtual double getGrossPL() = 0;
    virtual double getCommission() = 0;
    virtual double getRolloverInterest() = 0;
    virtual double getOpenRate() = 0;
    virtual const char* getOpenQuoteID() = 0;
    virtual double getOpenTime() = 0;  // OLE automation date
    virtual const char* getOpenOrderID() = 0;
    virtual const char* getOpenOrderReqID() = 0;
    virtual const char* getOpenOrderRequestTXT() = 0;
    virtual const char* getOpenOrderParties() = 0;
    virtual double getCloseRate() = 0;
    virtual const char* getCloseQuoteID() = 0;
    virtual double getCloseTime() = 0;  // OLE automation date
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
    virtual double getTime() = 0;  // OLE automation date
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
