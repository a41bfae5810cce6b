package com.ostrix2;

/** The trading sessions a server offers at login ({@link ZelSession#getTradingSessionDescriptors}). */
public class ZelSessionDescriptorCollection extends AZelObject {
    ZelSessionDescriptorCollection(long handle) {
        super(handle);
    }

    public int size() {
        return callInt(ZelSessionDescriptorCollection::sizeNative);
    }

    /** The descriptor at index (close it), or null outside 0 to size() - 1. */
    public ZelSessionDescriptor get(int index) {
        long descriptor = callLong(h -> getNative(h, index));
        return descriptor == 0 ? null : new ZelSessionDescriptor(descriptor);
    }

    private static native int sizeNative(long handle);

    private static native long getNative(long handle, int index);

    static native String getIDNative(long descriptor);

    static native String getNameNative(long descriptor);

    static native String getDescriptionNative(long descriptor);

    static native boolean requiresPinNative(long descriptor);
}
