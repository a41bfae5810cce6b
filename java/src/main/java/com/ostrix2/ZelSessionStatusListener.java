package com.ostrix2;

/**
 * Receives the status changes and login failures of a session ({@link ZelSession#addStatusListener}).
 *
 * <p>Calls come on the thread that causes them: the login thread (connecting, trading session
 * requested, a login failure and the disconnected that follows it), the messaging library's
 * threads (connection losses and recoveries) and the thread that logs out. They are made while
 * the session holds its status lock: do not wait there for another thread that calls the session.
 * For {@link ZelSessionStatus#TRADING_SESSION_REQUESTED} answer with
 * {@link ZelSession#setTradingSession} before returning. An exception thrown here is caught and
 * does not reach the library.
 */
public interface ZelSessionStatusListener {
    /** A {@link ZelSessionStatus} number. */
    void onSessionStatusChanged(int status);

    /** The login failed with error; {@link ZelSessionStatus#DISCONNECTED} follows. */
    default void onLoginFailed(String error) {}
}
