package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.TestInfo;

/**
 * Sessions of the main library logged in to Connected from Java, against a scripted server that
 * sends the initial messages with the login: the trade desk's tables, login rules, permission
 * checker and trading settings, and a refresh request, all through the bridge.
 */
class ConnectedDeskTest {
    private static final int NO_TABLES = 0;
    private static final int TABLES_ONLY = 1;
    private static final int TABLES_AND_READERS = 2;

    private String mUrl;
    private ZelSession mSession;
    private final Events mEvents = new Events();

    @BeforeEach
    void createSession(TestInfo info) {
        mUrl = "test://java-desk/" + info.getTestMethod().orElseThrow().getName();
        TestSupport.registerDeskServer(mUrl);
        mSession = ZelTransport.createSession();
        mSession.addStatusListener(mEvents.statusListener());
    }

    @AfterEach
    void closeSession() {
        mSession.close();
        TestSupport.unregisterServer(mUrl);
    }

    private void loginToConnected(int tableMode) throws Exception {
        TestSupport.useTableManager(mSession.handle(), tableMode);
        mSession.login("trader-1", "pw-secret", mUrl, "Demo");
        mEvents.expectStatuses(ZelSessionStatus.CONNECTING, ZelSessionStatus.CONNECTED);
    }

    @Test
    void theLoginConnectsAndTheLogoutDisconnects() throws Exception {
        loginToConnected(TABLES_ONLY);
        try (ZelRequestFactory requests = mSession.getRequestFactory();
             ZelResponseReaderFactory readers = mSession.getResponseReaderFactory();
             ZelLoginRules rules = mSession.getLoginRules()) {
            assertNotNull(requests);
            assertNotNull(readers);
            assertNotNull(rules);
        }
        // The report address from the server's properties, with the login's trading session
        // and the account of a live row; the period is put in order.
        try (ZelAccountRow account = new ZelAccountRow(
                 TestSupport.liveRow(mSession.handle(), ZelTable.ACCOUNTS, "A-1"))) {
            String url = mSession.getReportURL(account, 40983.0, 40940.0, "PDF", null, "en", 1252);
            assertTrue(url.startsWith("https://reports.test/statement?id=7&S="), url);
            assertTrue(url.contains("&cn=D1&cp=1252&lc=en&un="), url);
            assertTrue(url.endsWith("&outFormat=PDF&account=A-1&from=2/1/2012&till=3/15/2012"
                                    + "&report_name=REPORT_NAME_CUSTOMER_ACCOUNT_STATEMENT"), url);
        }
        // The server time comes with pushed updates; none came yet.
        assertEquals(0.0, mSession.getServerTime());

        mSession.logout();
        mEvents.expectStatuses(ZelSessionStatus.DISCONNECTING, ZelSessionStatus.DISCONNECTED);
        assertNull(mSession.getRequestFactory());
        assertNull(mSession.getResponseReaderFactory());
        assertNull(mSession.getLoginRules());
        assertEquals(-1, TestSupport.liveTableSize(mSession.handle(), ZelTable.OFFERS));
        assertTrue(mEvents.drain().isEmpty());

        // The same session logs in again.
        loginToConnected(TABLES_ONLY);
        assertEquals(2, TestSupport.liveTableSize(mSession.handle(), ZelTable.OFFERS));
    }

