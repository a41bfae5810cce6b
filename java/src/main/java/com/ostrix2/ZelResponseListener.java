package com.ostrix2;

/**
 * Receives replies, request failures and pushed table updates of a session
 * ({@link ZelSession#addResponseListener}). Calls come on the messaging library's threads.
 *
 * <p>A response is lent for the call: it is closed when the call returns. To use it later, take
 * {@link ZelResponse#keep()} during the call and close that copy when done. An exception thrown
 * here is caught and does not reach the library.
 */
public interface ZelResponseListener {
    /** The request of requestID was answered; read response with the session's reader factory. */
    default void onRequestCompleted(String requestID, ZelResponse response) {}

    /** The request of requestID failed with error. */
    default void onRequestFailed(String requestID, String error) {}

    /** The server pushed table updates (read them with a tables-updates reader). */
    default void onTablesUpdates(ZelResponse response) {}
}
