package com.ostrix2;

/**
 * A row of the open-trades table, read field by field; the same row can be read cell by cell
 * through {@link ZelRow}. Texts are never null (an empty field gives an empty string); dates
 * are OLE automation dates (days since 1899-12-30, UTC), see {@link Utils#oleDateToCalendar}.
 * A getter of a row of another table, which no reader hands out as this class, answers
 * null, 0 or false.
 */
public class ZelTradeRow extends ZelRow {
    ZelTradeRow(long handle) {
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

    public double getOpenRate() {
        return getOpenRateNative(handle());
    }

    /** OpenTime, as an OLE automation date. */
    public double getOpenTime() {
        return getOpenTimeNative(handle());
    }

    public String getOpenQuoteID() {
        return getOpenQuoteIDNative(handle());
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

    public double getCommission() {
        return getCommissionNative(handle());
    }

    public double getRolloverInterest() {
        return getRolloverInterestNative(handle());
    }

    public String getTradeIDOrigin() {
        return getTradeIDOriginNative(handle());
    }

    public int getUsedMargin() {
        return getUsedMarginNative(handle());
    }

    public String getValueDate() {
        return getValueDateNative(handle());
    }

    public String getParties() {
        return getPartiesNative(handle());
    }

    private static native String getTradeIDNative(long handle);
    private static native String getAccountIDNative(long handle);
    private static native String getAccountNameNative(long handle);
    private static native String getAccountKindNative(long handle);
    private static native String getOfferIDNative(long handle);
    private static native int getAmountNative(long handle);
    private static native String getBuySellNative(long handle);
    private static native double getOpenRateNative(long handle);
    private static native double getOpenTimeNative(long handle);
    private static native String getOpenQuoteIDNative(long handle);
    private static native String getOpenOrderIDNative(long handle);
    private static native String getOpenOrderReqIDNative(long handle);
    private static native String getOpenOrderRequestTXTNative(long handle);
    private static native double getCommissionNative(long handle);
    private static native double getRolloverInterestNative(long handle);
    private static native String getTradeIDOriginNative(long handle);
    private static native int getUsedMarginNative(long handle);
    private static native String getValueDateNative(long handle);
    private static native String getPartiesNative(long handle);
}
