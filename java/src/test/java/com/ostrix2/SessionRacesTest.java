package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.time.Duration;
import java.util.List;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;
import java.util.function.BooleanSupplier;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestInfo;

/**
 * A session used from several threads at once: a reply's or a status callback calling the session
 * while another thread logs out, a session closed while another thread is inside one of its calls,
 * and a lent response used on another thread while its callback ends.
 * A hang fails at its deadline; the session of such a test is then left as it is.
 */
class SessionRacesTest {
    private static final Duration DEADLINE = Duration.ofSeconds(20);

    private String mUrl;
    private final Events mEvents = new Events();

    @BeforeEach
    void registerServer(TestInfo info) {
        mUrl = "test://java-races/" + info.getTestMethod().orElseThrow().getName();
        TestSupport.registerDeskServer(mUrl);
    }

    @AfterEach
    void unregisterServer() {
        TestSupport.unregisterServer(mUrl);
    }

    /** A connected session whose first reply runs inReply on the delivering thread. */
    private ZelSession connectedSession(Runnable inReply) throws Exception {
        ZelSession session = ZelTransport.createSession();
        session.addStatusListener(mEvents.statusListener());
        AtomicBoolean first = new AtomicBoolean(true);
        session.addResponseListener(new ZelResponseListener() {
            @Override
            public void onRequestCompleted(String requestID, ZelResponse response) {
                if (first.getAndSet(false)) {
                    inReply.run();
                }
            }

            @Override
            public void onRequestFailed(String requestID, String error) {}
        });
        session.login("trader-1", "pw-secret", mUrl, "Demo");
        mEvents.expectStatuses(ZelSessionStatus.CONNECTING, ZelSessionStatus.CONNECTED);
        return session;
    }

    private static void sendRefresh(ZelSession session) {
        try (ZelRequestFactory requests = session.getRequestFactory();
             ZelRequest refresh = requests.createRefreshTableRequest(ZelTable.OFFERS)) {
            assertNotNull(refresh);
            session.sendRequest(refresh);
        }
    }

    /** Waits until condition holds; false at the deadline. */
    private static boolean waitFor(BooleanSupplier condition) throws InterruptedException {
        long deadline = System.nanoTime() + DEADLINE.toNanos();
        while (!condition.getAsBoolean()) {
            if (System.nanoTime() > deadline) {
                return false;
            }
            Thread.sleep(2);
        }
        return true;
    }

    /** Whether thread is inside the native method name (its innermost frame). */
    private static boolean insideNative(Thread thread, String name) {
        StackTraceElement[] frames = thread.getStackTrace();
        return frames.length > 0 && frames[0].isNativeMethod()
               && frames[0].getMethodName().equals(name);
    }

    @Test
    void aReplyCallbackCallingTheSessionWhileAnotherThreadLogsOutDoesNotHang() throws Exception {
        CountDownLatch replying = new CountDownLatch(1);
        AtomicReference<String> reportUrl = new AtomicReference<>();
        AtomicBoolean innerLogoutReturned = new AtomicBoolean();
        AtomicReference<ZelSession> holder = new AtomicReference<>();
        ZelSession session = connectedSession(() -> {
            replying.countDown();
            // The other thread's logout is closing the connection and waits for this delivery.
            if (!TestSupport.waitForServerClose(mUrl, 20000)) {
                return;
            }
            reportUrl.set(holder.get().getReportURL(null, 0, 0, null, null, null, 0));
            holder.get().logout();
            innerLogoutReturned.set(true);
        });
        holder.set(session);
        sendRefresh(session);
        assertTrue(replying.await(Events.WAIT_SECONDS, TimeUnit.SECONDS));

        assertTimeoutPreemptively(DEADLINE, session::logout);
        assertTrue(innerLogoutReturned.get());
        assertTrue(reportUrl.get().startsWith("https://reports.test/"), reportUrl.get());
        mEvents.expectStatuses(ZelSessionStatus.DISCONNECTING, ZelSessionStatus.DISCONNECTED);
        session.close();
    }

