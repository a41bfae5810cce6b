package com.ostrix2;

/**
 * A row of a trading table, cell by cell. A cell is boxed by its column's type: Integer, Double,
 * String, Calendar (a UTC date, {@link Utils#oleDateToCalendar}) or Boolean; a column outside
 * the row's {@link #columns()} gives null. The typed subclasses read the same row field by field.
 */
public class ZelRow extends AZelObject {
    ZelRow(long handle) {
        super(handle);
    }

    public Object getCell(int column) {
        return call(h -> getCellNative(h, column));
    }

    /** Whether the last update changed the cell; false outside the row's columns. */
    public boolean isCellChanged(int column) {
        return callBoolean(h -> isCellChangedNative(h, column));
    }

    /** The row's columns (close the collection). */
    public ZelTableColumnCollection columns() {
        long columns = callLong(ZelRow::columnsNative);
        return columns == 0 ? null : new ZelTableColumnCollection(columns);
    }

    /** A {@link ZelTable} number. */
    public int tableType() {
        return callInt(ZelRow::tableTypeNative);
    }

    private static native Object getCellNative(long handle, int column);

    private static native boolean isCellChangedNative(long handle, int column);

    private static native long columnsNative(long handle);

    private static native int tableTypeNative(long handle);
}
