package com.ostrix2;

/** A table reply of the trades table, with its rows as {@link ZelTradeRow}. */
public class ZelTradesTableResponseReader extends ZelGenericTableResponseReader {
    ZelTradesTableResponseReader(long handle) {
        super(handle);
    }

    /** The row at index (close it), or null outside 0 to size() - 1. */
    public ZelTradeRow getRow(int index) {
        long row = callLong(h -> getRowNative(h, index));
        return row == 0 ? null : new ZelTradeRow(row);
    }

    private static native long getRowNative(long handle, int index);
}
