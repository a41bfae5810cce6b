package com.ostrix2;

/** A table reply of the orders table, with its rows as {@link ZelOrderRow}. */
public class ZelOrdersTableResponseReader extends ZelGenericTableResponseReader {
    ZelOrdersTableResponseReader(long handle) {
        super(handle);
    }

    /** The row at index (close it), or null outside 0 to size() - 1. */
    public ZelOrderRow getRow(int index) {
        long row = callLong(h -> getRowNative(h, index));
        return row == 0 ? null : new ZelOrderRow(row);
    }

    private static native long getRowNative(long handle, int index);
}
