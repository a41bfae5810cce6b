package com.ostrix2;

/**
 * Which order operations the logged-in user may perform ({@link ZelLoginRules#getPermissionChecker}).
 * The answers are advisory: the server decides whether a command is accepted.
 *
 * <p>Every {@code can...} method taking an instrument answers a {@link ZelPermissionStatus}:
 * {@code ENABLED}, {@code DISABLED} (also for a symbol the session does not know) or
 * {@code HIDDEN}; a null or empty instrument asks without an instrument. The
 * {@code canUse...} methods answer whether that kind of trailing may be used. Thread-safe.
 */
public class ZelPermissionChecker extends AZelObject {
    ZelPermissionChecker(long handle) {
        super(handle);
    }

    public int canCreateMarketOpenOrder(String instrument) {
        return canCreateMarketOpenOrderNative(handle(), instrument);
    }

    public int canChangeMarketOpenOrder(String instrument) {
        return canChangeMarketOpenOrderNative(handle(), instrument);
    }

    public int canDeleteMarketOpenOrder(String instrument) {
        return canDeleteMarketOpenOrderNative(handle(), instrument);
    }

    public int canCreateMarketCloseOrder(String instrument) {
        return canCreateMarketCloseOrderNative(handle(), instrument);
    }

    public int canChangeMarketCloseOrder(String instrument) {
        return canChangeMarketCloseOrderNative(handle(), instrument);
    }

    public int canDeleteMarketCloseOrder(String instrument) {
        return canDeleteMarketCloseOrderNative(handle(), instrument);
    }

    public int canCreateEntryOrder(String instrument) {
        return canCreateEntryOrderNative(handle(), instrument);
    }

    public int canChangeEntryOrder(String instrument) {
        return canChangeEntryOrderNative(handle(), instrument);
    }

    public int canDeleteEntryOrder(String instrument) {
        return canDeleteEntryOrderNative(handle(), instrument);
    }

    public int canCreateStopLimitOrder(String instrument) {
        return canCreateStopLimitOrderNative(handle(), instrument);
    }

    public int canChangeStopLimitOrder(String instrument) {
        return canChangeStopLimitOrderNative(handle(), instrument);
    }

    public int canDeleteStopLimitOrder(String instrument) {
        return canDeleteStopLimitOrderNative(handle(), instrument);
    }

    public int canRequestQuote(String instrument) {
        return canRequestQuoteNative(handle(), instrument);
    }

    public int canAcceptQuote(String instrument) {
        return canAcceptQuoteNative(handle(), instrument);
    }

    public int canDeleteQuote(String instrument) {
        return canDeleteQuoteNative(handle(), instrument);
    }

    public int canCreateOCO(String instrument) {
        return canCreateOCONative(handle(), instrument);
    }

    public int canCreateOTO(String instrument) {
        return canCreateOTONative(handle(), instrument);
    }

    public int canJoinToNewContingencyGroup(String instrument) {
        return canJoinToNewContingencyGroupNative(handle(), instrument);
    }

    public int canJoinToExistingContingencyGroup(String instrument) {
        return canJoinToExistingContingencyGroupNative(handle(), instrument);
    }

    public int canRemoveFromContingencyGroup(String instrument) {
        return canRemoveFromContingencyGroupNative(handle(), instrument);
    }

    public int canChangeOfferSubscription(String instrument) {
        return canChangeOfferSubscriptionNative(handle(), instrument);
    }

    public int canCreateNetCloseOrder(String instrument) {
        return canCreateNetCloseOrderNative(handle(), instrument);
    }

    public int canChangeNetCloseOrder(String instrument) {
        return canChangeNetCloseOrderNative(handle(), instrument);
    }

    public int canDeleteNetCloseOrder(String instrument) {
        return canDeleteNetCloseOrderNative(handle(), instrument);
    }

    public int canCreateNetStopLimitOrder(String instrument) {
        return canCreateNetStopLimitOrderNative(handle(), instrument);
    }

