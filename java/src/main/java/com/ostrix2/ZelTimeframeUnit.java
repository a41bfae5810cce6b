package com.ostrix2;

/** Units of price-history time frames. */
public final class ZelTimeframeUnit {
    public static final int TICK = 0;
    public static final int MINUTE = 1;
    public static final int HOUR = 2;
    public static final int DAY = 3;
    public static final int WEEK = 4;
    public static final int MONTH = 5;

    private ZelTimeframeUnit() {}
}
