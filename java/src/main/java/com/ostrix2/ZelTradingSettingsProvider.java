package com.ostrix2;

/**
 * The order limits of the login ({@link ZelLoginRules#getTradingSettingsProvider}), per
 * instrument symbol and account. An account may be null; a symbol the session does not know
 * answers 0 ({@link #getMarketStatus}: {@link ZelMarketStatus#CLOSED}), and so does a null
 * symbol. Every answer is computed from the session's data at the time of the call.
 * Thread-safe.
 */
public class ZelTradingSettingsProvider extends AZelObject {
    ZelTradingSettingsProvider(long handle) {
        super(handle);
    }

    // Conditional distances in points.

    public int getCondDistStopForTrade(String instrument) {
        return getCondDistStopForTradeNative(handle(), instrument);
    }

    public int getCondDistLimitForTrade(String instrument) {
        return getCondDistLimitForTradeNative(handle(), instrument);
    }

    public int getCondDistStopForEntryOrder(String instrument) {
        return getCondDistStopForEntryOrderNative(handle(), instrument);
    }

    public int getCondDistLimitForEntryOrder(String instrument) {
        return getCondDistLimitForEntryOrderNative(handle(), instrument);
    }

    public int getCondDistEntryStop(String instrument) {
        return getCondDistEntryStopNative(handle(), instrument);
    }

    public int getCondDistEntryLimit(String instrument) {
        return getCondDistEntryLimitNative(handle(), instrument);
    }

    // Quantity limits and the base unit size of an order for the account (may be null).

    public int getMinQuantity(String instrument, ZelAccountRow account) {
        return getMinQuantityNative(handle(), instrument, ZelRow.handleOf(account));
    }

    public int getMaxQuantity(String instrument, ZelAccountRow account) {
        return getMaxQuantityNative(handle(), instrument, ZelRow.handleOf(account));
    }

    public int getBaseUnitSize(String instrument, ZelAccountRow account) {
        return getBaseUnitSizeNative(handle(), instrument, ZelRow.handleOf(account));
    }

    /** A {@link ZelMarketStatus} number. */
    public int getMarketStatus(String instrument) {
        return getMarketStatusNative(handle(), instrument);
    }

    // Trailing-step range in points.

    public int getMinTrailingStepForStop() {
        return getMinTrailingStepForStopNative(handle());
    }

    public int getMinTrailingStepForLimit() {
        return getMinTrailingStepForLimitNative(handle());
    }

    public int getMinTrailingStepForEntryStop() {
        return getMinTrailingStepForEntryStopNative(handle());
    }

    public int getMinTrailingStepForEntryLimit() {
        return getMinTrailingStepForEntryLimitNative(handle());
    }

    public int getMaxTrailingStepForStop() {
        return getMaxTrailingStepForStopNative(handle());
    }

    public int getMaxTrailingStepForLimit() {
        return getMaxTrailingStepForLimitNative(handle());
    }

    public int getMaxTrailingStepForEntryStop() {
        return getMaxTrailingStepForEntryStopNative(handle());
    }

    public int getMaxTrailingStepForEntryLimit() {
        return getMaxTrailingStepForEntryLimitNative(handle());
    }

    /** The margin requirement of the account for one base unit of the instrument; 0 without one. */
    public double getMMR(String instrument, ZelAccountRow account) {
        return getMMRNative(handle(), instrument, ZelRow.handleOf(account));
    }

    /**
     * The three margin levels of the account for the instrument. {@link ZelMargins#complete()}
     * is true only when the session uses three levels and knows them; otherwise the values
     * are zeros or the one known level three times.
     */
    public ZelMargins getMargins(String instrument, ZelAccountRow account) {
        java.util.concurrent.atomic.AtomicReference<Double> first = new java.util.concurrent.atomic.AtomicReference<>(0.0);
        java.util.concurrent.atomic.AtomicReference<Double> second = new java.util.concurrent.atomic.AtomicReference<>(0.0);
        java.util.concurrent.atomic.AtomicReference<Double> third = new java.util.concurrent.atomic.AtomicReference<>(0.0);
        boolean complete = getMargins(handle(), instrument, ZelRow.handleOf(account), first, second, third);
        return new ZelMargins(complete, first.get(), second.get(), third.get());
    }

    private static native int getCondDistStopForTradeNative(long handle, String instrument);
    private static native int getCondDistLimitForTradeNative(long handle, String instrument);
    private static native int getCondDistStopForEntryOrderNative(long handle, String instrument);
    private static native int getCondDistLimitForEntryOrderNative(long handle, String instrument);
    private static native int getCondDistEntryStopNative(long handle, String instrument);
    private static native int getCondDistEntryLimitNative(long handle, String instrument);
    private static native int getMinQuantityNative(long handle, String instrument, long account);
    private static native int getMaxQuantityNative(long handle, String instrument, long account);
    private static native int getBaseUnitSizeNative(long handle, String instrument, long account);
    private static native int getMarketStatusNative(long handle, String instrument);
    private static native int getMinTrailingStepForStopNative(long handle);
    private static native int getMinTrailingStepForLimitNative(long handle);
    private static native int getMinTrailingStepForEntryStopNative(long handle);
    private static native int getMinTrailingStepForEntryLimitNative(long handle);
    private static native int getMaxTrailingStepForStopNative(long handle);
    private static native int getMaxTrailingStepForLimitNative(long handle);
    private static native int getMaxTrailingStepForEntryStopNative(long handle);
    private static native int getMaxTrailingStepForEntryLimitNative(long handle);
    private static native double getMMRNative(long handle, String instrument, long account);
    private static native boolean getMargins(long handle, String instrument, long account,
            java.util.concurrent.atomic.AtomicReference<Double> first,
            java.util.concurrent.atomic.AtomicReference<Double> second,
            java.util.concurrent.atomic.AtomicReference<Double> third);
}
