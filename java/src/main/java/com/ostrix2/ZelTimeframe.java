package com.ostrix2;

/** A bar period of price-history requests ("m1", "H1", "D1", ...). */
public class ZelTimeframe extends AZelObject {
    ZelTimeframe(long handle) {
        super(handle);
    }

    public String getID() {
        return call(ZelTimeframe::getIDNative);
    }

    /** A {@link ZelTimeframeUnit} number. */
    public int getUnit() {
        return callInt(ZelTimeframe::getUnitNative);
    }

    /** The number of units per bar. */
    public int getSize() {
        return callInt(ZelTimeframe::getSizeNative);
    }

    private static native String getIDNative(long handle);

    private static native int getUnitNative(long handle);

    private static native int getSizeNative(long handle);
}
