package com.ostrix2;

/** The result of a command. */
public class ZelCommandResponseReader extends AZelObject {
    ZelCommandResponseReader(long handle) {
        super(handle);
    }

    public boolean isSuccessful() {
        return isSuccessfulNative(handle());
    }

    /** The server's error text, empty when none. */
    public String getErrorDescription() {
        return getErrorDescriptionNative(handle());
    }

    private static native boolean isSuccessfulNative(long handle);

    private static native String getErrorDescriptionNative(long handle);
}
