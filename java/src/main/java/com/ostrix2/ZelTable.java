package com.ostrix2;

/** Table numbers. */
public final class ZelTable {
    public static final int OFFERS = 0;
    public static final int ACCOUNTS = 1;
    public static final int ORDERS = 2;
    public static final int TRADES = 3;
    public static final int CLOSED_TRADES = 4;
    public static final int MESSAGES = 5;
    public static final int SUMMARY = 6;

    private ZelTable() {}
}