    @Test
    void closeWaitsForACallInFlightOnAnotherThreadAndLaterCallsThrow() throws Exception {
        CountDownLatch replying = new CountDownLatch(1);
        CountDownLatch letReplyEnd = new CountDownLatch(1);
        ZelSession session = connectedSession(() -> {
            replying.countDown();
            try {
                letReplyEnd.await(Events.WAIT_SECONDS, TimeUnit.SECONDS);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            }
        });
        sendRefresh(session);
        assertTrue(replying.await(Events.WAIT_SECONDS, TimeUnit.SECONDS));
        // A logout in flight: it waits for the reply's callback, which waits for the test.
        Thread logout = new Thread(session::logout, "logout");
        logout.start();
        assertTrue(TestSupport.waitForServerClose(mUrl, 20000));
        Thread close = new Thread(session::close, "close");
        close.start();
        close.join(200);
        assertTrue(close.isAlive(), "close returned while a logout was in flight");
        assertTrue(session.isClosed());
        assertThrows(IllegalStateException.class, session::getServerTime);

        letReplyEnd.countDown();
        assertTimeoutPreemptively(DEADLINE, () -> {
            logout.join();
            close.join();
        });
        mEvents.expectStatuses(ZelSessionStatus.DISCONNECTING, ZelSessionStatus.DISCONNECTED);
        assertEquals(0, mEvents.drain().size());
    }

    @Test
    void aConnectedCallbackGettingTheReportUrlAndLoggingOutWhileAnotherThreadLogsOutDoesNotHang()
            throws Exception {
        ZelSession session = ZelTransport.createSession();
        session.addStatusListener(mEvents.statusListener());
        AtomicReference<Thread> otherLogout = new AtomicReference<>();
        AtomicReference<String> reportUrl = new AtomicReference<>();
        AtomicBoolean innerLogoutReturned = new AtomicBoolean();
        AtomicReference<Throwable> fault = new AtomicReference<>();
        session.addStatusListener(new ZelSessionStatusListener() {
            @Override
            public void onSessionStatusChanged(int status) {
                if (status != ZelSessionStatus.CONNECTED || otherLogout.get() != null) {
                    return;
                }
                try {
                    Thread other = new Thread(session::logout, "logout");
                    otherLogout.set(other);
                    other.start();
                    // The other logout is in the library, where it waits for this callback to
                    // return; the pause lets it get past the session's own status check.
                    if (!waitFor(() -> insideNative(other, "logoutNative"))) {
                        return;
                    }
                    Thread.sleep(100);
                    reportUrl.set(session.getReportURL(null, 0, 0, null, null, null, 0));
                    session.logout();
                    innerLogoutReturned.set(true);
                } catch (Throwable e) {
                    fault.set(e);
                }
            }

            @Override
            public void onLoginFailed(String error) {}
        });
        session.login("trader-1", "pw-secret", mUrl, "Demo");
        mEvents.expectStatuses(ZelSessionStatus.CONNECTING, ZelSessionStatus.CONNECTED);

        assertTimeoutPreemptively(DEADLINE, () -> {
            assertTrue(waitFor(() -> otherLogout.get() != null));
            otherLogout.get().join();
        });
        assertNull(fault.get());
        assertTrue(innerLogoutReturned.get());
        assertTrue(reportUrl.get().startsWith("https://reports.test/"), reportUrl.get());
        // One logout: the one that came second found the session logged out and did nothing.
        mEvents.expectStatuses(ZelSessionStatus.DISCONNECTING, ZelSessionStatus.DISCONNECTED);
        assertEquals(List.of(), mEvents.drain());
        session.close();
    }

