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
        return getAccountIDNative(handle());
    }

    public String getAccountName() {
        return getAccountNameNative(handle());
    }

    public String getAccountKind() {
        return getAccountKindNative(handle());
    }

    public double getBalance() {
        return getBalanceNative(handle());
    }

    public double getNonTradeEquity() {
        return getNonTradeEquityNative(handle());
    }

    public double getM2MEquity() {
        return getM2MEquityNative(handle());
    }

    public double getUsedMargin() {
        return getUsedMarginNative(handle());
    }

    public double getUsedMargin3() {
        return getUsedMargin3Native(handle());
    }

    public String getMarginCallFlag() {
        return getMarginCallFlagNative(handle());
    }

    /** LastMarginCallDate, as an OLE automation date. */
    public double getLastMarginCallDate() {
        return getLastMarginCallDateNative(handle());
    }

    public String getMaintenanceType() {
        return getMaintenanceTypeNative(handle());
    }

    public int getAmountLimit() {
        return getAmountLimitNative(handle());
    }

    public int getBaseUnitSize() {
        return getBaseUnitSizeNative(handle());
    }

    public boolean getMaintenanceFlag() {
        return getMaintenanceFlagNative(handle());
    }

    public String getManagerAccountID() {
        return getManagerAccountIDNative(handle());
    }

    public String getLevarageProfileID() {
        return getLevarageProfileIDNative(handle());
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
