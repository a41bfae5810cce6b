package com.ostrix2;

import java.util.List;
import java.util.concurrent.CopyOnWriteArrayList;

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

    private final List<ZelSessionStatusListener> mStatusListeners = new CopyOnWriteArrayList<>();
    private final List<ZelResponseListener> mResponseListeners = new CopyOnWriteArrayList<>();
    /** Orders report URLs against logout and close; guards mListener. */
    private final Object mLock = new Object();
    private long mListener;

    ZelSession(long handle) {
        super(handle);
        mListener = createSessionNativeListener(handle);
        if (mListener == 0) {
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
        loginNative(handle(), user, password, url, connection);
    }

    /** Reports disconnecting, closes the connections and reports disconnected, on this thread. */
    public void logout() {
        synchronized (mLock) {
            logoutNative(handle());
        }
    }

    /** The rules of the current login (close them), or null. */
    public ZelLoginRules getLoginRules() {
        long rules = getLoginRulesNative(handle());
        return rules == 0 ? null : new ZelLoginRules(rules);
    }

    /** The trading sessions offered at this login (close the collection), or null. */
    public ZelSessionDescriptorCollection getTradingSessionDescriptors() {
        long descriptors = getTradingSessionDescriptorsNative(handle());
        return descriptors == 0 ? null : new ZelSessionDescriptorCollection(descriptors);
    }

    /**
     * The trading session to log in to and its PIN; call it from within the status callback of
     * {@link ZelSessionStatus#TRADING_SESSION_REQUESTED}.
     */
    public void setTradingSession(String sessionID, String pin) {
        setTradingSessionNative(handle(), sessionID, pin);
    }

    /** The request factory (close it); null unless connected. */
    public ZelRequestFactory getRequestFactory() {
        long factory = getRequestFactoryNative(handle());
        return factory == 0 ? null : new ZelRequestFactory(factory);
    }

    /** The response-reader factory (close it); null unless connected. */
    public ZelResponseReaderFactory getResponseReaderFactory() {
        long factory = getResponseReaderFactoryNative(handle());
        return factory == 0 ? null : new ZelResponseReaderFactory(factory);
    }

    /** Sends request; the session keeps what it needs, so the caller may close it afterwards. */
    public void sendRequest(ZelRequest request) {
        sendRequestNative(handle(), handleOf(request));
    }

    /** The session's time converter (close it). */
    public ZelTimeConverter getTimeConverter() {
        long converter = getTimeConverterNative(handle());
        return converter == 0 ? null : new ZelTimeConverter(converter);
    }

    /** A {@link ZelPriceUpdateMode} number. */
    public int getPriceUpdateMode() {
        return getPriceUpdateModeNative(handle());
    }

    /** Whether the next login receives prices ({@link ZelPriceUpdateMode}). */
    public void setPriceUpdateMode(int mode) {
        setPriceUpdateModeNative(handle(), mode);
    }

    /** The last server time seen, as an OLE automation date; 0 before any. */
    public double getServerTime() {
        return getServerTimeNative(handle());
    }

    /**
     * The URL of an account report, or an empty string when reports are not available. account
     * may be null; a date of 0 leaves that bound open; null texts take their defaults; a cp
     * below 1 is left out. The URL carries the session's credentials: do not log or store it.
     */
    public String getReportURL(ZelAccountRow account, double from, double to, String format,
                               String reportName, String lc, int cp) {
        synchronized (mLock) {
            return getReportURLNative(handle(), ZelRow.handleOf(account), from, to, format,
                                      reportName, lc, cp);
        }
    }

    /**
     * Detaches the listeners and gives the session's reference back. Called from within one of
     * the session's own callbacks, it takes effect on another thread once the callback returned.
     */
    @Override
    public void close() {
        if (sCallbackDepth.get() > 0) {
            Thread closer = new Thread(this::closeNow, "ZelSession close");
            closer.setDaemon(true);
            closer.start();
            return;
        }
        closeNow();
    }

    private void closeNow() {
        long listener;
        synchronized (mLock) {
            listener = mListener;
            mListener = 0;
        }
        // The listener first: it holds the session without a reference.
        if (listener != 0) {
            releaseSessionNativeListener(listener);
        }
        super.close();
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
            lent.detach();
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
