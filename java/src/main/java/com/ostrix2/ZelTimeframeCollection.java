package com.ostrix2;

/** The price-history time frames of a request factory. */
public class ZelTimeframeCollection extends AZelObject {
    ZelTimeframeCollection(long handle) {
        super(handle);
    }

    public int size() {
        return callInt(ZelTimeframeCollection::sizeNative);
    }

    /** The time frame at index (close it), or null outside 0 to size() - 1. */
    public ZelTimeframe get(int index) {
        long timeframe = callLong(h -> getByIntNative(h, index));
        return timeframe == 0 ? null : new ZelTimeframe(timeframe);
    }

    /** The time frame whose id equals id exactly (close it), or null. */
    public ZelTimeframe get(String id) {
        int size = size();
        for (int i = 0; i < size; ++i) {
            ZelTimeframe timeframe = get(i);
            if (timeframe != null && timeframe.getID().equals(id)) {
                return timeframe;
            }
            if (timeframe != null) {
                timeframe.close();
            }
        }
        return null;
    }

    private static native int sizeNative(long handle);

    private static native long getByIntNative(long handle, int index);
}
