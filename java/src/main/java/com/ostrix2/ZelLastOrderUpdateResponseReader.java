package com.ostrix2;

/** The reply to a last-order-update request. */
public class ZelLastOrderUpdateResponseReader extends AZelObject {
    ZelLastOrderUpdateResponseReader(long handle) {
        super(handle);
    }

    /** A {@link ZelTableUpdateType} number; -1 when the reply held no order. */
    public int getUpdateType() {
        return callInt(ZelLastOrderUpdateResponseReader::getUpdateTypeNative);
    }

    /** The order (close it), or null when the reply held none. */
    public ZelOrderRow getOrder() {
        long row = callLong(ZelLastOrderUpdateResponseReader::getOrderNative);
        return row == 0 ? null : new ZelOrderRow(row);
    }

    private static native int getUpdateTypeNative(long handle);

    private static native long getOrderNative(long handle);
}
