package com.ostrix2;

/** The result of a command. */
public class ZelCommandResponseReader extends AZelObject {
    ZelCommandResponseReader(long handle) {
        super(handle);
    }

    public boolean isSuccessful() {
        return callBoolean(ZelCommandResponseReader::isSuccessfulNative);
    }

    /** The server's error text, empty when none. */
    public String getErrorDescription() {
        return call(ZelCommandResponseReader::getErrorDescriptionNative);
    }

    private static native boolean isSuccessfulNative(long handle);

    private static native String getErrorDescriptionNative(long handle);
}
