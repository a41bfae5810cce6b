package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.charset.StandardCharsets;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestInfo;

/** Sessions of the main library logging in to scripted servers, driven from Java. */
class SessionLoginTest {
    private String mUrl;
    private ZelSession mSession;
    private final Events mEvents = new Events();

    @BeforeEach
    void createSession(TestInfo info) {
        mUrl = "test://java/" + info.getTestMethod().orElseThrow().getName();
        mSession = ZelTransport.createSession();
        mSession.addStatusListener(mEvents.statusListener());
    }

    @AfterEach
    void closeSession() {
        // Closing waits for the login thread and closes the connection.
        mSession.close();
        TestSupport.unregisterServer(mUrl);
    }

    private void register(String[] ids, boolean[] pins, int outcome, String error) {
        TestSupport.registerServer(mUrl, ids, pins, outcome, error);
    }

    @Test
    void oneSessionWithoutPinIsChosenAndTheStatusComesOnTheLoginThread() throws Exception {
        register(new String[] {"D1"}, new boolean[] {false}, TestSupport.LOGIN_SUCCESS, "");
        assertNull(mSession.getRequestFactory());
        assertNull(mSession.getResponseReaderFactory());
        assertNull(mSession.getLoginRules());
        mSession.login("trader-1", "pw-secret", mUrl, "conn-1");
        assertEquals("status 1", mEvents.next());
        Thread login = mEvents.threads().get(0);
        assertNotSame(Thread.currentThread(), login);
        assertTrue(login.isDaemon());
        String first = TestSupport.firstLogin(mUrl, 20_000);
        assertNotNull(first);
        assertTrue(first.startsWith("D1|"), first);
        assertFalse(first.contains("pw-secret"), first);

        try (ZelSessionDescriptorCollection offered = mSession.getTradingSessionDescriptors()) {
            assertEquals(1, offered.size());
            try (ZelSessionDescriptor only = offered.get(0)) {
                assertEquals("D1", only.getID());
                assertEquals("name D1", only.getName());
                assertEquals("description D1", only.getDescription());
                assertFalse(only.requiresPin());
            }
            assertNull(offered.get(1));
            assertNull(offered.get(-1));
        }
        // Logged in, but not connected before the login built its trade desk.
        assertNull(mSession.getRequestFactory());
        assertEquals("", mSession.getReportURL(null, 0, 0, null, null, null, 0));
    }

    @Test
    void theTradingSessionIsChosenInsideTheStatusCallback() throws Exception {
        register(new String[] {"D1", "R1"}, new boolean[] {false, true}, TestSupport.LOGIN_SUCCESS, "");
        mSession.addStatusListener(status -> {
            if (status != ZelSessionStatus.TRADING_SESSION_REQUESTED) {
                return;
            }
            try (ZelSessionDescriptorCollection offered = mSession.getTradingSessionDescriptors()) {
                for (int i = 0; i < offered.size(); ++i) {
                    try (ZelSessionDescriptor descriptor = offered.get(i)) {
                        if (descriptor.requiresPin()) {
                            mSession.setTradingSession(descriptor.getID(), "pin-secret-7");
                        }
                    }
                }
            }
        });
        mSession.login("trader-1", "pw-secret", mUrl, "conn-1");
        assertEquals("status 1", mEvents.next());
        assertEquals("status 2", mEvents.next());
        String first = TestSupport.firstLogin(mUrl, 20_000);
        assertNotNull(first);
        assertTrue(first.startsWith("R1|"), first);
        assertTrue(first.contains("PIN=pin-secret-7"), first);
    }

    @Test
    void eachFailureReachesJavaWithItsTextThenDisconnected() throws Exception {
        record Case(String[] ids, boolean[] pins, int outcome, String error, String chosen,
                    String expected) {}
        List<Case> cases = List.of(
            new Case(new String[] {"D1"}, new boolean[] {false}, TestSupport.LOGIN_EXCEPTION,
                     "Kennwort falsch \u00fc", null, "Kennwort falsch \u00fc"),
            new Case(new String[] {"D1", "D2"}, new boolean[] {false, false},
                     TestSupport.LOGIN_SUCCESS, "", "X9", "The wrong system id is specified."),
            new Case(new String[] {"D1", "D2"}, new boolean[] {false, true},
                     TestSupport.LOGIN_SUCCESS, "", "D2", "The PIN must not contain ';', '=' or ','."));
        for (Case c : cases) {
            register(c.ids(), c.pins(), c.outcome(), c.error());
            try (ZelSession session = ZelTransport.createSession()) {
                Events events = new Events();
                session.addStatusListener(events.statusListener());
                if (c.chosen() != null) {
                    session.addStatusListener(status -> {
                        if (status == ZelSessionStatus.TRADING_SESSION_REQUESTED) {
                            session.setTradingSession(c.chosen(), "a;b");
                        }
                    });
                }
                session.login("trader-1", "pw-secret", mUrl, "conn-1");
                String event;
                do {
                    event = events.next();
                } while (event.startsWith("status") && !event.equals("status 0"));
                assertEquals("failed " + c.expected(), event);
                assertEquals("status 0", events.next());
            }
            TestSupport.unregisterServer(mUrl);
        }
    }

