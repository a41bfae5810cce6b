package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNotSame;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.util.Calendar;
import java.util.List;
import java.util.TimeZone;
import java.util.concurrent.atomic.AtomicReference;
import org.junit.jupiter.api.Test;

/** Loading the bridge, thread attachment, handles and their references, and the guards. */
class BridgeTest {
    private static final Class<?>[] NATIVE_CLASSES = {
        AZelObject.class, ZelSession.class, ZelSessionDescriptorCollection.class,
        ZelRequestFactory.class, ZelValueMap.class, ZelRequest.class, ZelResponse.class,
        ZelTimeframe.class, ZelTimeframeCollection.class, ZelResponseReaderFactory.class,
        ZelTablesUpdatesReader.class, ZelCommandResponseReader.class,
        ZelOrderResponseReader.class, ZelLastOrderUpdateResponseReader.class,
        ZelMarketDataSnapshotResponseReader.class, ZelSystemPropertiesReader.class,
        ZelGenericTableResponseReader.class, ZelOffersTableResponseReader.class,
        ZelAccountsTableResponseReader.class, ZelOrdersTableResponseReader.class,
        ZelTradesTableResponseReader.class, ZelClosedTradesTableResponseReader.class,
        ZelMessagesTableResponseReader.class, ZelRow.class, ZelTableColumnCollection.class,
        ZelOfferRow.class, ZelAccountRow.class, ZelOrderRow.class, ZelTradeRow.class,
        ZelClosedTradeRow.class, ZelMessageRow.class, ZelLoginRules.class,
        ZelPermissionChecker.class, ZelTradingSettingsProvider.class};

    @Test
    void theCacheIsFilledAtLoadEmptiedAtUnloadAndFilledAgain() {
        assertEquals("filled", TestSupport.bridgeCache());
        assertEquals("unloaded, loaded again with 0x10006", TestSupport.unloadAndLoadBridge());
        assertEquals("filled", TestSupport.bridgeCache());
    }

    @Test
    void oleDatesBecomeUtcCalendars() {
        Calendar midday = Utils.oleDateToCalendar(45000.5);
        assertEquals(TimeZone.getTimeZone("UTC"), midday.getTimeZone());
        assertEquals(2023, midday.get(Calendar.YEAR));
        assertEquals(Calendar.MARCH, midday.get(Calendar.MONTH));
        assertEquals(15, midday.get(Calendar.DAY_OF_MONTH));
        assertEquals(12, midday.get(Calendar.HOUR_OF_DAY));
        assertEquals(0L - 25569L * 86_400_000L, Utils.oleDateToMillis(0.0));
        // Negative dates count whole days back; the fraction is still the time of day.
        Calendar before = Utils.oleDateToCalendar(-1.25);
        assertEquals(1899, before.get(Calendar.YEAR));
        assertEquals(29, before.get(Calendar.DAY_OF_MONTH));
        assertEquals(6, before.get(Calendar.HOUR_OF_DAY));
        for (double date : new double[] {45000.5, 0.0, -1.25, -400.75, 36526.999}) {
            assertEquals(date, Utils.calendarToOleDate(Utils.oleDateToCalendar(date)), 1e-8);
        }
    }

    @Test
    void aHandleCarriesOneReferenceThatCloseGivesBackOnce() {
        int destroyed = TestSupport.destroyedProbes();
        ZelTimeConverter probe = new ZelTimeConverter(TestSupport.createProbe());
        assertEquals(2, probe.addReference());
        assertEquals(1, probe.releaseReference());
        assertEquals(1, TestSupport.referenceCount(probe.handle()));
        probe.close();
        assertEquals(destroyed + 1, TestSupport.destroyedProbes());
        assertTrue(probe.isClosed());
        probe.close();
        assertEquals(destroyed + 1, TestSupport.destroyedProbes());
        assertThrows(IllegalStateException.class, probe::addReference);
    }