    @Test
    void aLentResponseInUseOnAnotherThreadHoldsItsCallbackEndAndThenThrows() throws Exception {
        long fake = TestSupport.createFakeSession();
        int destroyed = TestSupport.destroyedResponses();
        AtomicReference<ZelResponse> lent = new AtomicReference<>();
        CountDownLatch inCall = new CountDownLatch(1);
        CountDownLatch letCallEnd = new CountDownLatch(1);
        AtomicInteger destroyedInCall = new AtomicInteger(-1);
        AtomicInteger referencesInCall = new AtomicInteger(-1);
        // A call in flight on the lent response, held open until the test lets it end.
        Thread held = new Thread(() -> {
            ZelResponse response = lent.get();
            long handle = response.begin();
            try {
                inCall.countDown();
                letCallEnd.await(Events.WAIT_SECONDS, TimeUnit.SECONDS);
                destroyedInCall.set(TestSupport.destroyedResponses());
                referencesInCall.set(TestSupport.referenceCount(handle));
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
            } finally {
                response.end();
            }
        }, "held call");
        // Calls through the public methods until they throw.
        AtomicReference<Throwable> hammerEnd = new AtomicReference<>();
        AtomicInteger wrongTypes = new AtomicInteger();
        Thread hammer = new Thread(() -> {
            ZelResponse response = lent.get();
            try {
                while (true) {
                    if (response.getType() != ZelResponseType.COMMAND_RESULT
                        || !response.getRequestID().equals("fake-response")) {
                        wrongTypes.incrementAndGet();
                    }
                }
            } catch (Throwable e) {
                hammerEnd.set(e);
            }
        }, "hammer");
        try (ZelSession session = new ZelSession(fake)) {
            session.addResponseListener(new ZelResponseListener() {
                @Override
                public void onRequestCompleted(String requestID, ZelResponse response) {
                    mEvents.add("completed " + response.getType());
                    lent.set(response);
                    held.start();
                    hammer.start();
                    try {
                        inCall.await(Events.WAIT_SECONDS, TimeUnit.SECONDS);
                    } catch (InterruptedException e) {
                        Thread.currentThread().interrupt();
                    }
                }

                @Override
                public void onTablesUpdates(ZelResponse response) {
                    mEvents.add("updates " + response.getType());
                }

                @Override
                public void onRequestFailed(String requestID, String error) {
                    mEvents.add("failed " + requestID);
                }
            });
            Thread delivery = new Thread(
                () -> TestSupport.fakeSessionResponses(fake, "req-1", "refused"), "delivery");
            delivery.start();
            assertEquals("completed " + ZelResponseType.COMMAND_RESULT, mEvents.next());
            // The callback has returned: its response is closed to new calls, and its end waits
            // for the call in flight before the delivery goes on and releases the response.
            assertTrue(waitFor(() -> lent.get().isClosed()));
            assertThrows(IllegalStateException.class, () -> lent.get().getType());
            delivery.join(200);
            assertTrue(delivery.isAlive(), "the callback ended with a call in flight on its response");
            assertEquals(List.of(), mEvents.drain());
            assertEquals(destroyed, TestSupport.destroyedResponses());

            letCallEnd.countDown();
            assertTimeoutPreemptively(DEADLINE, () -> {
                held.join();
                hammer.join();
                delivery.join();
            });
            assertEquals(destroyed, destroyedInCall.get());
            assertEquals(1, referencesInCall.get());
            assertEquals(List.of("updates " + ZelResponseType.COMMAND_RESULT, "failed req-1"),
                         mEvents.drain());
            assertEquals(destroyed + 1, TestSupport.destroyedResponses());
        }
        assertTrue(hammerEnd.get() instanceof IllegalStateException, String.valueOf(hammerEnd.get()));
        assertEquals(0, wrongTypes.get());
        assertThrows(IllegalStateException.class, () -> lent.get().getRequestID());
        assertThrows(IllegalStateException.class, () -> lent.get().keep());
    }
}