    @Test
    void rowsOfTheLiveTablesReadFromJava() throws Exception {
        loginToConnected(TABLES_ONLY);
        assertEquals(2, TestSupport.liveTableSize(mSession.handle(), ZelTable.OFFERS));
        assertEquals(1, TestSupport.liveTableSize(mSession.handle(), ZelTable.ACCOUNTS));
        assertEquals(0, TestSupport.liveTableSize(mSession.handle(), ZelTable.TRADES));
        assertEquals(0L, TestSupport.liveRow(mSession.handle(), ZelTable.OFFERS, "99"));

        try (ZelOfferRow offer = new ZelOfferRow(
                 TestSupport.liveRow(mSession.handle(), ZelTable.OFFERS, "1"));
             ZelTableColumnCollection columns = offer.columns()) {
            assertEquals(ZelTable.OFFERS, offer.tableType());
            assertEquals("1", offer.getOfferID());
            assertEquals("EUR/USD", offer.getInstrument());
            assertEquals(1.2345, offer.getBid());
            assertEquals(1.2347, offer.getAsk());
            // 2 January 2012 10:15.
            assertEquals(40910.0 + 10.25 / 24.0, offer.getTime(), 1e-9);
            // A live table's row reports the full schema, with the calculated PipCost.
            try (ZelTableColumn pipCost = columns.find("PipCost")) {
                assertNotNull(pipCost);
            }
            assertCell(offer, "OfferID", "1");
            assertCell(offer, "Instrument", "EUR/USD");
            assertCell(offer, "Bid", 1.2345);
            assertCell(offer, "Digits", 5);
            // The fixture's instruments have no instrument type and no unit size: no pip cost
            // (the simulated server's test reads a calculated one).
            assertCell(offer, "PipCost", 0.0);
        }

        try (ZelAccountRow account = new ZelAccountRow(
                 TestSupport.liveRow(mSession.handle(), ZelTable.ACCOUNTS, "A-1"))) {
            assertEquals(ZelTable.ACCOUNTS, account.tableType());
            assertEquals("A-1", account.getAccountID());
            assertEquals("A-1", account.getAccountName());
            assertEquals(10000.0, account.getBalance());
            assertCell(account, "AccountID", "A-1");
            assertCell(account, "Balance", 10000.0);
            // The calculated Equity of an account without trades is its balance.
            assertCell(account, "Equity", 10000.0);
        }
    }

    private static void assertCell(ZelRow row, String id, Object expected) {
        Object cell = Cells.cell(row, id);
        assertInstanceOf(expected.getClass(), cell, id);
        if (expected instanceof Double) {
            assertEquals((Double) expected, (Double) cell, 1e-9, id);
        } else {
            assertEquals(expected, cell, id);
        }
    }

    @Test
    void aRefreshBuiltInJavaIsAnsweredAndReadIntoRowsInEachTableMode() throws Exception {
        // The reader factory's readers always get the rows; the live table is filled from the
        // same reply in modes 1 and 2 (and exists only in those).
        int[][] cases = {{NO_TABLES, 2, -1}, {TABLES_ONLY, 2, 2}, {TABLES_AND_READERS, 2, 2}};
        for (int[] c : cases) {
            int mode = c[0];
            LinkedBlockingQueue<Object[]> completed = new LinkedBlockingQueue<>();
            ZelResponseListener listener = new ZelResponseListener() {
                @Override
                public void onRequestCompleted(String requestID, ZelResponse response) {
                    completed.add(new Object[] {requestID, response.keep()});
                }

                @Override
                public void onRequestFailed(String requestID, String error) {
                    completed.add(new Object[] {requestID, error});
                }
            };
            mSession.addResponseListener(listener);
            loginToConnected(mode);
            String sentID;
            try (ZelRequestFactory requests = mSession.getRequestFactory();
                 ZelRequest refresh = requests.createRefreshTableRequest(ZelTable.OFFERS)) {
                assertNotNull(refresh, requests.getLastError());
                sentID = refresh.getRequestID();
                assertFalse(sentID.isEmpty());
                mSession.sendRequest(refresh);
            }
            Object[] answer = completed.poll(Events.WAIT_SECONDS, TimeUnit.SECONDS);
            assertNotNull(answer, "no answer to the refresh in mode " + mode);
            assertEquals(sentID, answer[0]);
            try (ZelResponse response = assertInstanceOf(ZelResponse.class, answer[1]);
                 ZelResponseReaderFactory readers = mSession.getResponseReaderFactory();
                 ZelOffersTableResponseReader reader = readers.createOffersTableReader(response)) {
                assertEquals(ZelResponseType.OFFERS_REFRESH, response.getType());
                assertEquals(sentID, response.getRequestID());
                assertNotNull(reader);
                assertEquals(c[1], reader.size(), "reader rows in mode " + mode);
                if (reader.size() > 0) {
                    try (ZelOfferRow second = reader.getRow(1)) {
                        assertEquals("2", second.getOfferID());
                        assertEquals("USD/JPY", second.getInstrument());
                        assertEquals(101.28, second.getAsk());
                        assertEquals(3, Cells.cell(second, "Digits"));
                    }
                    assertNull(reader.getRow(2));
                }
            }
            assertEquals(c[2], TestSupport.liveTableSize(mSession.handle(), ZelTable.OFFERS),
                         "live rows in mode " + mode);
            mSession.removeResponseListener(listener);
            mSession.logout();
            mEvents.expectStatuses(ZelSessionStatus.DISCONNECTING, ZelSessionStatus.DISCONNECTED);
        }
    }

