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
        return call(ZelOfferRow::getOfferIDNative);
    }

    public String getInstrument() {
        return call(ZelOfferRow::getInstrumentNative);
    }

    public String getQuoteID() {
        return call(ZelOfferRow::getQuoteIDNative);
    }

    public double getBid() {
        return callDouble(ZelOfferRow::getBidNative);
    }

    public double getAsk() {
        return callDouble(ZelOfferRow::getAskNative);
    }

    public double getLow() {
        return callDouble(ZelOfferRow::getLowNative);
    }

    public double getHigh() {
        return callDouble(ZelOfferRow::getHighNative);
    }

    public int getVolume() {
        return callInt(ZelOfferRow::getVolumeNative);
    }

    /** Time, as an OLE automation date. */
    public double getTime() {
        return callDouble(ZelOfferRow::getTimeNative);
    }

    public String getBidTradable() {
        return call(ZelOfferRow::getBidTradableNative);
    }

    public String getAskTradable() {
        return call(ZelOfferRow::getAskTradableNative);
    }

    public double getSellInterest() {
        return callDouble(ZelOfferRow::getSellInterestNative);
    }

    public double getBuyInterest() {
        return callDouble(ZelOfferRow::getBuyInterestNative);
    }

    public String getContractCurrency() {
        return call(ZelOfferRow::getContractCurrencyNative);
    }

    public int getDigits() {
        return callInt(ZelOfferRow::getDigitsNative);
    }

    public double getPointSize() {
        return callDouble(ZelOfferRow::getPointSizeNative);
    }

    public String getSubscriptionStatus() {
        return call(ZelOfferRow::getSubscriptionStatusNative);
    }

    public int getInstrumentType() {
        return callInt(ZelOfferRow::getInstrumentTypeNative);
    }

    public int getContractMultiplier() {
        return callInt(ZelOfferRow::getContractMultiplierNative);
    }

    public String getTradingStatus() {
        return call(ZelOfferRow::getTradingStatusNative);
    }

    public String getValueDate() {
        return call(ZelOfferRow::getValueDateNative);
    }

    // Whether the server sent a valid value for each field, in field order.

    public boolean isOfferIDValid() {
        return callBoolean(ZelOfferRow::isOfferIDValidNative);
    }

    public boolean isInstrumentValid() {
        return callBoolean(ZelOfferRow::isInstrumentValidNative);
    }

    public boolean isQuoteIDValid() {
        return callBoolean(ZelOfferRow::isQuoteIDValidNative);
    }

    public boolean isBidValid() {
        return callBoolean(ZelOfferRow::isBidValidNative);
    }

    public boolean isAskValid() {
        return callBoolean(ZelOfferRow::isAskValidNative);
    }

    public boolean isLowValid() {
        return callBoolean(ZelOfferRow::isLowValidNative);
    }

    public boolean isHighValid() {
        return callBoolean(ZelOfferRow::isHighValidNative);
    }

    public boolean isVolumeValid() {
        return callBoolean(ZelOfferRow::isVolumeValidNative);
    }

    public boolean isTimeValid() {
        return callBoolean(ZelOfferRow::isTimeValidNative);
    }

    public boolean isBidTradableValid() {
        return callBoolean(ZelOfferRow::isBidTradableValidNative);
    }

    public boolean isAskTradableValid() {
        return callBoolean(ZelOfferRow::isAskTradableValidNative);
    }

    public boolean isSellInterestValid() {
        return callBoolean(ZelOfferRow::isSellInterestValidNative);
    }

    public boolean isBuyInterestValid() {
        return callBoolean(ZelOfferRow::isBuyInterestValidNative);
    }

    public boolean isContractCurrencyValid() {
        return callBoolean(ZelOfferRow::isContractCurrencyValidNative);
    }

    public boolean isDigitsValid() {
        return callBoolean(ZelOfferRow::isDigitsValidNative);
    }

    public boolean isPointSizeValid() {
        return callBoolean(ZelOfferRow::isPointSizeValidNative);
    }

    public boolean isSubscriptionStatusValid() {
        return callBoolean(ZelOfferRow::isSubscriptionStatusValidNative);
    }

    public boolean isInstrumentTypeValid() {
        return callBoolean(ZelOfferRow::isInstrumentTypeValidNative);
    }

    public boolean isContractMultiplierValid() {
        return callBoolean(ZelOfferRow::isContractMultiplierValidNative);
    }

    public boolean isTradingStatusValid() {
        return callBoolean(ZelOfferRow::isTradingStatusValidNative);
    }

    public boolean isValueDateValid() {
        return callBoolean(ZelOfferRow::isValueDateValidNative);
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
