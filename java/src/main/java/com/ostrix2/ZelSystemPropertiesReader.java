package com.ostrix2;

import java.util.Map;
import java.util.concurrent.atomic.AtomicReference;

/** The server's system properties: ordered name and value pairs. */
public class ZelSystemPropertiesReader extends AZelObject {
    ZelSystemPropertiesReader(long handle) {
        super(handle);
    }

    public int size() {
        return callInt(ZelSystemPropertiesReader::sizeNative);
    }

    /** The name and value of pair index, or null outside 0 to size() - 1. */
    public Map.Entry<String, String> getProperty(int index) {
        AtomicReference<String> value = new AtomicReference<>();
        String name = call(h -> getPropertyNative(h, index, value));
        return name == null ? null : Map.entry(name, value.get() == null ? "" : value.get());
    }

    /** The value of the first pair named name, or null. */
    public String findProperty(String name) {
        int size = size();
        for (int i = 0; i < size; ++i) {
            Map.Entry<String, String> property = getProperty(i);
            if (property != null && property.getKey().equals(name)) {
                return property.getValue();
            }
        }
        return null;
    }

    private static native int sizeNative(long handle);

    private static native String getPropertyNative(long handle, int index,
                                                   AtomicReference<String> value);
}
