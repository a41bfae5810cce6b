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
        setStringNative(handle(), key, value);
    }

    public void setDouble(int key, double value) {
        setDoubleNative(handle(), key, value);
    }

    public void setInt(int key, int value) {
        setIntNative(handle(), key, value);
    }

    public void setBoolean(int key, boolean value) {
        setBooleanNative(handle(), key, value);
    }

    /** A deep copy (close it). */
    public ZelValueMap copy() {
        long map = cloneNative(handle());
        return map == 0 ? null : new ZelValueMap(map);
    }

    /** Drops every child map; the parameters stay. */
    public void clearChildren() {
        clearNative(handle());
    }

    public int getChildrenCount() {
        return getChildrenCountNative(handle());
    }

    /** The child at index (close it), or null outside 0 to getChildrenCount() - 1. */
    public ZelValueMap getChild(int index) {
        long child = getChildNative(handle(), index);
        return child == 0 ? null : new ZelValueMap(child);
    }

    /** Appends child, which the map keeps for itself; a map is never appended to itself. */
    public void appendChild(ZelValueMap child) {
        appendChildNative(handle(), handleOf(child));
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
