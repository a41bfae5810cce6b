package com.ostrix2;

/** One column of a table. */
public class ZelTableColumn extends AZelObject {
    ZelTableColumn(long handle) {
        super(handle);
    }

    public String getID() {
        return ZelTableColumnCollection.getIDNative(handle());
    }

    /** A {@link ZelColumnType} number. */
    public int getType() {
        return ZelTableColumnCollection.getTypeNative(handle());
    }
}
