package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;
import java.util.function.Consumer;
import java.util.function.Predicate;
import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * A Java session against the embedded simulated server: pushed price changes and the rows of a
 * market order reach Java listeners, and the live tables follow them.
 */
class SimulatedServerTest {
    private static final int TABLES_ONLY = 1;

    private static String sUrl;

    private ZelSession mSession;
    private final Events mEvents = new Events();
    /** Responses of onRequestCompleted (kept) and of onTablesUpdates (kept), in order. */
    private final LinkedBlockingQueue<Answer> mAnswers = new LinkedBlockingQueue<>();
    private final List<ZelResponse> mKept = new ArrayList<>();

    /** One call of the response listener: a completed request, a failure or a push. */
    private record Answer(String kind, String requestID, ZelResponse response, String error) {}

    @BeforeAll
    static void startServer() {
        sUrl = TestSupport.startSimulatedServer();
    }

    @AfterAll
    static void stopServer() {
        TestSupport.stopSimulatedServer();
    }

    @BeforeEach
    void loginToConnected() throws Exception {
        mSession = ZelTransport.createSession();
        mSession.addStatusListener(mEvents.statusListener());
        mSession.addStatusListener(status -> {
            if (status == ZelSessionStatus.TRADING_SESSION_REQUESTED) {
                mSession.setTradingSession("D1", "");
            }
        });
        mSession.addResponseListener(new ZelResponseListener() {
            @Override
            public void onRequestCompleted(String requestID, ZelResponse response) {
                mAnswers.add(new Answer("completed", requestID, response.keep(), null));
            }

            @Override
            public void onRequestFailed(String requestID, String error) {
                mAnswers.add(new Answer("failed", requestID, null, error));
            }

            @Override
            public void onTablesUpdates(ZelResponse response) {
                mAnswers.add(new Answer("updates", "", response.keep(), null));
            }
        });
        TestSupport.useTableManager(mSession.handle(), TABLES_ONLY);
        mSession.login("demo", "demo", sUrl, "Demo");
        mEvents.expectStatuses(ZelSessionStatus.CONNECTING,
                               ZelSessionStatus.TRADING_SESSION_REQUESTED,
                               ZelSessionStatus.CONNECTED);
    }

    @AfterEach
    void logout() throws Exception {
        mSession.logout();
        mEvents.expectStatuses(ZelSessionStatus.DISCONNECTING, ZelSessionStatus.DISCONNECTED);
        mSession.close();
        for (Answer answer : mAnswers) {
            if (answer.response() != null) {
                answer.response().close();
            }
        }
        mKept.forEach(ZelResponse::close);
    }

    /** The next answer that matches, skipping others; fails at the deadline. */
    private Answer next(Predicate<Answer> wanted) throws InterruptedException {
        long deadline = System.nanoTime() + TimeUnit.SECONDS.toNanos(Events.WAIT_SECONDS);
        while (true) {
            long left = deadline - System.nanoTime();
            Answer answer = left > 0 ? mAnswers.poll(left, TimeUnit.NANOSECONDS) : null;
            if (answer == null) {
                fail("no matching answer within the deadline");
            }
            if (answer.response() != null) {
                mKept.add(answer.response());
            }
            if (wanted.test(answer)) {
                return answer;
            }
        }
    }

    /**
     * Sends a market order of 10000 from a Java parameter map: an opening one (OM), or with a
     * trade id the close of that trade (CM). Gives its request id.
     */
    private String sendMarketOrder(String offerID, String accountID, String buySell,
                                   String tradeID, String customID) {
        try (ZelRequestFactory requests = mSession.getRequestFactory();
             ZelValueMap order = requests.createValueMap()) {
            order.setString(ZelRequestParams.COMMAND, "CreateOrder");
            order.setString(ZelRequestParams.ORDER_TYPE, tradeID == null ? "OM" : "CM");
            order.setString(ZelRequestParams.OFFER_ID, offerID);
            order.setString(ZelRequestParams.ACCOUNT_ID, accountID);
            if (tradeID != null) {
                order.setString(ZelRequestParams.TRADE_ID, tradeID);
            }
            order.setString(ZelRequestParams.BUY_SELL, buySell);
            order.setInt(ZelRequestParams.AMOUNT, 10000);
            if (customID != null) {
                order.setString(ZelRequestParams.CUSTOM_ID, customID);
            }
            try (ZelRequest request = requests.createOrderRequest(order)) {
                assertNotNull(request, requests.getLastError());
                mSession.sendRequest(request);
                return request.getRequestID();
            }
        }
    }

