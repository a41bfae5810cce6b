package com.ostrix2;

/**
 * A row of the accounts table, read field by field; the same row can be read cell by cell
 * through {@link ZelRow}. Texts are never null (an empty field gives an empty string); dates
 * are OLE automation dates (days since 1899-12-30, UTC), see {@link Utils#oleDateToCalendar}.
 * A getter of a row of another table, which no reader hands out as this class, answers
 * null, 0 or false.
 */
public class ZelAccountRow extends ZelRow {
    ZelAccountRow(long handle) {
        super(handle);
    }

    public String getAccountID() {
        return call(ZelAccountRow::getAccountIDNative);
    }

    public String getAccountName() {
        return call(ZelAccountRow::getAccountNameNative);
    }

    public String getAccountKind() {
        return call(ZelAccountRow::getAccountKindNative);
    }

    public double getBalance() {
        return callDouble(ZelAccountRow::getBalanceNative);
    }

    public double getNonTradeEquity() {
        return callDouble(ZelAccountRow::getNonTradeEquityNative);
    }

    public double getM2MEquity() {
        return callDouble(ZelAccountRow::getM2MEquityNative);
    }

    public double getUsedMargin() {
        return callDouble(ZelAccountRow::getUsedMarginNative);
    }

    public double getUsedMargin3() {
        return callDouble(ZelAccountRow::getUsedMargin3Native);
    }

    public String getMarginCallFlag() {
        return call(ZelAccountRow::getMarginCallFlagNative);
    }

    /** LastMarginCallDate, as an OLE automation date. */
    public double getLastMarginCallDate() {
        return callDouble(ZelAccountRow::getLastMarginCallDateNative);
    }

    public String getMaintenanceType() {
        return call(ZelAccountRow::getMaintenanceTypeNative);
    }

    public int getAmountLimit() {
        return callInt(ZelAccountRow::getAmountLimitNative);
    }

    public int getBaseUnitSize() {
        return callInt(ZelAccountRow::getBaseUnitSizeNative);
    }

    public boolean getMaintenanceFlag() {
        return callBoolean(ZelAccountRow::getMaintenanceFlagNative);
    }

    public String getManagerAccountID() {
        return call(ZelAccountRow::getManagerAccountIDNative);
    }

    public String getLevarageProfileID() {
        return call(ZelAccountRow::getLevarageProfileIDNative);
    }

    private static native String getAccountIDNative(long handle);
    private static native String getAccountNameNative(long handle);
    private static native String getAccountKindNative(long handle);
    private static native double getBalanceNative(long handle);
    private static native double getNonTradeEquityNative(long handle);
    private static native double getM2MEquityNative(long handle);
    private static native double getUsedMarginNative(long handle);
    private static native double getUsedMargin3Native(long handle);
    private static native String getMarginCallFlagNative(long handle);
    private static native double getLastMarginCallDateNative(long handle);
    private static native String getMaintenanceTypeNative(long handle);
    private static native int getAmountLimitNative(long handle);
    private static native int getBaseUnitSizeNative(long handle);
    private static native boolean getMaintenanceFlagNative(long handle);
    private static native String getManagerAccountIDNative(long handle);
    private static native String getLevarageProfileIDNative(long handle);
}
