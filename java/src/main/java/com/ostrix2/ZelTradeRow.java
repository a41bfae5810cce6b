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
        return call(ZelTradeRow::getTradeIDNative);
    }

    public String getAccountID() {
        return call(ZelTradeRow::getAccountIDNative);
    }

    public String getAccountName() {
        return call(ZelTradeRow::getAccountNameNative);
    }

    public String getAccountKind() {
        return call(ZelTradeRow::getAccountKindNative);
    }

    public String getOfferID() {
        return call(ZelTradeRow::getOfferIDNative);
    }

    public int getAmount() {
        return callInt(ZelTradeRow::getAmountNative);
    }

    public String getBuySell() {
        return call(ZelTradeRow::getBuySellNative);
    }

    public double getOpenRate() {
        return callDouble(ZelTradeRow::getOpenRateNative);
    }

    /** OpenTime, as an OLE automation date. */
    public double getOpenTime() {
        return callDouble(ZelTradeRow::getOpenTimeNative);
    }

    public String getOpenQuoteID() {
        return call(ZelTradeRow::getOpenQuoteIDNative);
    }

    public String getOpenOrderID() {
        return call(ZelTradeRow::getOpenOrderIDNative);
    }

    public String getOpenOrderReqID() {
        return call(ZelTradeRow::getOpenOrderReqIDNative);
    }

    public String getOpenOrderRequestTXT() {
        return call(ZelTradeRow::getOpenOrderRequestTXTNative);
    }

    public double getCommission() {
        return callDouble(ZelTradeRow::getCommissionNative);
    }

    public double getRolloverInterest() {
        return callDouble(ZelTradeRow::getRolloverInterestNative);
    }

    public String getTradeIDOrigin() {
        return call(ZelTradeRow::getTradeIDOriginNative);
    }

    public int getUsedMargin() {
        return callInt(ZelTradeRow::getUsedMarginNative);
    }

    public String getValueDate() {
        return call(ZelTradeRow::getValueDateNative);
    }

    public String getParties() {
        return call(ZelTradeRow::getPartiesNative);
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
