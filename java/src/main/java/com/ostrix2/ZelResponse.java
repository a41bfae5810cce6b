package com.ostrix2;

/**
 * One reply of the server. A response passed to a {@link ZelResponseListener} is lent for the
 * call and closed when it returns; {@link #keep()} gives a copy that stays usable until closed.
 */
public class ZelResponse extends AZelObject {
    ZelResponse(long handle) {
        super(handle);
    }

    ZelResponse(long handle, boolean owned) {
        super(handle, owned);
    }

    /** A {@link ZelResponseType} number. */
    public int getType() {
        return callInt(ZelResponse::getTypeNative);
    }

    /** The id of the answered request, empty for a server push. */
    public String getRequestID() {
        return call(ZelResponse::getRequestIDNative);
    }

    /** A response of its own (close it) over the same reply, usable after a callback returned. */
    public ZelResponse keep() {
        return new ZelResponse(share());
    }

    private static native int getTypeNative(long handle);

    private static native String getRequestIDNative(long handle);
}
