package com.ostrix2;

/**
 * Loads libostrix2 (from {@code java.library.path}) once per class loader. The bridge looks up
 * {@link Utils} while it loads, so Utils must never load the library itself.
 */
final class NativeLibrary {
    private static boolean sLoaded;

    private NativeLibrary() {}

    static synchronized void load() {
        if (!sLoaded) {
            System.loadLibrary("ostrix2");
            sLoaded = true;
        }
    }
}
