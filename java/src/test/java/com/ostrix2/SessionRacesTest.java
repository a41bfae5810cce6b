package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTimeoutPreemptively;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.time.Duration;
import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestInfo;

/**
 * A session used from several threads at once: a reply's callback calling the session while
 * another thread logs out, and a session closed while another thread is inside one of its calls.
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
}
