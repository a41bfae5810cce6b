package com.ostrix2;

/**
 * The rows of one table reply, cell by cell. A cell is boxed by its column's type: Integer,
 * Double, String, Calendar (a UTC date, {@link Utils#oleDateToCalendar}) or Boolean; a row or
 * column outside the reader gives null. Read-only, thread-safe.
 */
public class ZelGenericTableResponseReader extends AZelObject {
    ZelGenericTableResponseReader(long handle) {
        super(handle);
    }

    public int size() {
        return callInt(ZelGenericTableResponseReader::sizeNative);
    }

    /** The reader's columns (close the collection). */
    public ZelTableColumnCollection columns() {
        long columns = callLong(ZelGenericTableResponseReader::columnsNative);
        return columns == 0 ? null : new ZelTableColumnCollection(columns);
    }

    public Object getCell(int row, int column) {
        return call(h -> getCellNative(h, row, column));
    }

    /** Whether the cell holds a valid value; false outside the reader. */
    public boolean isCellValid(int row, int column) {
        return callBoolean(h -> isCellValidNative(h, row, column));
    }

    /** A {@link ZelTable} number. */
    public int tableType() {
        return callInt(ZelGenericTableResponseReader::tableTypeNative);
    }

    private static native int sizeNative(long handle);

    private static native long columnsNative(long handle);

    private static native Object getCellNative(long handle, int row, int column);

    private static native boolean isCellValidNative(long handle, int row, int column);

    private static native int tableTypeNative(long handle);
}
