package com.ostrix2;

/**
 * Price history: bars or ticks in ascending time order. An index outside 0 to
 * {@code size() - 1} answers 0. Dates are OLE automation dates. Read-only, thread-safe.
 */
public class ZelMarketDataSnapshotResponseReader extends AZelObject {
    ZelMarketDataSnapshotResponseReader(long handle) {
        super(handle);
    }

    /** True for bars, false for ticks. */
    public boolean isBar() {
        return isBarNative(handle());
    }

    public int size() {
        return sizeNative(handle());
    }

    public double getDate(int index) {
        return getDateNative(handle(), index);
    }

    /** Equals {@link #getBidClose}. */
    public double getBid(int index) {
        return getBidNative(handle(), index);
    }

    /** Equals {@link #getAskClose}. */
    public double getAsk(int index) {
        return getAskNative(handle(), index);
    }

    public double getBidOpen(int index) {
        return getBidOpenNative(handle(), index);
    }

    public double getBidHigh(int index) {
        return getBidHighNative(handle(), index);
    }

    public double getBidLow(int index) {
        return getBidLowNative(handle(), index);
    }

    public double getBidClose(int index) {
        return getBidCloseNative(handle(), index);
    }

    public double getAskOpen(int index) {
        return getAskOpenNative(handle(), index);
    }

    public double getAskHigh(int index) {
        return getAskHighNative(handle(), index);
    }

    public double getAskLow(int index) {
        return getAskLowNative(handle(), index);
    }

    public double getAskClose(int index) {
        return getAskCloseNative(handle(), index);
    }

    public int getVolume(int index) {
        return getVolumeNative(handle(), index);
    }

    /** Volume of the last, still forming bar. */
    public int getLastBarVolume() {
        return getLastBarVolumeNative(handle());
    }

    /** Time of the last, still forming bar. */
    public double getLastBarTime() {
        return getLastBarTimeNative(handle());
    }

    private static native boolean isBarNative(long handle);
    private static native int sizeNative(long handle);
    private static native double getDateNative(long handle, int index);
    private static native double getBidNative(long handle, int index);
    private static native double getAskNative(long handle, int index);
    private static native double getBidOpenNative(long handle, int index);
    private static native double getBidHighNative(long handle, int index);
    private static native double getBidLowNative(long handle, int index);
    private static native double getBidCloseNative(long handle, int index);
    private static native double getAskOpenNative(long handle, int index);
    private static native double getAskHighNative(long handle, int index);
    private static native double getAskLowNative(long handle, int index);
    private static native double getAskCloseNative(long handle, int index);
    private static native int getVolumeNative(long handle, int index);
    private static native int getLastBarVolumeNative(long handle);
    private static native double getLastBarTimeNative(long handle);
}
