package com.ostrix2;

/** A table reply of the offers table, with its rows as {@link ZelOfferRow}. */
public class ZelOffersTableResponseReader extends ZelGenericTableResponseReader {
    ZelOffersTableResponseReader(long handle) {
        super(handle);
    }

    /** The row at index (close it), or null outside 0 to size() - 1. */
    public ZelOfferRow getRow(int index) {
        long row = callLong(h -> getRowNative(h, index));
        return row == 0 ? null : new ZelOfferRow(row);
    }

    private static native long getRowNative(long handle, int index);
}