    @Test
    void everyNativeGivesItsNeutralResultForHandleZero() throws Exception {
        int natives = 0;
        for (Class<?> type : NATIVE_CLASSES) {
            for (Method method : type.getDeclaredMethods()) {
                if (!Modifier.isNative(method.getModifiers()) || !Modifier.isStatic(method.getModifiers())
                        || method.getName().equals("releaseSessionNativeListener")) {
                    continue;
                }
                Class<?>[] parameters = method.getParameterTypes();
                Object[] arguments = new Object[parameters.length];
                for (int i = 0; i < parameters.length; ++i) {
                    arguments[i] = neutral(parameters[i]);
                }
                method.setAccessible(true);
                Object result = method.invoke(null, arguments);
                String name = type.getSimpleName() + "." + method.getName();
                Class<?> returns = method.getReturnType();
                if (returns == long.class) {
                    assertEquals(0L, result, name);
                } else if (returns == boolean.class) {
                    assertEquals(false, result, name);
                } else if (returns == double.class) {
                    assertEquals(0.0, result, name);
                } else if (returns == int.class) {
                    int value = (Integer) result;
                    assertTrue(value <= 1 && value >= -1, name + " gave " + value);
                } else if (returns == String.class) {
                    assertTrue(result == null || result.equals(""), name);
                } else if (returns == Object.class) {
                    assertNull(result, name);
                }
                ++natives;
            }
        }
        // Every native but the four of ZelTransport and the two listener natives.
        assertEquals(329 - 4 - 2, natives);
    }

    private static Object neutral(Class<?> type) {
        if (type == long.class) {
            return 0L;
        }
        if (type == int.class) {
            return 0;
        }
        if (type == double.class) {
            return 0.0;
        }
        if (type == boolean.class) {
            return true;
        }
        return null;
    }

    @Test
    void callbacksOnALibraryThreadAttachItOnceAsADaemonAndDetachItAtItsEnd() throws Exception {
        long fake = TestSupport.createFakeSession();
        Events events = new Events();
        try (ZelSession session = new ZelSession(fake)) {
            session.addStatusListener(events.statusListener());
            TestSupport.fakeSessionStatus(fake, new int[] {1, 2}, "no");
            assertEquals(List.of("status 1", "status 2", "failed no"), events.drain());
            List<Thread> threads = events.threads();
            Thread library = threads.get(0);
            assertNotSame(Thread.currentThread(), library);
            assertTrue(library.isDaemon());
            assertSame(library, threads.get(1));
            assertSame(library, threads.get(2));
            // The native thread has ended, and with it its attachment.
            library.join(Events.WAIT_SECONDS * 1000);
            assertFalse(library.isAlive());
            TestSupport.fakeSessionStatus(fake, new int[] {3}, "again");
            assertNotSame(library, events.threads().get(3));
        }
    }

    @Test
    void callbacksOnAJavaThreadUseItWithoutAttachingOrDetaching() {
        long fake = TestSupport.createFakeSession();
        Events events = new Events();
        try (ZelSession session = new ZelSession(fake)) {
            session.addStatusListener(events.statusListener());
            TestSupport.fakeSessionStatusHere(fake, new int[] {5, 0});
            assertEquals(List.of("status 5", "status 0"), events.drain());
            assertSame(Thread.currentThread(), events.threads().get(0));
            assertTrue(Thread.currentThread().isAlive());
        }
    }

    @Test
    void listenerFaultsDoNotStopTheLibraryThread() {
        long fake = TestSupport.createFakeSession();
        Events events = new Events();
        // Throws out of the callback method itself, past the session's own catch.
        try (ZelSession session = new ZelSession(fake) {
                @Override
                protected void onSessionStatusChanged(int status) {
                    events.add("status " + status);
                    throw new IllegalStateException("listener fault " + status);
                }

                @Override
                protected void onLoginFailed(String error) {
                    events.add("failed " + error);
                    throw new OutOfMemoryError("listener fault");
                }
            }) {
            session.addStatusListener(status -> {
                throw new RuntimeException("never called: the override does not dispatch");
            });
            TestSupport.fakeSessionStatus(fake, new int[] {1, 2, 3}, "x");
            assertEquals(List.of("status 1", "status 2", "status 3", "failed x"), events.drain());
        }
        // An ordinary listener's exception is caught by the session.
        long second = TestSupport.createFakeSession();
        try (ZelSession session = new ZelSession(second)) {
            session.addStatusListener(status -> {
                throw new IllegalStateException("fault");
            });
            session.addStatusListener(events.statusListener());
            TestSupport.fakeSessionStatus(second, new int[] {4}, "y");
            assertEquals(List.of("status 4", "failed y"), events.drain());
        }
    }

