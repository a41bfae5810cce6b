package com.ostrix2;

/**
 * Natives of the test-support library: scripted servers for logins, and library objects (rows,
 * readers, parameter maps, request factories, test doubles of sessions and rules) handed to the
 * bridge as handles, each with one reference owned by the caller.
 */
final class TestSupport {
    static {
        NativeLibrary.load();
        System.loadLibrary("ostrix2_testsupport");
    }

    /** How a scripted server answers a login. */
    static final int LOGIN_SUCCESS = 0;
    static final int LOGIN_FAILURE = 1;
    static final int LOGIN_EXCEPTION = 2;

    private TestSupport() {}

    /**
     * Registers a server for url offering the trading sessions ids (pins[i]: that session needs a
     * PIN) and answering logins by outcome (with errorText for an exception).
     */
    static native void registerServer(String url, String[] ids, boolean[] pins, int outcome,
                                      String errorText);

    static native void unregisterServer(String url);

    /**
     * Registers a server for url offering trading session "D1" without PIN that fails every
     * login with the user name it received as the error text.
     */
    static native void registerEchoServer(String url);

    /** The bytes of the user name of the server's first connection, or null before it. */
    static native byte[] connectedUser(String url, int timeoutMillis);

    /**
     * Waits until the client of the server's first connection has begun closing it (a logout or
     * the end of the session); false at the deadline.
     */
    static native boolean waitForServerClose(String url, int timeoutMillis);

    /** "selected sub id|extra text" of the server's first login, or null before it. */
    static native String firstLogin(String url, int timeoutMillis);

    /** Count of the object of handle, without changing it. */
    static native int referenceCount(long handle);

    /** An object that counts its destructions in {@link #destroyedProbes}. */
    static native long createProbe();

    static native int destroyedProbes();

    /** "filled" when every entry of the bridge's cache is set, else the first one that is not. */
    static native String bridgeCache();

    /**
     * Runs the bridge's JNI_OnUnload (checking that it empties every entry but the virtual
     * machine) and then its JNI_OnLoad again.
     */
    static native String unloadAndLoadBridge();

    static native int addReference(long handle);

    static native int release(long handle);

    /** The messaging library's setting calls since the last call, one a line. */
    static native String settingCalls();

    // A session double whose callbacks the test drives from threads of its own.

    static native long createFakeSession();

    /** Number of listeners subscribed for status plus those subscribed for responses. */
    static native int fakeSessionListeners(long session);

    /**
     * On a new native thread, each status to every status listener, then a login failure with
     * error; twice over the same thread when twice is set. Returns when the thread ended.
     */
    static native void fakeSessionStatus(long session, int[] statuses, String error);

    /**
     * On a new native thread: request completed (requestID, a new response), tables updates
     * (the same response) and request failed (requestID, error), then the thread's reference to
     * the response is dropped. Returns when the thread ended.
     */
    /** Each status to every status listener, on the calling thread. */
    static native void fakeSessionStatusHere(long session, int[] statuses);

    static native void fakeSessionResponses(long session, String requestID, String error);

    static native int destroyedResponses();

    // Rows, readers and columns of the main library.

    /**
     * A row of table (0 to 5) whose every field of column i holds: text "ID:i", int 100 + i,
     * double i + 0.25, date 45000.5 + i, flag true; a reader row when plain.
     */
    static native long createRow(int table, boolean plain);

    /** A reader row of table whose fields are all empty or 0. */
    static native long createEmptyRow(int table);

    /** An accounts reader row whose MaintenanceFlag byte holds value. */
    static native long createAccountRowWithFlagByte(int value);

    /** An offers reader row whose column has validity false. */
    static native long createOfferRowInvalid(int column);

    /** A text field (column) of a reader row of table set to text given as UTF-8 bytes. */
    static native long createRowWithText(int table, int column, byte[] utf8);

    /** The plain or full columns of table. */
    static native long columns(int table, boolean full);

    /** A table reader of table over rows (it adds its own references). */
    static native long createTableReader(int table, long[] rows);

    /** A tables-updates reader over rows with their update types. */
    static native long createUpdatesReader(long[] rows, int[] types, double serverTime);

    /** A system-properties reader over the pairs. */
    static native long createPropertiesReader(String[] names, String[] values);

    /** A price-history reader of count bars: bar i has date 45000 + i, prices i + 0.1 ... */
    static native long createSnapshotReader(int count);

    // Requests.

    /** A request factory of the MOX protocol over a user session of a server at url. */
    static native long createMoxRequestFactory(String url);

    /** "command|name=value|..." of a command request made by such a factory. */
    static native String renderRequest(long request);

    /** Ends the user sessions of the factories made above. */
    static native void closeRequestFactorySessions();

    // Rules.

    /** Login rules doubles: tables 0 and 1 loaded, with a permission checker and settings. */
    static native long createLoginRules();

    // Connected sessions.

    /**
     * Registers a scripted server for url that offers trading session "D1" without PIN to a
     * trader (user kind 20), sends
     * the initial messages of a MOX login (properties, instruments EUR/USD and USD/JPY, account
     * A-1, offers 1 and 2) and answers each later command with the text of that command's
     * initial message. {@link #unregisterServer} takes it away.
     */
    static native void registerDeskServer(String url);

    /**
     * Registers the embedded simulated server (user and password "demo", trading session "D1"
     * without PIN) and gives its url. Its prices move only on {@link #publishPrices}.
     */
    static native String startSimulatedServer();

    /** One price step of the simulated server, pushed to every client logged in. */
    static native void publishPrices();

    /** The simulated server's trades reply as it would send it now, as bytes. */
    static native byte[] simulatedTrades();

    /** Takes the simulated server's registration away. */
    static native void stopSimulatedServer();

    /** CZelSession::useTableManager on the session of handle. */
    static native void useTableManager(long session, int mode);

    /** Rows of a live table of the session, or -1 without tables. */
    static native int liveTableSize(long session, int table);

    /** Handle of the row id of a live table (one reference), or 0. */
    static native long liveRow(long session, int table, String id);
}
