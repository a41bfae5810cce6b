package com.ostrix2;

/** Cell types of table columns and the Java class of their boxed cells. */
public final class ZelColumnType {
    public static final int INTEGER = 0;
    public static final int DOUBLE = 1;
    public static final int STRING = 2;
    public static final int DATE = 3;
    public static final int BOOLEAN = 4;

    private ZelColumnType() {}
}
