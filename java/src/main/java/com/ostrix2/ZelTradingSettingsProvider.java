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
        return callInt(h -> getCondDistStopForTradeNative(h, instrument));
    }

    public int getCondDistLimitForTrade(String instrument) {
        return callInt(h -> getCondDistLimitForTradeNative(h, instrument));
    }

    public int getCondDistStopForEntryOrder(String instrument) {
        return callInt(h -> getCondDistStopForEntryOrderNative(h, instrument));
    }

    public int getCondDistLimitForEntryOrder(String instrument) {
        return callInt(h -> getCondDistLimitForEntryOrderNative(h, instrument));
    }

    public int getCondDistEntryStop(String instrument) {
        return callInt(h -> getCondDistEntryStopNative(h, instrument));
    }

    public int getCondDistEntryLimit(String instrument) {
        return callInt(h -> getCondDistEntryLimitNative(h, instrument));
    }

    // Quantity limits and the base unit size of an order for the account (may be null).

    public int getMinQuantity(String instrument, ZelAccountRow account) {
        return callWith(account, (h, o) -> getMinQuantityNative(h, instrument, o));
    }

    public int getMaxQuantity(String instrument, ZelAccountRow account) {
        return callWith(account, (h, o) -> getMaxQuantityNative(h, instrument, o));
    }

    public int getBaseUnitSize(String instrument, ZelAccountRow account) {
        return callWith(account, (h, o) -> getBaseUnitSizeNative(h, instrument, o));
    }

    /** A {@link ZelMarketStatus} number. */
    public int getMarketStatus(String instrument) {
        return callInt(h -> getMarketStatusNative(h, instrument));
    }

    // Trailing-step range in points.

    public int getMinTrailingStepForStop() {
        return callInt(ZelTradingSettingsProvider::getMinTrailingStepForStopNative);
    }

    public int getMinTrailingStepForLimit() {
        return callInt(ZelTradingSettingsProvider::getMinTrailingStepForLimitNative);
    }

    public int getMinTrailingStepForEntryStop() {
        return callInt(ZelTradingSettingsProvider::getMinTrailingStepForEntryStopNative);
    }

    public int getMinTrailingStepForEntryLimit() {
        return callInt(ZelTradingSettingsProvider::getMinTrailingStepForEntryLimitNative);
    }

    public int getMaxTrailingStepForStop() {
        return callInt(ZelTradingSettingsProvider::getMaxTrailingStepForStopNative);
    }

    public int getMaxTrailingStepForLimit() {
        return callInt(ZelTradingSettingsProvider::getMaxTrailingStepForLimitNative);
    }

    public int getMaxTrailingStepForEntryStop() {
        return callInt(ZelTradingSettingsProvider::getMaxTrailingStepForEntryStopNative);
    }

    public int getMaxTrailingStepForEntryLimit() {
        return callInt(ZelTradingSettingsProvider::getMaxTrailingStepForEntryLimitNative);
    }

    /** The margin requirement of the account for one base unit of the instrument; 0 without one. */
    public double getMMR(String instrument, ZelAccountRow account) {
        return callWith(account, (h, o) -> getMMRNative(h, instrument, o));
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
        boolean complete = callWith(account, (h, o) ->
                getMargins(h, instrument, o, first, second, third));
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
