package com.ostrix2;

/** Entry points of the library: sessions and the settings of the connections opened afterwards. */
public final class ZelTransport {
    static {
        NativeLibrary.load();
    }

    private ZelTransport() {}

    /** A new session, disconnected, owned by the caller (close it). */
    public static ZelSession createSession() {
        long handle = createSessionNative();
        if (handle == 0) {
            throw new IllegalStateException("no session could be created");
        }
        return new ZelSession(handle);
    }

    /** How often a lost connection is logged in again before the session counts as lost. */
    public static void setNumberOfReconnections(int count) {
        if (count < 0) {
            throw new IllegalArgumentException("negative number of reconnections: " + count);
        }
        setNumberOfReconnectionsNative(count);
    }

    /** The certificate-authority file that server certificates are verified against. */
    public static void setCAInfo(String path) {
        setCAInfoNative(path);
    }

    /**
     * The proxy to connect through; with a non-null user, also its basic authorization. The
     * password is passed on and not kept by the bridge.
     */
    public static void setProxy(String host, int port, String user, String password) {
        setProxyNative(host, port, user, password);
    }

    private static native long createSessionNative();

    private static native void setNumberOfReconnectionsNative(int count);

    private static native void setCAInfoNative(String path);

    private static native void setProxyNative(String host, int port, String user, String password);
}
