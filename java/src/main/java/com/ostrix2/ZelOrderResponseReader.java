package com.ostrix2;

/** The result of an order command. */
public class ZelOrderResponseReader extends AZelObject {
    ZelOrderResponseReader(long handle) {
        super(handle);
    }

    public boolean isSuccessful() {
        return isSuccessfulNative(handle());
    }

    /** The id of the created order. */
    public String getOrderID() {
        return getOrderIDNative(handle());
    }

    /** The server's error text, empty when none. */
    public String getErrorDescription() {
        return getErrorDescriptionNative(handle());
    }

    private static native boolean isSuccessfulNative(long handle);

    private static native String getOrderIDNative(long handle);

    private static native String getErrorDescriptionNative(long handle);
}
