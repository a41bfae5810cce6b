package com.ostrix2;

/** One column of a table. */
public class ZelTableColumn extends AZelObject {
    ZelTableColumn(long handle) {
        super(handle);
    }

    public String getID() {
        return call(ZelTableColumnCollection::getIDNative);
    }

    /** A {@link ZelColumnType} number. */
    public int getType() {
        return callInt(ZelTableColumnCollection::getTypeNative);
    }
}
