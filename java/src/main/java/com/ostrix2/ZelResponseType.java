package com.ostrix2;

/** Kinds of responses. */
public final class ZelResponseType {
    public static final int UNKNOWN = -1;
    public static final int PUSHED_TABLES_UPDATE = 0;
    public static final int MARKET_DATA = 1;
    public static final int ACCOUNTS_REFRESH = 2;
    public static final int OFFERS_REFRESH = 3;
    public static final int ORDERS_REFRESH = 4;
    public static final int TRADES_REFRESH = 5;
    public static final int CLOSED_TRADES_REFRESH = 6;
    public static final int MESSAGES_REFRESH = 7;
    public static final int ORDER_CREATED = 8;
    public static final int SYSTEM_PROPERTIES = 9;
    public static final int COMMAND_RESULT = 10;
    public static final int MARGIN_REQUIREMENTS = 11;
    public static final int LAST_ORDER_UPDATE = 12;

    private ZelResponseType() {}
}
