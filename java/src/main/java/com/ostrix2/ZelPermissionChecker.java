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
        return callInt(h -> canCreateMarketOpenOrderNative(h, instrument));
    }

    public int canChangeMarketOpenOrder(String instrument) {
        return callInt(h -> canChangeMarketOpenOrderNative(h, instrument));
    }

    public int canDeleteMarketOpenOrder(String instrument) {
        return callInt(h -> canDeleteMarketOpenOrderNative(h, instrument));
    }

    public int canCreateMarketCloseOrder(String instrument) {
        return callInt(h -> canCreateMarketCloseOrderNative(h, instrument));
    }

    public int canChangeMarketCloseOrder(String instrument) {
        return callInt(h -> canChangeMarketCloseOrderNative(h, instrument));
    }

    public int canDeleteMarketCloseOrder(String instrument) {
        return callInt(h -> canDeleteMarketCloseOrderNative(h, instrument));
    }

    public int canCreateEntryOrder(String instrument) {
        return callInt(h -> canCreateEntryOrderNative(h, instrument));
    }

    public int canChangeEntryOrder(String instrument) {
        return callInt(h -> canChangeEntryOrderNative(h, instrument));
    }

    public int canDeleteEntryOrder(String instrument) {
        return callInt(h -> canDeleteEntryOrderNative(h, instrument));
    }

    public int canCreateStopLimitOrder(String instrument) {
        return callInt(h -> canCreateStopLimitOrderNative(h, instrument));
    }

    public int canChangeStopLimitOrder(String instrument) {
        return callInt(h -> canChangeStopLimitOrderNative(h, instrument));
    }

    public int canDeleteStopLimitOrder(String instrument) {
        return callInt(h -> canDeleteStopLimitOrderNative(h, instrument));
    }

    public int canRequestQuote(String instrument) {
        return callInt(h -> canRequestQuoteNative(h, instrument));
    }

    public int canAcceptQuote(String instrument) {
        return callInt(h -> canAcceptQuoteNative(h, instrument));
    }

    public int canDeleteQuote(String instrument) {
        return callInt(h -> canDeleteQuoteNative(h, instrument));
    }

    public int canCreateOCO(String instrument) {
        return callInt(h -> canCreateOCONative(h, instrument));
    }

    public int canCreateOTO(String instrument) {
        return callInt(h -> canCreateOTONative(h, instrument));
    }

    public int canJoinToNewContingencyGroup(String instrument) {
        return callInt(h -> canJoinToNewContingencyGroupNative(h, instrument));
    }

    public int canJoinToExistingContingencyGroup(String instrument) {
        return callInt(h -> canJoinToExistingContingencyGroupNative(h, instrument));
    }

    public int canRemoveFromContingencyGroup(String instrument) {
        return callInt(h -> canRemoveFromContingencyGroupNative(h, instrument));
    }

    public int canChangeOfferSubscription(String instrument) {
        return callInt(h -> canChangeOfferSubscriptionNative(h, instrument));
    }

    public int canCreateNetCloseOrder(String instrument) {
        return callInt(h -> canCreateNetCloseOrderNative(h, instrument));
    }

    public int canChangeNetCloseOrder(String instrument) {
        return callInt(h -> canChangeNetCloseOrderNative(h, instrument));
    }

    public int canDeleteNetCloseOrder(String instrument) {
        return callInt(h -> canDeleteNetCloseOrderNative(h, instrument));
    }

    public int canCreateNetStopLimitOrder(String instrument) {
        return callInt(h -> canCreateNetStopLimitOrderNative(h, instrument));
    }

    public int canChangeNetStopLimitOrder(String instrument) {
        return callInt(h -> canChangeNetStopLimitOrderNative(h, instrument));
    }

    public int canDeleteNetStopLimitOrder(String instrument) {
        return callInt(h -> canDeleteNetStopLimitOrderNative(h, instrument));
    }

    public boolean canUseDynamicTrailingForStop() {
        return callInt(ZelPermissionChecker::canUseDynamicTrailingForStopNative) == 1;
    }

    public boolean canUseDynamicTrailingForLimit() {
        return callInt(ZelPermissionChecker::canUseDynamicTrailingForLimitNative) == 1;
    }

    public boolean canUseDynamicTrailingForEntryStop() {
        return callInt(ZelPermissionChecker::canUseDynamicTrailingForEntryStopNative) == 1;
    }

    public boolean canUseDynamicTrailingForEntryLimit() {
        return callInt(ZelPermissionChecker::canUseDynamicTrailingForEntryLimitNative) == 1;
    }

    public boolean canUseFluctuateTrailingForStop() {
        return callInt(ZelPermissionChecker::canUseFluctuateTrailingForStopNative) == 1;
    }

    public boolean canUseFluctuateTrailingForLimit() {
        return callInt(ZelPermissionChecker::canUseFluctuateTrailingForLimitNative) == 1;
    }

    public boolean canUseFluctuateTrailingForEntryStop() {
        return callInt(ZelPermissionChecker::canUseFluctuateTrailingForEntryStopNative) == 1;
    }

    public boolean canUseFluctuateTrailingForEntryLimit() {
        return callInt(ZelPermissionChecker::canUseFluctuateTrailingForEntryLimitNative) == 1;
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
