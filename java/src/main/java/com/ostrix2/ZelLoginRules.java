package com.ostrix2;

/**
 * What the server sent at login ({@link ZelSession#getLoginRules}): the refresh replies of the
 * tables that came with it, the system properties, the permission checker and the trading
 * settings. Thread-safe.
 */
public class ZelLoginRules extends AZelObject {
    ZelLoginRules(long handle) {
        super(handle);
    }

    /** Whether the login brought the refresh reply of table ({@link ZelTable}). */
    public boolean isTableLoadedByDefault(int table) {
        return callBoolean(h -> isTableLoadedByDefaultNative(h, table));
    }

    /** That reply (close it), or null. */
    public ZelResponse getTableRefreshResponse(int table) {
        long response = callLong(h -> getTableRefeshResponseNative(h, table));
        return response == 0 ? null : new ZelResponse(response);
    }

    /** The system-properties reply (close it), or null. */
    public ZelResponse getSystemPropertiesResponse() {
        long response = callLong(ZelLoginRules::getSystemPropertiesResponseNative);
        return response == 0 ? null : new ZelResponse(response);
    }

    /** The permission checker (close it), or null. */
    public ZelPermissionChecker getPermissionChecker() {
        long checker = callLong(ZelLoginRules::getPermissionCheckerNative);
        return checker == 0 ? null : new ZelPermissionChecker(checker);
    }

    /** The trading settings (close them), or null. */
    public ZelTradingSettingsProvider getTradingSettingsProvider() {
        long settings = callLong(ZelLoginRules::getTradingSettingsProviderNative);
        return settings == 0 ? null : new ZelTradingSettingsProvider(settings);
    }

    private static native boolean isTableLoadedByDefaultNative(long handle, int table);

    private static native long getTableRefeshResponseNative(long handle, int table);

    private static native long getSystemPropertiesResponseNative(long handle);

    private static native long getPermissionCheckerNative(long handle);

    private static native long getTradingSettingsProviderNative(long handle);
}
