package com.ostrix2;

/** A table reply of the closed-trades table, with its rows as {@link ZelClosedTradeRow}. */
public class ZelClosedTradesTableResponseReader extends ZelGenericTableResponseReader {
    ZelClosedTradesTableResponseReader(long handle) {
        super(handle);
    }

    /** The row at index (close it), or null outside 0 to size() - 1. */
    public ZelClosedTradeRow getRow(int index) {
        long row = callLong(h -> getRowNative(h, index));
        return row == 0 ? null : new ZelClosedTradeRow(row);
    }

    private static native long getRowNative(long handle, int index);
}
