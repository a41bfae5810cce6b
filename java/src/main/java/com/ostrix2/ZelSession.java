package com.ostrix2;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.atomic.AtomicLong;

/**
 * One connection to the broker's servers ({@link ZelTransport#createSession}). Status changes and
 * replies reach the listeners added here. Close the session when done: that detaches the
 * session from its listeners and gives its reference back.
 *
 * <p>Credentials passed to {@link #login} and {@link #setTradingSession} are handed on and not
 * kept by this class.
 */
public class ZelSession extends AZelObject {
    /** The sessions whose callback runs on the current thread, innermost last. */
    private static final ThreadLocal<Integer> sCallbackDepth = ThreadLocal.withInitial(() -> 0);
    /** Closes asked for by the current thread's callbacks, let go when the outermost returns. */
    private static final ThreadLocal<List<CountDownLatch>> sClosesAfterCallback =
        ThreadLocal.withInitial(ArrayList::new);

    private final List<ZelSessionStatusListener> mStatusListeners = new CopyOnWriteArrayList<>();
    private final List<ZelResponseListener> mResponseListeners = new CopyOnWriteArrayList<>();
    /**
     * The native listener; 0 once released. No Java lock is held across a call into the session:
     * logout waits for callbacks in progress, which may call the session themselves.
     */
    private final AtomicLong mListener = new AtomicLong();

    ZelSession(long handle) {
        super(handle);
        mListener.set(createSessionNativeListener(handle));
        if (mListener.get() == 0) {
            super.close();
            throw new IllegalStateException("the session listener could not be created");
        }
    }

    public void addStatusListener(ZelSessionStatusListener listener) {
        mStatusListeners.add(listener);
    }

    public void removeStatusListener(ZelSessionStatusListener listener) {
        mStatusListeners.remove(listener);
    }

    public void addResponseListener(ZelResponseListener listener) {
        mResponseListeners.add(listener);
    }

    public void removeResponseListener(ZelResponseListener listener) {
        mResponseListeners.remove(listener);
    }

    /**
     * Starts logging in; progress and the outcome reach the status listeners. Only while
     * disconnected; otherwise nothing happens.
     */
    public void login(String user, String password, String url, String connection) {
        run(h -> loginNative(h, user, password, url, connection));
    }

    /**
     * Reports disconnecting, closes the connections and reports disconnected, on this thread.
     * While another logout is in progress it returns at once.
     */
    public void logout() {
        run(ZelSession::logoutNative);
    }

    /** The rules of the current login (close them), or null. */
    public ZelLoginRules getLoginRules() {
        long rules = callLong(ZelSession::getLoginRulesNative);
        return rules == 0 ? null : new ZelLoginRules(rules);
    }

    /** The trading sessions offered at this login (close the collection), or null. */
    public ZelSessionDescriptorCollection getTradingSessionDescriptors() {
        long descriptors = callLong(ZelSession::getTradingSessionDescriptorsNative);
        return descriptors == 0 ? null : new ZelSessionDescriptorCollection(descriptors);
    }

    /**
     * The trading session to log in to and its PIN; call it from within the status callback of
     * {@link ZelSessionStatus#TRADING_SESSION_REQUESTED}.
     */
    public void setTradingSession(String sessionID, String pin) {
        run(h -> setTradingSessionNative(h, sessionID, pin));
    }

    /** The request factory (close it); null unless connected. */
    public ZelRequestFactory getRequestFactory() {
        long factory = callLong(ZelSession::getRequestFactoryNative);
        return factory == 0 ? null : new ZelRequestFactory(factory);
    }

    /** The response-reader factory (close it); null unless connected. */
    public ZelResponseReaderFactory getResponseReaderFactory() {
        long factory = callLong(ZelSession::getResponseReaderFactoryNative);
        return factory == 0 ? null : new ZelResponseReaderFactory(factory);
    }

    /** Sends request; the session keeps what it needs, so the caller may close it afterwards. */
    public void sendRequest(ZelRequest request) {
        callWith(request, (h, o) -> {
            sendRequestNative(h, o);
            return null;
        });
    }

    /** The session's time converter (close it). */
    public ZelTimeConverter getTimeConverter() {
        long converter = callLong(ZelSession::getTimeConverterNative);
        return converter == 0 ? null : new ZelTimeConverter(converter);
    }

    /** A {@link ZelPriceUpdateMode} number. */
    public int getPriceUpdateMode() {
        return callInt(ZelSession::getPriceUpdateModeNative);
    }

    /** Whether the next login receives prices ({@link ZelPriceUpdateMode}). */
    public void setPriceUpdateMode(int mode) {
        run(h -> setPriceUpdateModeNative(h, mode));
    }

    /** The last server time seen, as an OLE automation date; 0 before any. */
    public double getServerTime() {
        return callDouble(ZelSession::getServerTimeNative);
    }

