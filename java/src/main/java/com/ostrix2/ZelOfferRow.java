package com.ostrix2;

/**
 * A row of the offers table: the live prices of one instrument, read field by field; the same row can be read cell by cell
 * through {@link ZelRow}. Texts are never null (an empty field gives an empty string); dates
 * are OLE automation dates (days since 1899-12-30, UTC), see {@link Utils#oleDateToCalendar}.
 * A getter of a row of another table, which no reader hands out as this class, answers
 * null, 0 or false.
 */
public class ZelOfferRow extends ZelRow {
    ZelOfferRow(long handle) {
        super(handle);
    }

    public String getOfferID() {
        return getOfferIDNative(handle());
    }

    public String getInstrument() {
        return getInstrumentNative(handle());
    }

    public String getQuoteID() {
        return getQuoteIDNative(handle());
    }

    public double getBid() {
        return getBidNative(handle());
    }

    public double getAsk() {
        return getAskNative(handle());
    }

    public double getLow() {
        return getLowNative(handle());
    }

    public double getHigh() {
        return getHighNative(handle());
    }

    public int getVolume() {
        return getVolumeNative(handle());
    }

    /** Time, as an OLE automation date. */
    public double getTime() {
        return getTimeNative(handle());
    }

    public String getBidTradable() {
        return getBidTradableNative(handle());
    }

    public String getAskTradable() {
        return getAskTradableNative(handle());
    }

    public double getSellInterest() {
        return getSellInterestNative(handle());
    }

    public double getBuyInterest() {
        return getBuyInterestNative(handle());
    }

    public String getContractCurrency() {
        return getContractCurrencyNative(handle());
    }

    public int getDigits() {
        return getDigitsNative(handle());
    }

    public double getPointSize() {
        return getPointSizeNative(handle());
    }

    public String getSubscriptionStatus() {
        return getSubscriptionStatusNative(handle());
    }

    public int getInstrumentType() {
        return getInstrumentTypeNative(handle());
    }

    public int getContractMultiplier() {
        return getContractMultiplierNative(handle());
    }

    public String getTradingStatus() {
        return getTradingStatusNative(handle());
    }

    public String getValueDate() {
        return getValueDateNative(handle());
    }

    // Whether the server sent a valid value for each field, in field order.

    public boolean isOfferIDValid() {
        return isOfferIDValidNative(handle());
    }

    public boolean isInstrumentValid() {
        return isInstrumentValidNative(handle());
    }

    public boolean isQuoteIDValid() {
        return isQuoteIDValidNative(handle());
    }

    public boolean isBidValid() {
        return isBidValidNative(handle());
    }

    public boolean isAskValid() {
        return isAskValidNative(handle());
    }

    public boolean isLowValid() {
        return isLowValidNative(handle());
    }

    public boolean isHighValid() {
        return isHighValidNative(handle());
    }

    public boolean isVolumeValid() {
        return isVolumeValidNative(handle());
    }

    public boolean isTimeValid() {
        return isTimeValidNative(handle());
    }

    public boolean isBidTradableValid() {
        return isBidTradableValidNative(handle());
    }

    public boolean isAskTradableValid() {
        return isAskTradableValidNative(handle());
    }

    public boolean isSellInterestValid() {
        return isSellInterestValidNative(handle());
    }

    public boolean isBuyInterestValid() {
        return isBuyInterestValidNative(handle());
    }

    public boolean isContractCurrencyValid() {
        return isContractCurrencyValidNative(handle());
    }

    public boolean isDigitsValid() {
        return isDigitsValidNative(handle());
    }

    public boolean isPointSizeValid() {
        return isPointSizeValidNative(handle());
    }

    public boolean isSubscriptionStatusValid() {
        return isSubscriptionStatusValidNative(handle());
    }

    public boolean isInstrumentTypeValid() {
        return isInstrumentTypeValidNative(handle());
    }

    public boolean isContractMultiplierValid() {
        return isContractMultiplierValidNative(handle());
    }

    public boolean isTradingStatusValid() {
        return isTradingStatusValidNative(handle());
    }

    public boolean isValueDateValid() {
        return isValueDateValidNative(handle());
    }

    private static native String getOfferIDNative(long handle);
    private static native String getInstrumentNative(long handle);
    private static native String getQuoteIDNative(long handle);
    private static native double getBidNative(long handle);
    private static native double getAskNative(long handle);
    private static native double getLowNative(long handle);
    private static native double getHighNative(long handle);
    private static native int getVolumeNative(long handle);
    private static native double getTimeNative(long handle);
    private static native String getBidTradableNative(long handle);
    private static native String getAskTradableNative(long handle);
    private static native double getSellInterestNative(long handle);
    private static native double getBuyInterestNative(long handle);
    private static native String getContractCurrencyNative(long handle);
    private static native int getDigitsNative(long handle);
    private static native double getPointSizeNative(long handle);
    private static native String getSubscriptionStatusNative(long handle);
    private static native int getInstrumentTypeNative(long handle);
    private static native int getContractMultiplierNative(long handle);
    private static native String getTradingStatusNative(long handle);
    private static native String getValueDateNative(long handle);

    private static native boolean isOfferIDValidNative(long handle);
    private static native boolean isInstrumentValidNative(long handle);
    private static native boolean isQuoteIDValidNative(long handle);
    private static native boolean isBidValidNative(long handle);
    private static native boolean isAskValidNative(long handle);
    private static native boolean isLowValidNative(long handle);
    private static native boolean isHighValidNative(long handle);
    private static native boolean isVolumeValidNative(long handle);
    private static native boolean isTimeValidNative(long handle);
    private static native boolean isBidTradableValidNative(long handle);
    private static native boolean isAskTradableValidNative(long handle);
    private static native boolean isSellInterestValidNative(long handle);
    private static native boolean isBuyInterestValidNative(long handle);
    private static native boolean isContractCurrencyValidNative(long handle);
    private static native boolean isDigitsValidNative(long handle);
    private static native boolean isPointSizeValidNative(long handle);
    private static native boolean isSubscriptionStatusValidNative(long handle);
    private static native boolean isInstrumentTypeValidNative(long handle);
    private static native boolean isContractMultiplierValidNative(long handle);
    private static native boolean isTradingStatusValidNative(long handle);
    private static native boolean isValueDateValidNative(long handle);
}
