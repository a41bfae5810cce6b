package com.ostrix2;

/**
 * Parameters of an order command ({@link ZelRequestFactory#createOrderRequest}): typed values
 * keyed by {@link ZelRequestParams} numbers, plus an ordered list of child maps (the legs of a
 * contingency group or a batch). Filled and read by one thread at a time.
 */
public class ZelValueMap extends AZelObject {
    ZelValueMap(long handle) {
        super(handle);
    }

    /** Stores a text under key; a null value removes the key. */
    public void setString(int key, String value) {
        run(h -> setStringNative(h, key, value));
    }

    public void setDouble(int key, double value) {
        run(h -> setDoubleNative(h, key, value));
    }

    public void setInt(int key, int value) {
        run(h -> setIntNative(h, key, value));
    }

    public void setBoolean(int key, boolean value) {
        run(h -> setBooleanNative(h, key, value));
    }

    /** A deep copy (close it). */
    public ZelValueMap copy() {
        long map = callLong(ZelValueMap::cloneNative);
        return map == 0 ? null : new ZelValueMap(map);
    }

    /** Drops every child map; the parameters stay. */
    public void clearChildren() {
        run(ZelValueMap::clearNative);
    }

    public int getChildrenCount() {
        return callInt(ZelValueMap::getChildrenCountNative);
    }

    /** The child at index (close it), or null outside 0 to getChildrenCount() - 1. */
    public ZelValueMap getChild(int index) {
        long child = callLong(h -> getChildNative(h, index));
        return child == 0 ? null : new ZelValueMap(child);
    }

    /** Appends child, which the map keeps for itself; a map is never appended to itself. */
    public void appendChild(ZelValueMap child) {
        callWith(child, (h, o) -> {
            appendChildNative(h, o);
            return null;
        });
    }

    private static native void setStringNative(long handle, int key, String value);

    private static native void setDoubleNative(long handle, int key, double value);

    private static native void setIntNative(long handle, int key, int value);

    private static native void setBooleanNative(long handle, int key, boolean value);

    private static native long cloneNative(long handle);

    private static native void clearNative(long handle);

    private static native int getChildrenCountNative(long handle);

    private static native long getChildNative(long handle, int index);

    private static native void appendChildNative(long handle, long child);
}
