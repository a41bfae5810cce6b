package com.ostrix2;

/** Keys of parameter maps ({@link ZelValueMap}). */
public final class ZelRequestParams {
    public static final int COMMAND = 1;
    public static final int ACCOUNT_ID = 2;
    public static final int OFFER_ID = 3;
    public static final int TRADE_ID = 4;
    public static final int BUY_SELL = 5;
    public static final int AMOUNT = 6;
    public static final int RATE = 7;
    public static final int RATE_STOP = 8;
    public static final int RATE_LIMIT = 9;
    public static final int TRAIL_STEP_STOP = 10;
    public static final int TRAIL_STEP = 11;
    public static final int TIME_IN_FORCE = 12;
    public static final int CUSTOM_ID = 13;
    public static final int ORDER_ID = 14;
    public static final int PEG_OFFSET_STOP = 15;
    public static final int PEG_OFFSET_LIMIT = 16;
    public static final int PEG_TYPE_STOP = 17;
    public static final int PEG_TYPE_LIMIT = 18;
    public static final int PEG_OFFSET = 19;
    public static final int PEG_TYPE = 20;
    public static final int NET_QUANTITY = 21;
    public static final int ORDER_TYPE = 22;
    public static final int RATE_MIN = 23;
    public static final int RATE_MAX = 24;
    public static final int CONTINGENCY_ID = 25;
    public static final int SUBSCRIPTION_STATUS = 26;
    public static final int CLIENT_RATE = 27;
    public static final int CONTINGENCY_GROUP_TYPE = 28;
    public static final int PRIMARY_QID = 29;
    public static final int ACCOUNT_NAME = 30;
    public static final int LOOKUP_NAME = 31;
    public static final int LOOKUP_VALUE = 32;

    private ZelRequestParams() {}
}
