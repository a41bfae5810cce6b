package com.ostrix2;

/** A table reply of the messages table, with its rows as {@link ZelMessageRow}. */
public class ZelMessagesTableResponseReader extends ZelGenericTableResponseReader {
    ZelMessagesTableResponseReader(long handle) {
        super(handle);
    }

    /** The row at index (close it), or null outside 0 to size() - 1. */
    public ZelMessageRow getRow(int index) {
        long row = callLong(h -> getRowNative(h, index));
        return row == 0 ? null : new ZelMessageRow(row);
    }

    private static native long getRowNative(long handle, int index);
}