    /**
     * A login name reaches the server as standard UTF-8, a character outside the Basic
     * Multilingual Plane as its one four-byte sequence, and the server's text that echoes it
     * comes back as the same Java string. A name holding U+0000 is refused before anything is
     * sent; an unpaired surrogate goes as U+FFFD.
     */
    @Test
    void loginNamesTravelAsStandardUtf8AndComeBackUnchanged() throws Exception {
        record Case(String name, String received) {}
        List<Case> cases = List.of(
            new Case("trader-\uD83D\uDE00", "trader-\uD83D\uDE00"),  // a face, U+1F600
            new Case("na\u00efve \u20ac", "na\u00efve \u20ac"),
            new Case("lone-\uD800-x", "lone-\uFFFD-x"));
        for (Case c : cases) {
            TestSupport.registerEchoServer(mUrl);
            try (ZelSession session = ZelTransport.createSession()) {
                Events events = new Events();
                session.addStatusListener(events.statusListener());
                session.login(c.name(), "pw-secret", mUrl, "conn-1");
                byte[] received = TestSupport.connectedUser(mUrl, 20_000);
                assertArrayEquals(c.received().getBytes(StandardCharsets.UTF_8), received, c.name());
                String event;
                do {
                    event = events.next();
                } while (event.startsWith("status") && !event.equals("status 0"));
                assertEquals("failed " + c.received(), event);
            }
            TestSupport.unregisterServer(mUrl);
        }
        assertEquals(4, "\uD83D\uDE00".getBytes(StandardCharsets.UTF_8).length);

        assertThrows(IllegalArgumentException.class,
                     () -> mSession.login("trader\u0000-1", "pw-secret", mUrl, "conn-1"));
        assertThrows(IllegalArgumentException.class,
                     () -> mSession.login("trader-1", "pw\u0000", mUrl, "conn-1"));
        assertTrue(mEvents.drain().isEmpty());  // no login was started
    }

    @Test
    void anUnreachableHostFailsTheLogin() throws Exception {
        mSession.login("trader-1", "pw-secret", mUrl + "/nobody", "conn-1");
        String event;
        do {
            event = mEvents.next();
        } while (!event.startsWith("failed"));
        assertTrue(event.contains(mUrl + "/nobody"), event);
        assertEquals("status 0", mEvents.next());
    }

    @Test
    void sessionSettingsWithoutALogin() {
        assertEquals(ZelPriceUpdateMode.DEFAULT_PRICES, mSession.getPriceUpdateMode());
        mSession.setPriceUpdateMode(ZelPriceUpdateMode.NO_PRICES);
        assertEquals(ZelPriceUpdateMode.NO_PRICES, mSession.getPriceUpdateMode());
        assertEquals(0.0, mSession.getServerTime());
        try (ZelTimeConverter converter = mSession.getTimeConverter()) {
            assertNotNull(converter);
        }
        assertNull(mSession.getTradingSessionDescriptors());
        assertEquals("", mSession.getReportURL(null, 45000, 45001, "PDF", "REPORT", "en", 1252));
        mSession.logout();  // nothing to log out of
        mSession.sendRequest(null);
        assertTrue(mEvents.drain().isEmpty());
    }

    @Test
    void theReportUrlNamesTheAccountGivenAsARow() {
        long fake = TestSupport.createFakeSession();
        try (ZelSession session = new ZelSession(fake);
             ZelAccountRow account = new ZelAccountRow(TestSupport.createRow(ZelTable.ACCOUNTS, true));
             ZelOfferRow offer = new ZelOfferRow(TestSupport.createRow(ZelTable.OFFERS, true))) {
            assertEquals("https://reports.test/?account=AccountID:0",
                         session.getReportURL(account, 0, 0, null, null, null, 0));
            assertEquals("https://reports.test/?account=none",
                         session.getReportURL(null, 0, 0, null, null, null, 0));
            // A row of another table does not pass for an account.
            assertEquals("https://reports.test/?account=none",
                         session.getReportURL(new ZelAccountRow(offer.handle()) {
                             @Override
                             public void close() {
                                 detach();
                             }
                         }, 0, 0, null, null, null, 0));
        }
    }
}
