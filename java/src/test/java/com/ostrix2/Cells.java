package com.ostrix2;

/** Column lookups of the tests: a cell by its column identifier. */
final class Cells {
    private Cells() {}

    /** The number of column id among the row's own columns, or -1. */
    static int indexOf(ZelRow row, String id) {
        try (ZelTableColumnCollection columns = row.columns()) {
            for (int i = 0; i < columns.size(); ++i) {
                try (ZelTableColumn column = columns.get(i)) {
                    if (column.getID().equals(id)) {
                        return i;
                    }
                }
            }
        }
        return -1;
    }

    /** The cell of column id of the row; fails when the row has no such column. */
    static Object cell(ZelRow row, String id) {
        int index = indexOf(row, id);
        if (index < 0) {
            throw new AssertionError("no column " + id);
        }
        return row.getCell(index);
    }
}
