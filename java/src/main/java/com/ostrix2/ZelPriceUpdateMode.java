package com.ostrix2;

/** Whether a login receives prices. */
public final class ZelPriceUpdateMode {
    public static final int DEFAULT_PRICES = 0;
    public static final int NO_PRICES = 1;

    private ZelPriceUpdateMode() {}
}
