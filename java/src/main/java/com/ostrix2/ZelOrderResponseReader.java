package com.ostrix2;

/** The result of an order command. */
public class ZelOrderResponseReader extends AZelObject {
    ZelOrderResponseReader(long handle) {
        super(handle);
    }

    public boolean isSuccessful() {
        return callBoolean(ZelOrderResponseReader::isSuccessfulNative);
    }

    /** The id of the created order. */
    public String getOrderID() {
        return call(ZelOrderResponseReader::getOrderIDNative);
    }

    /** The server's error text, empty when none. */
    public String getErrorDescription() {
        return call(ZelOrderResponseReader::getErrorDescriptionNative);
    }

    private static native boolean isSuccessfulNative(long handle);

    private static native String getOrderIDNative(long handle);

    private static native String getErrorDescriptionNative(long handle);
}