    /**
     * Waits for the push that inserts a trade, runs check on its row (read from Java) and gives
     * its trade id.
     */
    private String nextPushedTrade(Consumer<ZelTradeRow> check) throws InterruptedException {
        while (true) {
            Answer push = next(a -> a.kind().equals("updates"));
            try (ZelResponseReaderFactory readers = mSession.getResponseReaderFactory();
                 ZelTablesUpdatesReader updates = readers.createTablesUpdatesReader(push.response())) {
                for (int i = 0; i < updates.size(); ++i) {
                    if (updates.getUpdateTable(i) != ZelTable.TRADES) {
                        continue;
                    }
                    assertEquals(ZelTableUpdateType.INSERT, updates.getUpdateType(i));
                    try (ZelTradeRow trade = updates.getTradeRow(i)) {
                        check.accept(trade);
                        return trade.getTradeID();
                    }
                }
            }
        }
    }

    /** The ids of the first row of the login's offers and accounts replies. */
    private String[] firstOfferAndAccount() {
        try (ZelLoginRules rules = mSession.getLoginRules();
             ZelResponseReaderFactory readers = mSession.getResponseReaderFactory();
             ZelResponse offers = rules.getTableRefreshResponse(ZelTable.OFFERS);
             ZelResponse accounts = rules.getTableRefreshResponse(ZelTable.ACCOUNTS);
             ZelOffersTableResponseReader offerRows = readers.createOffersTableReader(offers);
             ZelAccountsTableResponseReader accountRows = readers.createAccountsTableReader(accounts);
             ZelOfferRow offer = offerRows.getRow(0);
             ZelAccountRow account = accountRows.getRow(0)) {
            assertEquals(2, accountRows.size());
            return new String[] {offer.getOfferID(), offer.getInstrument(), account.getAccountID()};
        }
    }

    @Test
    void aPushedPriceChangeReachesJavaAndTheLiveTable() throws Exception {
        assertEquals(0.0, mSession.getServerTime());
        Map<String, Double> bidsBefore = new HashMap<>();
        try (ZelLoginRules rules = mSession.getLoginRules();
             ZelResponseReaderFactory readers = mSession.getResponseReaderFactory();
             ZelResponse offers = rules.getTableRefreshResponse(ZelTable.OFFERS);
             ZelOffersTableResponseReader rows = readers.createOffersTableReader(offers)) {
            for (int i = 0; i < rows.size(); ++i) {
                try (ZelOfferRow row = rows.getRow(i);
                     ZelOfferRow live = new ZelOfferRow(TestSupport.liveRow(
                         mSession.handle(), ZelTable.OFFERS, row.getOfferID()))) {
                    bidsBefore.put(row.getOfferID(), live.getBid());
                }
            }
        }
        TestSupport.publishPrices();
        Answer push = next(a -> a.kind().equals("updates"));
        assertEquals(ZelResponseType.PUSHED_TABLES_UPDATE, push.response().getType());
        int offers = 0;
        try (ZelResponseReaderFactory readers = mSession.getResponseReaderFactory();
             ZelTablesUpdatesReader updates = readers.createTablesUpdatesReader(push.response())) {
            assertNotNull(updates);
            assertTrue(updates.size() > 0);
            assertNotEquals(0.0, updates.getServerTime());
            for (int i = 0; i < updates.size(); ++i) {
                if (updates.getUpdateTable(i) != ZelTable.OFFERS) {
                    continue;
                }
                ++offers;
                assertEquals(ZelTableUpdateType.UPDATE, updates.getUpdateType(i));
                try (ZelRow generic = updates.getRow(i)) {
                    assertInstanceOf(ZelOfferRow.class, generic);
                }
                try (ZelOfferRow pushed = updates.getOfferRow(i);
                     ZelOfferRow live = new ZelOfferRow(TestSupport.liveRow(
                         mSession.handle(), ZelTable.OFFERS, pushed.getOfferID()))) {
                    // The live row marks its bid changed exactly when the push moved it.
                    Double before = bidsBefore.get(pushed.getOfferID());
                    assertNotNull(before, pushed.getOfferID());
                    assertEquals(before.doubleValue() != live.getBid(), live.isCellChanged(3),
                                 pushed.getOfferID());
                    // The table applied the push before the listeners after it were called.
                    assertEquals(pushed.getBid(), live.getBid(), pushed.getOfferID());
                    assertEquals(pushed.getAsk(), live.getAsk(), pushed.getOfferID());
                    assertTrue(live.getAsk() > live.getBid(), live.getInstrument());
                    assertEquals(live.getBid(), (Double) live.getCell(3));
                    // The live row's calculated pip cost, a cell of its full schema.
                    assertTrue((Double) Cells.cell(live, "PipCost") > 0, live.getInstrument());
                }
            }
            // The session took the server time of the push.
            assertEquals(updates.getServerTime(), mSession.getServerTime());
        }
        assertTrue(offers > 0, "no offer in the push");
    }

