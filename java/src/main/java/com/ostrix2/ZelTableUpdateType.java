package com.ostrix2;

/** Kinds of a row change; NONE where no kind is set. */
public final class ZelTableUpdateType {
    public static final int NONE = -1;
    public static final int INSERT = 0;
    public static final int UPDATE = 1;
    public static final int DELETE = 2;

    private ZelTableUpdateType() {}
}
