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
        return callBoolean(ZelMarketDataSnapshotResponseReader::isBarNative);
    }

    public int size() {
        return callInt(ZelMarketDataSnapshotResponseReader::sizeNative);
    }

    public double getDate(int index) {
        return callDouble(h -> getDateNative(h, index));
    }

    /** Equals {@link #getBidClose}. */
    public double getBid(int index) {
        return callDouble(h -> getBidNative(h, index));
    }

    /** Equals {@link #getAskClose}. */
    public double getAsk(int index) {
        return callDouble(h -> getAskNative(h, index));
    }

    public double getBidOpen(int index) {
        return callDouble(h -> getBidOpenNative(h, index));
    }

    public double getBidHigh(int index) {
        return callDouble(h -> getBidHighNative(h, index));
    }

    public double getBidLow(int index) {
        return callDouble(h -> getBidLowNative(h, index));
    }

    public double getBidClose(int index) {
        return callDouble(h -> getBidCloseNative(h, index));
    }

    public double getAskOpen(int index) {
        return callDouble(h -> getAskOpenNative(h, index));
    }

    public double getAskHigh(int index) {
        return callDouble(h -> getAskHighNative(h, index));
    }

    public double getAskLow(int index) {
        return callDouble(h -> getAskLowNative(h, index));
    }

    public double getAskClose(int index) {
        return callDouble(h -> getAskCloseNative(h, index));
    }

    public int getVolume(int index) {
        return callInt(h -> getVolumeNative(h, index));
    }

    /** Volume of the last, still forming bar. */
    public int getLastBarVolume() {
        return callInt(ZelMarketDataSnapshotResponseReader::getLastBarVolumeNative);
    }

    /** Time of the last, still forming bar. */
    public double getLastBarTime() {
        return callDouble(ZelMarketDataSnapshotResponseReader::getLastBarTimeNative);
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