    @Test
    void aMarketOrderFromAJavaParameterMapOpensATrade() throws Exception {
        String[] ids = firstOfferAndAccount();
        String offerID = ids[0];
        String accountID = ids[2];
        try (ZelLoginRules rules = mSession.getLoginRules();
             ZelPermissionChecker checker = rules.getPermissionChecker();
             ZelTradingSettingsProvider settings = rules.getTradingSettingsProvider();
             ZelAccountRow account = new ZelAccountRow(
                 TestSupport.liveRow(mSession.handle(), ZelTable.ACCOUNTS, accountID))) {
            assertEquals(ZelPermissionStatus.ENABLED, checker.canCreateMarketOpenOrder(ids[1]));
            assertEquals(ZelMarketStatus.OPEN, settings.getMarketStatus(ids[1]));
            int unit = settings.getBaseUnitSize(ids[1], account);
            assertTrue(unit > 1, "unit " + unit);
            assertEquals(0, 10000 % unit);
        }

        String requestID = sendMarketOrder(offerID, accountID, "B", null, "java-e2e");
        Answer completed = next(a -> requestID.equals(a.requestID()));
        assertEquals("completed", completed.kind(), completed.error());
        String orderID;
        try (ZelResponseReaderFactory readers = mSession.getResponseReaderFactory();
             ZelOrderResponseReader reader = readers.createOrderResponseReader(completed.response())) {
            assertNotNull(reader);
            assertTrue(reader.isSuccessful(), reader.getErrorDescription());
            orderID = reader.getOrderID();
            assertFalse(orderID.isEmpty());
        }

        // The trade comes with a push; read it from Java and from the live table.
        String tradeID = nextPushedTrade(trade -> {
            assertEquals(orderID, trade.getOpenOrderID());
            assertEquals(accountID, trade.getAccountID());
            assertEquals(offerID, trade.getOfferID());
            assertEquals("B", trade.getBuySell());
            assertEquals(10000, trade.getAmount());
            assertTrue(trade.getOpenRate() > 0);
        });
        try (ZelTradeRow live = new ZelTradeRow(
                 TestSupport.liveRow(mSession.handle(), ZelTable.TRADES, tradeID))) {
            assertEquals(ZelTable.TRADES, live.tableType());
            assertEquals(orderID, live.getOpenOrderID());
            assertEquals(10000, live.getAmount());
            assertEquals(tradeID, live.getCell(0));
            assertEquals(10000, Cells.cell(live, "Amount"));
            // The calculated columns of a live trade are cells of its full schema.
            assertTrue((Double) Cells.cell(live, "Close") > 0);
        }
        assertEquals(1, TestSupport.liveTableSize(mSession.handle(), ZelTable.TRADES));
    }

