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
        return getTradeIDNative(handle());
    }

    public String getAccountID() {
        return getAccountIDNative(handle());
    }

    public String getAccountName() {
        return getAccountNameNative(handle());
    }

    public String getAccountKind() {
        return getAccountKindNative(handle());
    }

    public String getOfferID() {
        return getOfferIDNative(handle());
    }

    public int getAmount() {
        return getAmountNative(handle());
    }

    public String getBuySell() {
        return getBuySellNative(handle());
    }

    public double getGrossPL() {
        return getGrossPLNative(handle());
    }

    public double getCommission() {
        return getCommissionNative(handle());
    }

    public double getRolloverInterest() {
        return getRolloverInterestNative(handle());
    }

    public double getOpenRate() {
        return getOpenRateNative(handle());
    }

    public String getOpenQuoteID() {
        return getOpenQuoteIDNative(handle());
    }

    /** OpenTime, as an OLE automation date. */
    public double getOpenTime() {
        return getOpenTimeNative(handle());
    }

    public String getOpenOrderID() {
        return getOpenOrderIDNative(handle());
    }

    public String getOpenOrderReqID() {
        return getOpenOrderReqIDNative(handle());
    }

    public String getOpenOrderRequestTXT() {
        return getOpenOrderRequestTXTNative(handle());
    }

    public String getOpenOrderParties() {
        return getOpenOrderPartiesNative(handle());
    }

    public double getCloseRate() {
        return getCloseRateNative(handle());
    }

    public String getCloseQuoteID() {
        return getCloseQuoteIDNative(handle());
    }

    /** CloseTime, as an OLE automation date. */
    public double getCloseTime() {
        return getCloseTimeNative(handle());
    }

    public String getCloseOrderID() {
        return getCloseOrderIDNative(handle());
    }

    public String getCloseOrderReqID() {
        return getCloseOrderReqIDNative(handle());
    }

    public String getCloseOrderRequestTXT() {
        return getCloseOrderRequestTXTNative(handle());
    }

    public String getCloseOrderParties() {
        return getCloseOrderPartiesNative(handle());
    }

    public String getTradeIDOrigin() {
        return getTradeIDOriginNative(handle());
    }

    public String getTradeIDRemain() {
        return getTradeIDRemainNative(handle());
    }

    public String getValueDate() {
        return getValueDateNative(handle());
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
