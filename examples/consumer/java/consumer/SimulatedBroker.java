package consumer;

/** The embedded simulated server, started in this process by the application's own JNI library. */
final class SimulatedBroker {
    static {
        System.loadLibrary("velqor_consumer_sim");
    }

    private SimulatedBroker() {}

    /** Starts the server (prices stay still) and returns the url to log in to. */
    static native String start();

    /** Takes the server's registration away; sessions still open keep their answers. */
    static native void stop();

    /** The credentials the server accepts: user, password. */
    static native String[] credentials();
}
