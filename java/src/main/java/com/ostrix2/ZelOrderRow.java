package com.ostrix2;

/**
 * A row of the orders table, read field by field; the same row can be read cell by cell
 * through {@link ZelRow}. Texts are never null (an empty field gives an empty string); dates
 * are OLE automation dates (days since 1899-12-30, UTC), see {@link Utils#oleDateToCalendar}.
 * A getter of a row of another table, which no reader hands out as this class, answers
 * null, 0 or false.
 */
public class ZelOrderRow extends ZelRow {
    ZelOrderRow(long handle) {
        super(handle);
    }

    public String getOrderID() {
        return getOrderIDNative(handle());
    }

    public String getRequestID() {
        return getRequestIDNative(handle());
    }

    public double getRate() {
        return getRateNative(handle());
    }

    public double getExecutionRate() {
        return getExecutionRateNative(handle());
    }

    public double getRateMin() {
        return getRateMinNative(handle());
    }

    public double getRateMax() {
        return getRateMaxNative(handle());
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

    public String getOfferID() {
        return getOfferIDNative(handle());
    }

    public boolean getNetQuantity() {
        return getNetQuantityNative(handle());
    }

    public String getBuySell() {
        return getBuySellNative(handle());
    }

    public String getStage() {
        return getStageNative(handle());
    }

    public String getType() {
        return getTypeNative(handle());
    }

    public String getStatus() {
        return getStatusNative(handle());
    }

    /** StatusTime, as an OLE automation date. */
    public double getStatusTime() {
        return getStatusTimeNative(handle());
    }

    public int getAmount() {
        return getAmountNative(handle());
    }

    public double getLifetime() {
        return getLifetimeNative(handle());
    }

    public double getAtMarket() {
        return getAtMarketNative(handle());
    }

    public int getTrailStep() {
        return getTrailStepNative(handle());
    }

    public double getTrailRate() {
        return getTrailRateNative(handle());
    }

    public String getTimeInForce() {
        return getTimeInForceNative(handle());
    }

    public String getAccountKind() {
        return getAccountKindNative(handle());
    }

    public String getRequestTXT() {
        return getRequestTXTNative(handle());
    }

    public String getContingentOrderID() {
        return getContingentOrderIDNative(handle());
    }

    public int getContingencyType() {
        return getContingencyTypeNative(handle());
    }

    public String getPrimaryID() {
        return getPrimaryIDNative(handle());
    }

    public int getOriginAmount() {
        return getOriginAmountNative(handle());
    }

    public int getFilledAmount() {
        return getFilledAmountNative(handle());
    }

    public boolean getWorkingIndicator() {
        return getWorkingIndicatorNative(handle());
    }

    public String getPegType() {
        return getPegTypeNative(handle());
    }

    public double getPegOffset() {
        return getPegOffsetNative(handle());
    }

    /** ExpireDate, as an OLE automation date. */
    public double getExpireDate() {
        return getExpireDateNative(handle());
    }

    public String getValueDate() {
        return getValueDateNative(handle());
    }

    public String getParties() {
        return getPartiesNative(handle());
    }

    private static native String getOrderIDNative(long handle);
    private static native String getRequestIDNative(long handle);
    private static native double getRateNative(long handle);
    private static native double getExecutionRateNative(long handle);
    private static native double getRateMinNative(long handle);
    private static native double getRateMaxNative(long handle);
    private static native String getTradeIDNative(long handle);
    private static native String getAccountIDNative(long handle);
    private static native String getAccountNameNative(long handle);
    private static native String getOfferIDNative(long handle);
    private static native boolean getNetQuantityNative(long handle);
    private static native String getBuySellNative(long handle);
    private static native String getStageNative(long handle);
    private static native String getTypeNative(long handle);
    private static native String getStatusNative(long handle);
    private static native double getStatusTimeNative(long handle);
    private static native int getAmountNative(long handle);
    private static native double getLifetimeNative(long handle);
    private static native double getAtMarketNative(long handle);
    private static native int getTrailStepNative(long handle);
    private static native double getTrailRateNative(long handle);
    private static native String getTimeInForceNative(long handle);
    private static native String getAccountKindNative(long handle);
    private static native String getRequestTXTNative(long handle);
    private static native String getContingentOrderIDNative(long handle);
    private static native int getContingencyTypeNative(long handle);
    private static native String getPrimaryIDNative(long handle);
    private static native int getOriginAmountNative(long handle);
    private static native int getFilledAmountNative(long handle);
    private static native boolean getWorkingIndicatorNative(long handle);
    private static native String getPegTypeNative(long handle);
    private static native double getPegOffsetNative(long handle);
    private static native double getExpireDateNative(long handle);
    private static native String getValueDateNative(long handle);
    private static native String getPartiesNative(long handle);
}
