package com.ostrix2;

/** A request made by the request factory, sent with {@link ZelSession#sendRequest}. */
public class ZelRequest extends AZelObject {
    ZelRequest(long handle) {
        super(handle);
    }

    static ZelRequest wrap(long handle) {
        return handle == 0 ? null : new ZelRequest(handle);
    }

    /** The id that the answer's callbacks carry. */
    public String getRequestID() {
        return call(ZelRequest::getRequestIDNative);
    }

    /** The number of child requests (legs of a batch or group); 0 for a single request. */
    public int getChildrenCount() {
        return callInt(ZelRequest::getChildrenCountNative);
    }

    /** The child at index (close it), or null outside 0 to getChildrenCount() - 1. */
    public ZelRequest getChildRequest(int index) {
        return wrap(callLong(h -> getChildRequestNative(h, index)));
    }

    private static native String getRequestIDNative(long handle);

    private static native int getChildrenCountNative(long handle);

    private static native long getChildRequestNative(long handle, int index);
}
