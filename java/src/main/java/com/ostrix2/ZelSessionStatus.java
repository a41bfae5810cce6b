package com.ostrix2;

/** Session statuses, as {@link ZelSessionStatusListener#onSessionStatusChanged} receives them. */
public final class ZelSessionStatus {
    public static final int DISCONNECTED = 0;
    public static final int CONNECTING = 1;
    public static final int TRADING_SESSION_REQUESTED = 2;
    public static final int CONNECTED = 3;
    public static final int RECONNECTING = 4;
    public static final int DISCONNECTING = 5;
    public static final int SESSION_LOST = 6;
    public static final int PRICE_SESSION_RECONNECTING = 7;

    private ZelSessionStatus() {}
}