    @Test
    void loginRulesPermissionsAndTradingSettingsOfTheRealDesk() throws Exception {
        loginToConnected(TABLES_ONLY);
        try (ZelLoginRules rules = mSession.getLoginRules();
             ZelResponseReaderFactory readers = mSession.getResponseReaderFactory()) {
            assertTrue(rules.isTableLoadedByDefault(ZelTable.OFFERS));
            assertTrue(rules.isTableLoadedByDefault(ZelTable.ACCOUNTS));
            assertFalse(rules.isTableLoadedByDefault(ZelTable.ORDERS));
            assertNull(rules.getTableRefreshResponse(ZelTable.ORDERS));
            assertNull(rules.getTableRefreshResponse(42));

            // The replies the login carried read through the reader factory.
            try (ZelResponse accounts = rules.getTableRefreshResponse(ZelTable.ACCOUNTS);
                 ZelAccountsTableResponseReader reader = readers.createAccountsTableReader(accounts)) {
                assertEquals(ZelResponseType.ACCOUNTS_REFRESH, accounts.getType());
                assertEquals("", accounts.getRequestID());
                assertEquals(1, reader.size());
                try (ZelAccountRow account = reader.getRow(0)) {
                    assertEquals("A-1", account.getAccountID());
                    assertEquals(10000.0, account.getBalance());
                }
            }
            try (ZelResponse properties = rules.getSystemPropertiesResponse();
                 ZelSystemPropertiesReader reader = readers.createSystemPropertiesReader(properties)) {
                assertEquals("USD", reader.findProperty("BASE_CRNCY"));
                assertEquals("1000", reader.findProperty("BASE_UNIT_SIZE"));
                assertNull(reader.findProperty("NO_SUCH_PROPERTY"));
            }

            try (ZelPermissionChecker checker = rules.getPermissionChecker()) {
                assertNotNull(checker);
                // A trader without permission properties from the server: the defaults.
                assertEquals(ZelPermissionStatus.ENABLED, checker.canCreateMarketOpenOrder("EUR/USD"));
                assertEquals(ZelPermissionStatus.HIDDEN, checker.canChangeMarketOpenOrder("EUR/USD"));
                assertEquals(ZelPermissionStatus.DISABLED, checker.canAcceptQuote("USD/JPY"));
                // An instrument the desk does not know.
                assertEquals(ZelPermissionStatus.DISABLED, checker.canCreateMarketOpenOrder("XAU/XAG"));
            }
            try (ZelTradingSettingsProvider settings = rules.getTradingSettingsProvider();
                 ZelAccountRow account = new ZelAccountRow(
                     TestSupport.liveRow(mSession.handle(), ZelTable.ACCOUNTS, "A-1"))) {
                assertNotNull(settings);
                // An instrument of no type without a unit size of its own trades in units of 1.
                assertEquals(1, settings.getBaseUnitSize("EUR/USD", account));
                assertEquals(1, settings.getBaseUnitSize("EUR/USD", null));
                assertEquals(1, settings.getMinQuantity("EUR/USD", account));
                assertEquals(ZelMarketStatus.OPEN, settings.getMarketStatus("EUR/USD"));
            }
        }
    }
}
