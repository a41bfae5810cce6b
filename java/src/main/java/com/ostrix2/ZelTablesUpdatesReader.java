package com.ostrix2;

/**
 * The rows of one server-pushed table update. An index outside 0 to size() - 1 answers -1 for
 * the kind and table and null for a row. Read-only, thread-safe.
 */
public class ZelTablesUpdatesReader extends AZelObject {
    ZelTablesUpdatesReader(long handle) {
        super(handle);
    }

    /** The server time of the update (OLE automation date). */
    public double getServerTime() {
        return callDouble(ZelTablesUpdatesReader::getServerTimeNative);
    }

    public int size() {
        return callInt(ZelTablesUpdatesReader::sizeNative);
    }

    /** A {@link ZelTableUpdateType} number, or -1. */
    public int getUpdateType(int index) {
        return callInt(h -> getUpdateTypeNative(h, index));
    }

    /** A {@link ZelTable} number, or -1; it tells which row getter answers for the row. */
    public int getUpdateTable(int index) {
        return callInt(h -> getUpdateTableNative(h, index));
    }

    /** The row at index as the row class of its table (close it), or null. */
    public ZelRow getRow(int index) {
        switch (getUpdateTable(index)) {
            case ZelTable.OFFERS: return getOfferRow(index);
            case ZelTable.ACCOUNTS: return getAccountRow(index);
            case ZelTable.ORDERS: return getOrderRow(index);
            case ZelTable.TRADES: return getTradeRow(index);
            case ZelTable.CLOSED_TRADES: return getClosedTradeRow(index);
            case ZelTable.MESSAGES: return getMessageRow(index);
            default: return null;
        }
    }

    public ZelOfferRow getOfferRow(int index) {
        long row = callLong(h -> getOfferRowNative(h, index));
        return row == 0 ? null : new ZelOfferRow(row);
    }

    public ZelAccountRow getAccountRow(int index) {
        long row = callLong(h -> getAccountRowNative(h, index));
        return row == 0 ? null : new ZelAccountRow(row);
    }

    public ZelOrderRow getOrderRow(int index) {
        long row = callLong(h -> getOrderRowNative(h, index));
        return row == 0 ? null : new ZelOrderRow(row);
    }

    public ZelTradeRow getTradeRow(int index) {
        long row = callLong(h -> getTradeRowNative(h, index));
        return row == 0 ? null : new ZelTradeRow(row);
    }

    public ZelClosedTradeRow getClosedTradeRow(int index) {
        long row = callLong(h -> getClosedTradeRowNative(h, index));
        return row == 0 ? null : new ZelClosedTradeRow(row);
    }

    public ZelMessageRow getMessageRow(int index) {
        long row = callLong(h -> getMessageRowNative(h, index));
        return row == 0 ? null : new ZelMessageRow(row);
    }

    private static native double getServerTimeNative(long handle);

    private static native int sizeNative(long handle);

    private static native int getUpdateTypeNative(long handle, int index);

    private static native int getUpdateTableNative(long handle, int index);

    private static native long getOfferRowNative(long handle, int index);

    private static native long getAccountRowNative(long handle, int index);

    private static native long getOrderRowNative(long handle, int index);

    private static native long getTradeRowNative(long handle, int index);

    private static native long getClosedTradeRowNative(long handle, int index);

    private static native long getMessageRowNative(long handle, int index);
}