    /**
     * A custom id with a character outside the Basic Multilingual Plane reaches the server as
     * standard UTF-8 (its four-byte sequence) and comes back unchanged on the trade it opens.
     */
    @Test
    void aCustomIdTravelsAsStandardUtf8AndComesBackOnItsTrade() throws Exception {
        String[] ids = firstOfferAndAccount();
        String customID = "id-\uD83D\uDE00-\u00e9";
        String requestID = sendMarketOrder(ids[0], ids[2], "B", null, customID);
        Answer completed = next(a -> requestID.equals(a.requestID()));
        assertEquals("completed", completed.kind(), completed.error());

        String tradeID =
            nextPushedTrade(trade -> assertEquals(customID, trade.getOpenOrderRequestTXT()));
        // What the server keeps: the bytes of standard UTF-8.
        String serverBytes = new String(TestSupport.simulatedTrades(), StandardCharsets.ISO_8859_1);
        String utf8 = new String(customID.getBytes(StandardCharsets.UTF_8), StandardCharsets.ISO_8859_1);
        assertTrue(serverBytes.contains(utf8), "the server holds no standard UTF-8 of the id");
        try (ZelTradeRow live = new ZelTradeRow(
                 TestSupport.liveRow(mSession.handle(), ZelTable.TRADES, tradeID))) {
            assertEquals(customID, live.getOpenOrderRequestTXT());
        }

        // U+0000 cannot be part of a library text.
        try (ZelRequestFactory requests = mSession.getRequestFactory();
             ZelValueMap order = requests.createValueMap()) {
            assertThrows(IllegalArgumentException.class,
                         () -> order.setString(ZelRequestParams.CUSTOM_ID, "a\u0000b"));
        }

        // The trade is closed again: the server's trades are shared by the tests of this class.
        String closeID = sendMarketOrder(ids[0], ids[2], "S", tradeID, null);
        Answer closed = next(a -> closeID.equals(a.requestID()));
        assertEquals("completed", closed.kind(), closed.error());
        while (TestSupport.liveTableSize(mSession.handle(), ZelTable.TRADES) != 0) {
            next(a -> a.kind().equals("updates"));
        }
    }

    @Test
    void refusedOrdersReachJavaWithTheirTexts() throws Exception {
        String[] ids = firstOfferAndAccount();
        // How each order ends: "refused" by the request factory, or "failed" with the server's
        // text, whether the server rejected the request or answered it with an error reply.
        record Case(String offerID, String accountID, int amount, String end, String error) {}
        List<Case> cases = List.of(
            new Case(null, ids[2], 10000, "refused", ""),
            new Case(ids[0], "NO-SUCH", 10000, "failed", "The account NO-SUCH is not known."),
            new Case(ids[0], ids[2], 0, "failed", "The quantity must be a whole number"));
        try (ZelRequestFactory requests = mSession.getRequestFactory()) {
            for (Case c : cases) {
                String requestID;
                try (ZelValueMap order = requests.createValueMap()) {
                    order.setString(ZelRequestParams.COMMAND, "CreateOrder");
                    order.setString(ZelRequestParams.ORDER_TYPE, "OM");
                    if (c.offerID() != null) {
                        order.setString(ZelRequestParams.OFFER_ID, c.offerID());
                    }
                    order.setString(ZelRequestParams.ACCOUNT_ID, c.accountID());
                    order.setString(ZelRequestParams.BUY_SELL, "B");
                    order.setInt(ZelRequestParams.AMOUNT, c.amount());
                    try (ZelRequest request = requests.createOrderRequest(order)) {
                        if (c.end().equals("refused")) {
                            assertNull(request, c.toString());
                            assertFalse(requests.getLastError().isEmpty());
                            continue;
                        }
                        assertNotNull(request, requests.getLastError());
                        requestID = request.getRequestID();
                        mSession.sendRequest(request);
                    }
                }
                Answer answer = next(a -> requestID.equals(a.requestID()));
                assertEquals("failed", answer.kind(), c.toString());
                assertTrue(answer.error().contains(c.error()), answer.error());
            }
        }
        assertEquals(0, TestSupport.liveTableSize(mSession.handle(), ZelTable.ORDERS));
    }
}
