package com.ostrix2;

/** Market status of an instrument. */
public final class ZelMarketStatus {
    public static final int OPEN = 0;
    public static final int CLOSED = 1;

    private ZelMarketStatus() {}
}