    public int canChangeNetStopLimitOrder(String instrument) {
        return canChangeNetStopLimitOrderNative(handle(), instrument);
    }

    public int canDeleteNetStopLimitOrder(String instrument) {
        return canDeleteNetStopLimitOrderNative(handle(), instrument);
    }

    public boolean canUseDynamicTrailingForStop() {
        return canUseDynamicTrailingForStopNative(handle()) == 1;
    }

    public boolean canUseDynamicTrailingForLimit() {
        return canUseDynamicTrailingForLimitNative(handle()) == 1;
    }

    public boolean canUseDynamicTrailingForEntryStop() {
        return canUseDynamicTrailingForEntryStopNative(handle()) == 1;
    }

    public boolean canUseDynamicTrailingForEntryLimit() {
        return canUseDynamicTrailingForEntryLimitNative(handle()) == 1;
    }

    public boolean canUseFluctuateTrailingForStop() {
        return canUseFluctuateTrailingForStopNative(handle()) == 1;
    }

    public boolean canUseFluctuateTrailingForLimit() {
        return canUseFluctuateTrailingForLimitNative(handle()) == 1;
    }

    public boolean canUseFluctuateTrailingForEntryStop() {
        return canUseFluctuateTrailingForEntryStopNative(handle()) == 1;
    }

    public boolean canUseFluctuateTrailingForEntryLimit() {
        return canUseFluctuateTrailingForEntryLimitNative(handle()) == 1;
    }

    private static native int canCreateMarketOpenOrderNative(long handle, String instrument);
    private static native int canChangeMarketOpenOrderNative(long handle, String instrument);
    private static native int canDeleteMarketOpenOrderNative(long handle, String instrument);
    private static native int canCreateMarketCloseOrderNative(long handle, String instrument);
    private static native int canChangeMarketCloseOrderNative(long handle, String instrument);
    private static native int canDeleteMarketCloseOrderNative(long handle, String instrument);
    private static native int canCreateEntryOrderNative(long handle, String instrument);
    private static native int canChangeEntryOrderNative(long handle, String instrument);
    private static native int canDeleteEntryOrderNative(long handle, String instrument);
    private static native int canCreateStopLimitOrderNative(long handle, String instrument);
    private static native int canChangeStopLimitOrderNative(long handle, String instrument);
    private static native int canDeleteStopLimitOrderNative(long handle, String instrument);
    private static native int canRequestQuoteNative(long handle, String instrument);
    private static native int canAcceptQuoteNative(long handle, String instrument);
    private static native int canDeleteQuoteNative(long handle, String instrument);
    private static native int canCreateOCONative(long handle, String instrument);
    private static native int canCreateOTONative(long handle, String instrument);
    private static native int canJoinToNewContingencyGroupNative(long handle, String instrument);
    private static native int canJoinToExistingContingencyGroupNative(long handle, String instrument);
    private static native int canRemoveFromContingencyGroupNative(long handle, String instrument);
    private static native int canChangeOfferSubscriptionNative(long handle, String instrument);
    private static native int canCreateNetCloseOrderNative(long handle, String instrument);
    private static native int canChangeNetCloseOrderNative(long handle, String instrument);
    private static native int canDeleteNetCloseOrderNative(long handle, String instrument);
    private static native int canCreateNetStopLimitOrderNative(long handle, String instrument);
    private static native int canChangeNetStopLimitOrderNative(long handle, String instrument);
    private static native int canDeleteNetStopLimitOrderNative(long handle, String instrument);

    private static native int canUseDynamicTrailingForStopNative(long handle);
    private static native int canUseDynamicTrailingForLimitNative(long handle);
    private static native int canUseDynamicTrailingForEntryStopNative(long handle);
    private static native int canUseDynamicTrailingForEntryLimitNative(long handle);
    private static native int canUseFluctuateTrailingForStopNative(long handle);
    private static native int canUseFluctuateTrailingForLimitNative(long handle);
    private static native int canUseFluctuateTrailingForEntryStopNative(long handle);
    private static native int canUseFluctuateTrailingForEntryLimitNative(long handle);
}