    @Test
    void closingASessionDetachesItsListenerFirst() {
        long fake = TestSupport.createFakeSession();
        ZelSession session = new ZelSession(fake);
        assertEquals(2, TestSupport.fakeSessionListeners(fake));
        TestSupport.addReference(fake);  // keep the double alive to look at it
        session.close();
        assertEquals(0, TestSupport.fakeSessionListeners(fake));
        assertEquals(1, TestSupport.referenceCount(fake));
        TestSupport.release(fake);
        assertThrows(IllegalStateException.class, session::getServerTime);
    }

    @Test
    void closeFromWithinACallbackTakesEffectAfterIt() throws Exception {
        long fake = TestSupport.createFakeSession();
        TestSupport.addReference(fake);
        Events events = new Events();
        ZelSession session = new ZelSession(fake);
        session.addStatusListener(status -> {
            session.close();
            events.add("closed " + session.isClosed());
        });
        TestSupport.fakeSessionStatus(fake, new int[] {6}, "z");
        assertEquals("closed false", events.next());
        long deadline = System.nanoTime() + Events.WAIT_SECONDS * 1_000_000_000L;
        while (!session.isClosed() && System.nanoTime() < deadline) {
            Thread.sleep(5);
        }
        assertTrue(session.isClosed());
        assertEquals(0, TestSupport.fakeSessionListeners(fake));
        TestSupport.release(fake);
    }

    @Test
    void lentResponsesLastForTheCallUnlessKept() throws Exception {
        long fake = TestSupport.createFakeSession();
        Events events = new Events();
        AtomicReference<ZelResponse> lent = new AtomicReference<>();
        AtomicReference<ZelResponse> kept = new AtomicReference<>();
        int destroyed = TestSupport.destroyedResponses();
        try (ZelSession session = new ZelSession(fake)) {
            session.addResponseListener(new ZelResponseListener() {
                @Override
                public void onRequestCompleted(String requestID, ZelResponse response) {
                    events.add("completed " + requestID + " " + response.getType() + " "
                               + response.getRequestID());
                    lent.set(response);
                    kept.set(response.keep());
                }

                @Override
                public void onTablesUpdates(ZelResponse response) {
                    events.add("updates " + response.getType());
                }

                @Override
                public void onRequestFailed(String requestID, String error) {
                    events.add("failed " + requestID + ": " + error);
                }
            });
            TestSupport.fakeSessionResponses(fake, "req-\u00e9-1", "Fehler \u00fc \u20ac \ud83d\ude00");
            assertEquals(List.of("completed req-\u00e9-1 10 fake-response", "updates 10",
                                 "failed req-\u00e9-1: Fehler \u00fc \u20ac \ud83d\ude00"),
                         events.drain());
        }
        assertThrows(IllegalStateException.class, () -> lent.get().getType());
        assertEquals(destroyed, TestSupport.destroyedResponses());
        assertEquals(ZelResponseType.COMMAND_RESULT, kept.get().getType());
        kept.get().close();
        assertEquals(destroyed + 1, TestSupport.destroyedResponses());
    }

    @Test
    void transportSettingsReachTheMessagingLibraryNullsIncluded() {
        TestSupport.settingCalls();
        ZelTransport.setProxy("proxy.test", 3128, null, null);
        ZelTransport.setProxy("proxy.test", 8080, "user", "proxy-secret");
        ZelTransport.setCAInfo("/etc/ssl/ca.pem");
        ZelTransport.setNumberOfReconnections(7);
        assertThrows(IllegalArgumentException.class, () -> ZelTransport.setNumberOfReconnections(-1));
        String calls = TestSupport.settingCalls();
        assertTrue(calls.contains("3128"), calls);
        assertTrue(calls.contains("8080"), calls);
        assertTrue(calls.contains("user"), calls);
        assertFalse(calls.contains("proxy-secret"), calls);
        assertTrue(calls.contains("/etc/ssl/ca.pem"), calls);
        assertTrue(calls.contains("(7)"), calls);
        ZelTransport.setProxy(null, 0, null, null);
        ZelTransport.setCAInfo(null);
        ZelTransport.setNumberOfReconnections(15);
    }
}
