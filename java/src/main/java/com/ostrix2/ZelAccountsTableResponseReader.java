package com.ostrix2;

/** A table reply of the accounts table, with its rows as {@link ZelAccountRow}. */
public class ZelAccountsTableResponseReader extends ZelGenericTableResponseReader {
    ZelAccountsTableResponseReader(long handle) {
        super(handle);
    }

    /** The row at index (close it), or null outside 0 to size() - 1. */
    public ZelAccountRow getRow(int index) {
        long row = callLong(h -> getRowNative(h, index));
        return row == 0 ? null : new ZelAccountRow(row);
    }

    private static native long getRowNative(long handle, int index);
}
