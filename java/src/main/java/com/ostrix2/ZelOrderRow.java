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
        return call(ZelOrderRow::getOrderIDNative);
    }

    public String getRequestID() {
        return call(ZelOrderRow::getRequestIDNative);
    }

    public double getRate() {
        return callDouble(ZelOrderRow::getRateNative);
    }

    public double getExecutionRate() {
        return callDouble(ZelOrderRow::getExecutionRateNative);
    }

    public double getRateMin() {
        return callDouble(ZelOrderRow::getRateMinNative);
    }

    public double getRateMax() {
        return callDouble(ZelOrderRow::getRateMaxNative);
    }

    public String getTradeID() {
        return call(ZelOrderRow::getTradeIDNative);
    }

    public String getAccountID() {
        return call(ZelOrderRow::getAccountIDNative);
    }

    public String getAccountName() {
        return call(ZelOrderRow::getAccountNameNative);
    }

    public String getOfferID() {
        return call(ZelOrderRow::getOfferIDNative);
    }

    public boolean getNetQuantity() {
        return callBoolean(ZelOrderRow::getNetQuantityNative);
    }

    public String getBuySell() {
        return call(ZelOrderRow::getBuySellNative);
    }

    public String getStage() {
        return call(ZelOrderRow::getStageNative);
    }

    public String getType() {
        return call(ZelOrderRow::getTypeNative);
    }

    public String getStatus() {
        return call(ZelOrderRow::getStatusNative);
    }

    /** StatusTime, as an OLE automation date. */
    public double getStatusTime() {
        return callDouble(ZelOrderRow::getStatusTimeNative);
    }

    public int getAmount() {
        return callInt(ZelOrderRow::getAmountNative);
    }

    public double getLifetime() {
        return callDouble(ZelOrderRow::getLifetimeNative);
    }

    public double getAtMarket() {
        return callDouble(ZelOrderRow::getAtMarketNative);
    }

    public int getTrailStep() {
        return callInt(ZelOrderRow::getTrailStepNative);
    }

    public double getTrailRate() {
        return callDouble(ZelOrderRow::getTrailRateNative);
    }

    public String getTimeInForce() {
        return call(ZelOrderRow::getTimeInForceNative);
    }

    public String getAccountKind() {
        return call(ZelOrderRow::getAccountKindNative);
    }

    public String getRequestTXT() {
        return call(ZelOrderRow::getRequestTXTNative);
    }

    public String getContingentOrderID() {
        return call(ZelOrderRow::getContingentOrderIDNative);
    }

    public int getContingencyType() {
        return callInt(ZelOrderRow::getContingencyTypeNative);
    }

    public String getPrimaryID() {
        return call(ZelOrderRow::getPrimaryIDNative);
    }

    public int getOriginAmount() {
        return callInt(ZelOrderRow::getOriginAmountNative);
    }

    public int getFilledAmount() {
        return callInt(ZelOrderRow::getFilledAmountNative);
    }

    public boolean getWorkingIndicator() {
        return callBoolean(ZelOrderRow::getWorkingIndicatorNative);
    }

    public String getPegType() {
        return call(ZelOrderRow::getPegTypeNative);
    }

    public double getPegOffset() {
        return callDouble(ZelOrderRow::getPegOffsetNative);
    }

    /** ExpireDate, as an OLE automation date. */
    public double getExpireDate() {
        return callDouble(ZelOrderRow::getExpireDateNative);
    }

    public String getValueDate() {
        return call(ZelOrderRow::getValueDateNative);
    }

    public String getParties() {
        return call(ZelOrderRow::getPartiesNative);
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