    /**
     * The URL of an account report, or an empty string when reports are not available. account
     * may be null; a date of 0 leaves that bound open; null texts take their defaults; a cp
     * below 1 is left out. The URL carries the session's credentials: do not log or store it.
     */
    public String getReportURL(ZelAccountRow account, double from, double to, String format,
                               String reportName, String lc, int cp) {
        return callWith(account, (h, o) -> getReportURLNative(h, o, from, to, format, reportName,
                                                              lc, cp));
    }

    /**
     * Detaches the listeners and gives the session's reference back, once the calls in flight on
     * other threads have returned (a logout in progress among them); later calls throw. Called
     * from within one of the session's own callbacks, it takes effect on another thread once the
     * callback returned.
     */
    @Override
    public void close() {
        if (sCallbackDepth.get() > 0) {
            CountDownLatch callbackReturned = new CountDownLatch(1);
            sClosesAfterCallback.get().add(callbackReturned);
            Thread closer = new Thread(() -> {
                boolean interrupted = false;
                while (true) {
                    try {
                        callbackReturned.await();
                        break;
                    } catch (InterruptedException e) {
                        interrupted = true;
                    }
                }
                closeNow();
                if (interrupted) {
                    Thread.currentThread().interrupt();
                }
            }, "ZelSession close");
            closer.setDaemon(true);
            closer.start();
            return;
        }
        closeNow();
    }

    private void closeNow() {
        long handle = detach();
        if (handle == 0) {
            return;  // closed already, or by another thread now
        }
        // The listener first: it holds the session without a reference.
        long listener = mListener.getAndSet(0);
        if (listener != 0) {
            releaseSessionNativeListener(listener);
        }
        releaseHandle(handle);
    }

    // Called by the bridge on the library's threads.

    protected void onSessionStatusChanged(int status) {
        enterCallback();
        try {
            for (ZelSessionStatusListener listener : mStatusListeners) {
                try {
                    listener.onSessionStatusChanged(status);
                } catch (Throwable e) {
                    // A listener's fault must not end the library's thread.
                }
            }
        } finally {
            leaveCallback();
        }
    }

    protected void onLoginFailed(String error) {
        enterCallback();
        try {
            for (ZelSessionStatusListener listener : mStatusListeners) {
                try {
                    listener.onLoginFailed(error);
                } catch (Throwable e) {
                    // A listener's fault must not end the library's thread.
                }
            }
        } finally {
            leaveCallback();
        }
    }

    protected void onRequestCompleted(String requestID, long response) {
        enterCallback();
        ZelResponse lent = new ZelResponse(response, false);
        try {
            for (ZelResponseListener listener : mResponseListeners) {
                try {
                    listener.onRequestCompleted(requestID, lent);
                } catch (Throwable e) {
                    // A listener's fault must not end the library's thread.
                }
            }
        } finally {
            lent.detach();  // waits for calls of other threads on it; later ones throw
            leaveCallback();
        }
    }

    protected void onRequestFailed(String requestID, String error) {
        enterCallback();
        try {
            for (ZelResponseListener listener : mResponseListeners) {
                try {
                    listener.onRequestFailed(requestID, error);
                } catch (Throwable e) {
                    // A listener's fault must not end the library's thread.
                }
            }
        } finally {
            leaveCallback();
        }
    }

    protected void onTablesUpdates(long response) {
        enterCallback();
        ZelResponse lent = new ZelResponse(response, false);
        try {
            for (ZelResponseListener listener : mResponseListeners) {
                try {
                    listener.onTablesUpdates(lent);
                } catch (Throwable e) {
                    // A listener's fault must not end the library's thread.
                }
            }
        } finally {
            lent.detach();
            leaveCallback();
        }
    }

    private static void enterCallback() {
        sCallbackDepth.set(sCallbackDepth.get() + 1);
    }

    private static void leaveCallback() {
        int depth = sCallbackDepth.get() - 1;
        if (depth == 0) {
            sCallbackDepth.remove();
            List<CountDownLatch> closes = sClosesAfterCallback.get();
            sClosesAfterCallback.remove();
            for (CountDownLatch close : closes) {
                close.countDown();
            }
        } else {
            sCallbackDepth.set(depth);
        }
    }

    private static native long getLoginRulesNative(long handle);

    private static native void loginNative(long handle, String user, String password, String url,
                                           String connection);

    private static native void logoutNative(long handle);

    private static native long getTradingSessionDescriptorsNative(long handle);

    private static native void setTradingSessionNative(long handle, String sessionID, String pin);

    private static native long getRequestFactoryNative(long handle);

    private static native long getResponseReaderFactoryNative(long handle);

    private static native void sendRequestNative(long handle, long request);

    private static native long getTimeConverterNative(long handle);

    private static native int getPriceUpdateModeNative(long handle);

    private static native void setPriceUpdateModeNative(long handle, int mode);

    private static native double getServerTimeNative(long handle);

    private static native String getReportURLNative(long handle, long account, double from,
                                                    double to, String format, String reportName,
                                                    String lc, int cp);

    private native long createSessionNativeListener(long session);

    private static native int releaseSessionNativeListener(long listener);
}
