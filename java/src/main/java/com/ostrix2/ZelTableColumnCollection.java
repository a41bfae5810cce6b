package com.ostrix2;

/** The ordered columns of one table. Immutable, thread-safe. */
public class ZelTableColumnCollection extends AZelObject {
    ZelTableColumnCollection(long handle) {
        super(handle);
    }

    public int size() {
        return callInt(ZelTableColumnCollection::sizeNative);
    }

    /** The column at index (close it), or null outside 0 to size() - 1. */
    public ZelTableColumn get(int index) {
        long column = callLong(h -> getNative(h, index));
        return column == 0 ? null : new ZelTableColumn(column);
    }

    /** The column whose id equals id exactly, case included (close it), or null. */
    public ZelTableColumn find(String id) {
        long column = callLong(h -> findNative(h, id));
        return column == 0 ? null : new ZelTableColumn(column);
    }

    private static native int sizeNative(long handle);

    private static native long getNative(long handle, int index);

    private static native long findNative(long handle, String id);

    static native String getIDNative(long column);

    static native int getTypeNative(long column);
}
