package com.ostrix2;

/**
 * Builds the requests of the session's protocol ({@link ZelSession#getRequestFactory}). Every
 * create method returns a new object owned by the caller (close it), or null when it cannot be
 * built. One thread at a time builds requests on one factory.
 */
public class ZelRequestFactory extends AZelObject {
    ZelRequestFactory(long handle) {
        super(handle);
    }

    /** The price-history time frames (close the collection). */
    public ZelTimeframeCollection getTimeFrameCollection() {
        long collection = callLong(ZelRequestFactory::getTimeFrameCollectionNative);
        return collection == 0 ? null : new ZelTimeframeCollection(collection);
    }

    /**
     * A price-history request for instrument in timeframe, at most count bars; null for a null
     * instrument or time frame. Set its time range with {@link #fillMarketDataSnapshotRequestTime}.
     */
    public ZelRequest createMarketDataSnapshotRequestInstrument(String instrument,
                                                               ZelTimeframe timeframe, int count) {
        return ZelRequest.wrap(callWith(timeframe, (h, o) ->
                createMarketDataSnapshotRequestInstrumentNative(h, instrument, o, count)));
    }

    /** Sets the time range (OLE automation dates) and weekend flag of a price-history request. */
    public void fillMarketDataSnapshotRequestTime(ZelRequest request, double from, double to,
                                                  boolean includeWeekends) {
        callWith(request, (h, o) -> {
            fillMarketDataSnapshotRequestTimeNative(h, o, from, to, includeWeekends);
            return null;
        });
    }

    /** A refresh of one table ({@link ZelTable}). */
    public ZelRequest createRefreshTableRequest(int table) {
        return ZelRequest.wrap(callLong(h -> createRefreshTableRequestNative(h, table)));
    }

    /** A refresh of one table restricted to one account. */
    public ZelRequest createRefreshTableRequestByAccount(int table, String accountID) {
        return ZelRequest.wrap(
                callLong(h -> createRefreshTableRequestByAccountNative(h, table, accountID)));
    }

    /** The order command of valueMap; null with the reason in {@link #getLastError}. */
    public ZelRequest createOrderRequest(ZelValueMap valueMap) {
        return ZelRequest.wrap(callWith(valueMap, (h, o) -> createOrderRequestNative(h, o)));
    }

    /** A new, empty parameter map; null when the protocol builds no order requests. */
    public ZelValueMap createValueMap() {
        long map = callLong(ZelRequestFactory::createValueMapNative);
        return map == 0 ? null : new ZelValueMap(map);
    }

    /** Why the last {@link #createOrderRequest} failed; empty after a success. */
    public String getLastError() {
        return call(ZelRequestFactory::getLastErrorNative);
    }

    private static native long getTimeFrameCollectionNative(long handle);

    private static native long createMarketDataSnapshotRequestInstrumentNative(
            long handle, String instrument, long timeframe, int count);

    private static native void fillMarketDataSnapshotRequestTimeNative(
            long handle, long request, double from, double to, boolean includeWeekends);

    private static native long createRefreshTableRequestNative(long handle, int table);

    private static native long createRefreshTableRequestByAccountNative(long handle, int table,
                                                                        String accountID);

    private static native long createOrderRequestNative(long handle, long valueMap);

    private static native long createValueMapNative(long handle);

    private static native String getLastErrorNative(long handle);
}
