package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.AfterAll;
import org.junit.jupiter.api.BeforeAll;
import org.junit.jupiter.api.Test;

/** Parameter maps and requests built from Java through the MOX request factory. */
class RequestsTest {
    private static final String URL = "test://java/requests";
    private static ZelRequestFactory sFactory;

    @BeforeAll
    static void createFactory() {
        sFactory = new ZelRequestFactory(TestSupport.createMoxRequestFactory(URL));
    }

    @AfterAll
    static void closeFactory() {
        sFactory.close();
        TestSupport.closeRequestFactorySessions();
        TestSupport.unregisterServer(URL);
    }

    private static ZelValueMap marketOrder() {
        ZelValueMap map = sFactory.createValueMap();
        map.setString(ZelRequestParams.COMMAND, "CreateOrder");
        map.setString(ZelRequestParams.ORDER_TYPE, "O");
        map.setString(ZelRequestParams.OFFER_ID, "1");
        map.setString(ZelRequestParams.ACCOUNT_ID, "A1");
        map.setString(ZelRequestParams.BUY_SELL, "B");
        map.setInt(ZelRequestParams.AMOUNT, 5);
        map.setDouble(ZelRequestParams.RATE, 1.5);
        return map;
    }

    @Test
    void anOrderIsBuiltFromAMapFilledInJava() {
        try (ZelValueMap map = marketOrder(); ZelRequest order = sFactory.createOrderRequest(map)) {
            assertNotNull(order, sFactory.getLastError());
            assertEquals("", sFactory.getLastError());
            assertFalse(order.getRequestID().isEmpty());
            assertEquals(0, order.getChildrenCount());
            assertNull(order.getChildRequest(0));
        }
    }

    @Test
    void aMapThatFailsValidationGivesNullAndTheReason() {
        try (ZelValueMap map = marketOrder()) {
            // A null value removes the key.
            map.setString(ZelRequestParams.OFFER_ID, null);
            assertNull(sFactory.createOrderRequest(map));
            assertFalse(sFactory.getLastError().isEmpty());
            map.setString(ZelRequestParams.OFFER_ID, "1");
            try (ZelRequest order = sFactory.createOrderRequest(map)) {
                assertNotNull(order, sFactory.getLastError());
            }
            map.setString(ZelRequestParams.COMMAND, "NoSuchCommand");
            assertNull(sFactory.createOrderRequest(map));
            assertFalse(sFactory.getLastError().isEmpty());
        }
        assertNull(sFactory.createOrderRequest(null));
    }

    @Test
    void childMapsAreKeptByTheParentAndCopiedByClone() {
        try (ZelValueMap parent = sFactory.createValueMap()) {
            try (ZelValueMap child = marketOrder()) {
                parent.appendChild(child);
                parent.appendChild(child);
                assertEquals(3, TestSupport.referenceCount(child.handle()));
            }
            // A map is never appended to itself.
            parent.appendChild(parent);
            parent.appendChild(null);
            assertEquals(2, parent.getChildrenCount());
            try (ZelValueMap first = parent.getChild(0); ZelValueMap second = parent.getChild(1)) {
                assertEquals(first.handle(), second.handle());
            }
            assertNull(parent.getChild(2));
            assertNull(parent.getChild(-1));
            try (ZelValueMap copy = parent.copy()) {
                assertNotEquals(parent.handle(), copy.handle());
                assertEquals(2, copy.getChildrenCount());
                parent.clearChildren();
                assertEquals(0, parent.getChildrenCount());
                assertEquals(2, copy.getChildrenCount());
            }
        }
    }

    @Test
    void refreshRequestsByTableAndByAccount() {
        for (int table = ZelTable.OFFERS; table <= ZelTable.MESSAGES; ++table) {
            try (ZelRequest refresh = sFactory.createRefreshTableRequest(table)) {
                assertNotNull(refresh, "table " + table);
                assertFalse(refresh.getRequestID().isEmpty());
            }
        }
        assertNull(sFactory.createRefreshTableRequest(ZelTable.SUMMARY));
        assertNull(sFactory.createRefreshTableRequest(-1));
        try (ZelRequest orders = sFactory.createRefreshTableRequestByAccount(ZelTable.ORDERS, "A1")) {
            assertNotNull(orders);
        }
        assertNull(sFactory.createRefreshTableRequestByAccount(ZelTable.ORDERS, null));
        assertNull(sFactory.createRefreshTableRequestByAccount(ZelTable.ACCOUNTS, "A1"));
    }

    @Test
    void aPriceHistoryRequestWithATimeFrameFoundByWalkingTheCollection() {
        try (ZelTimeframeCollection frames = sFactory.getTimeFrameCollection()) {
            assertEquals(14, frames.size());
            try (ZelTimeframe first = frames.get(0); ZelTimeframe again = frames.get(0)) {
                // The same object each time, each handle with a reference of its own.
                assertEquals(first.handle(), again.handle());
                int count = TestSupport.referenceCount(first.handle());
                try (ZelTimeframe third = frames.get(0)) {
                    assertEquals(count + 1, TestSupport.referenceCount(third.handle()));
                }
                assertEquals(count, TestSupport.referenceCount(first.handle()));
            }
            assertNull(frames.get(14));
            assertNull(frames.get(-1));
            assertNull(frames.get("h1"));
            try (ZelTimeframe hour = frames.get("H1"); ZelTimeframe month = frames.get("M1")) {
                assertEquals("H1", hour.getID());
                assertEquals(ZelTimeframeUnit.HOUR, hour.getUnit());
                assertEquals(1, hour.getSize());
                assertEquals(ZelTimeframeUnit.MONTH, month.getUnit());
                try (ZelRequest history = sFactory.createMarketDataSnapshotRequestInstrument("EUR/USD", hour, 300)) {
                    assertNotNull(history);
                    sFactory.fillMarketDataSnapshotRequestTime(history, 45000, 45001.5, true);
                    assertEquals(0, history.getChildrenCount());
                    assertNull(history.getChildRequest(0));
                }
                assertNull(sFactory.createMarketDataSnapshotRequestInstrument(null, hour, 300));
            }
            assertNull(sFactory.createMarketDataSnapshotRequestInstrument("EUR/USD", null, 300));
            sFactory.fillMarketDataSnapshotRequestTime(null, 0, 0, false);
        }
    }

    @Test
    void typedValuesAndTextsOutsideAsciiReachTheRequest() {
        try (ZelValueMap map = marketOrder()) {
            map.setString(ZelRequestParams.CUSTOM_ID, "K\u00fcnde \u20ac");
            try (ZelRequest order = sFactory.createOrderRequest(map)) {
                assertNotNull(order, sFactory.getLastError());
                String rendered = TestSupport.renderRequest(order.handle());
                assertTrue(rendered.startsWith("34|"), rendered);
                assertTrue(rendered.contains("|Quantity=5"), rendered);
                assertTrue(rendered.contains("|Rate=1.5"), rendered);
                assertTrue(rendered.contains("=K\u00fcnde \u20ac"), rendered);
            }
        }
    }
}
