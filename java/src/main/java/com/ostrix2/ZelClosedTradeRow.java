package com.ostrix2;

/**
 * A row of the closed-trades table, read field by field; the same row can be read cell by cell
 * through {@link ZelRow}. Texts are never null (an empty field gives an empty string); dates
 * are OLE automation dates (days since 1899-12-30, UTC), see {@link Utils#oleDateToCalendar}.
 * A getter of a row of another table, which no reader hands out as this class, answers
 * null, 0 or false.
 */
public class ZelClosedTradeRow extends ZelRow {
    ZelClosedTradeRow(long handle) {
        super(handle);
    }

    public String getTradeID() {
        return call(ZelClosedTradeRow::getTradeIDNative);
    }

    public String getAccountID() {
        return call(ZelClosedTradeRow::getAccountIDNative);
    }

    public String getAccountName() {
        return call(ZelClosedTradeRow::getAccountNameNative);
    }

    public String getAccountKind() {
        return call(ZelClosedTradeRow::getAccountKindNative);
    }

    public String getOfferID() {
        return call(ZelClosedTradeRow::getOfferIDNative);
    }

    public int getAmount() {
        return callInt(ZelClosedTradeRow::getAmountNative);
    }

    public String getBuySell() {
        return call(ZelClosedTradeRow::getBuySellNative);
    }

    public double getGrossPL() {
        return callDouble(ZelClosedTradeRow::getGrossPLNative);
    }

    public double getCommission() {
        return callDouble(ZelClosedTradeRow::getCommissionNative);
    }

    public double getRolloverInterest() {
        return callDouble(ZelClosedTradeRow::getRolloverInterestNative);
    }

    public double getOpenRate() {
        return callDouble(ZelClosedTradeRow::getOpenRateNative);
    }

    public String getOpenQuoteID() {
        return call(ZelClosedTradeRow::getOpenQuoteIDNative);
    }

    /** OpenTime, as an OLE automation date. */
    public double getOpenTime() {
        return callDouble(ZelClosedTradeRow::getOpenTimeNative);
    }

    public String getOpenOrderID() {
        return call(ZelClosedTradeRow::getOpenOrderIDNative);
    }

    public String getOpenOrderReqID() {
        return call(ZelClosedTradeRow::getOpenOrderReqIDNative);
    }

    public String getOpenOrderRequestTXT() {
        return call(ZelClosedTradeRow::getOpenOrderRequestTXTNative);
    }

    public String getOpenOrderParties() {
        return call(ZelClosedTradeRow::getOpenOrderPartiesNative);
    }

    public double getCloseRate() {
        return callDouble(ZelClosedTradeRow::getCloseRateNative);
    }

    public String getCloseQuoteID() {
        return call(ZelClosedTradeRow::getCloseQuoteIDNative);
    }

    /** CloseTime, as an OLE automation date. */
    public double getCloseTime() {
        return callDouble(ZelClosedTradeRow::getCloseTimeNative);
    }

    public String getCloseOrderID() {
        return call(ZelClosedTradeRow::getCloseOrderIDNative);
    }

    public String getCloseOrderReqID() {
        return call(ZelClosedTradeRow::getCloseOrderReqIDNative);
    }

    public String getCloseOrderRequestTXT() {
        return call(ZelClosedTradeRow::getCloseOrderRequestTXTNative);
    }

    public String getCloseOrderParties() {
        return call(ZelClosedTradeRow::getCloseOrderPartiesNative);
    }

    public String getTradeIDOrigin() {
        return call(ZelClosedTradeRow::getTradeIDOriginNative);
    }

    public String getTradeIDRemain() {
        return call(ZelClosedTradeRow::getTradeIDRemainNative);
    }

    public String getValueDate() {
        return call(ZelClosedTradeRow::getValueDateNative);
    }

    private static native String getTradeIDNative(long handle);
    private static native String getAccountIDNative(long handle);
    private static native String getAccountNameNative(long handle);
    private static native String getAccountKindNative(long handle);
    private static native String getOfferIDNative(long handle);
    private static native int getAmountNative(long handle);
    private static native String getBuySellNative(long handle);
    private static native double getGrossPLNative(long handle);
    private static native double getCommissionNative(long handle);
    private static native double getRolloverInterestNative(long handle);
    private static native double getOpenRateNative(long handle);
    private static native String getOpenQuoteIDNative(long handle);
    private static native double getOpenTimeNative(long handle);
    private static native String getOpenOrderIDNative(long handle);
    private static native String getOpenOrderReqIDNative(long handle);
    private static native String getOpenOrderRequestTXTNative(long handle);
    private static native String getOpenOrderPartiesNative(long handle);
    private static native double getCloseRateNative(long handle);
    private static native String getCloseQuoteIDNative(long handle);
    private static native double getCloseTimeNative(long handle);
    private static native String getCloseOrderIDNative(long handle);
    private static native String getCloseOrderReqIDNative(long handle);
    private static native String getCloseOrderRequestTXTNative(long handle);
    private static native String getCloseOrderPartiesNative(long handle);
    private static native String getTradeIDOriginNative(long handle);
    private static native String getTradeIDRemainNative(long handle);
    private static native String getValueDateNative(long handle);
}
