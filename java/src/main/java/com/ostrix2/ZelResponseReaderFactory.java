package com.ostrix2;

/**
 * Makes readers over responses of the session's protocol ({@link ZelSession#getResponseReaderFactory}).
 * Each create method returns a new reader, owned by the caller (close it), or null when the
 * response is null or not of that kind. May be called on any thread, a listener callback's
 * included.
 */
public class ZelResponseReaderFactory extends AZelObject {
    ZelResponseReaderFactory(long handle) {
        super(handle);
    }

    public ZelTablesUpdatesReader createTablesUpdatesReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createTablesUpdatesReaderNative(h, o));
        return reader == 0 ? null : new ZelTablesUpdatesReader(reader);
    }

    public ZelMarketDataSnapshotResponseReader createMarketDataSnapshotReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createMarketDataSnapshotReaderNative(h, o));
        return reader == 0 ? null : new ZelMarketDataSnapshotResponseReader(reader);
    }

    public ZelOffersTableResponseReader createOffersTableReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createOffersTableReaderNative(h, o));
        return reader == 0 ? null : new ZelOffersTableResponseReader(reader);
    }

    public ZelAccountsTableResponseReader createAccountsTableReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createAccountsTableReaderNative(h, o));
        return reader == 0 ? null : new ZelAccountsTableResponseReader(reader);
    }

    public ZelOrdersTableResponseReader createOrdersTableReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createOrdersTableReaderNative(h, o));
        return reader == 0 ? null : new ZelOrdersTableResponseReader(reader);
    }

    public ZelTradesTableResponseReader createTradesTableReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createTradesTableReaderNative(h, o));
        return reader == 0 ? null : new ZelTradesTableResponseReader(reader);
    }

    public ZelClosedTradesTableResponseReader createClosedTradesTableReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createClosedTradesTableReaderNative(h, o));
        return reader == 0 ? null : new ZelClosedTradesTableResponseReader(reader);
    }

    public ZelMessagesTableResponseReader createMessagesTableReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createMessagesTableReaderNative(h, o));
        return reader == 0 ? null : new ZelMessagesTableResponseReader(reader);
    }

    public ZelOrderResponseReader createOrderResponseReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createOrderResponseReaderNative(h, o));
        return reader == 0 ? null : new ZelOrderResponseReader(reader);
    }

    public ZelLastOrderUpdateResponseReader createLastOrderUpdateResponseReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createLastOrderUpdateResponseReaderNative(h, o));
        return reader == 0 ? null : new ZelLastOrderUpdateResponseReader(reader);
    }

    public ZelCommandResponseReader createCommandResponseReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createCommandResponseReaderNative(h, o));
        return reader == 0 ? null : new ZelCommandResponseReader(reader);
    }

    public ZelSystemPropertiesReader createSystemPropertiesReader(ZelResponse response) {
        long reader = callWith(response, (h, o) -> createSystemPropertiesReaderNative(h, o));
        return reader == 0 ? null : new ZelSystemPropertiesReader(reader);
    }

    /**
     * Files the margins of a margin-requirements reply where the trading settings read them;
     * true when the response was such a reply, else false and nothing changes.
     */
    public boolean processMarginRequirementsResponse(ZelResponse response) {
        return callWith(response, (h, o) -> processMarginRequirementsResponseNative(h, o));
    }

    private static native long createTablesUpdatesReaderNative(long handle, long response);
    private static native long createMarketDataSnapshotReaderNative(long handle, long response);
    private static native long createOffersTableReaderNative(long handle, long response);
    private static native long createAccountsTableReaderNative(long handle, long response);
    private static native long createOrdersTableReaderNative(long handle, long response);
    private static native long createTradesTableReaderNative(long handle, long response);
    private static native long createClosedTradesTableReaderNative(long handle, long response);
    private static native long createMessagesTableReaderNative(long handle, long response);
    private static native long createOrderResponseReaderNative(long handle, long response);
    private static native long createLastOrderUpdateResponseReaderNative(long handle, long response);
    private static native long createCommandResponseReaderNative(long handle, long response);
    private static native long createSystemPropertiesReaderNative(long handle, long response);
    private static native boolean processMarginRequirementsResponseNative(long handle, long response);
}
