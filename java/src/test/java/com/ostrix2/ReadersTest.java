package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.Map;
import org.junit.jupiter.api.Test;

/** Table, updates, system-properties and price-history readers read from Java. */
class ReadersTest {
    @Test
    void aTableReaderGivesItsRowsCellsAndTypedRows() {
        long first = TestSupport.createRow(ZelTable.OFFERS, true);
        long second = TestSupport.createEmptyRow(ZelTable.OFFERS);
        try (ZelOffersTableResponseReader reader = new ZelOffersTableResponseReader(
                 TestSupport.createTableReader(ZelTable.OFFERS, new long[] {first, second}))) {
            TestSupport.release(first);
            TestSupport.release(second);
            assertEquals(2, reader.size());
            assertEquals(ZelTable.OFFERS, reader.tableType());
            assertEquals("OfferID:0", reader.getCell(0, 0));
            assertEquals("", reader.getCell(1, 0));
            assertEquals(3.25, reader.getCell(0, 3));
            assertTrue(reader.isCellValid(0, 20));
            // Rows and columns outside the reader never reach it.
            assertNull(reader.getCell(2, 0));
            assertNull(reader.getCell(-1, 0));
            assertNull(reader.getCell(0, 21));
            assertFalse(reader.isCellValid(0, 21));
            assertFalse(reader.isCellValid(2, 0));
            try (ZelTableColumnCollection columns = reader.columns()) {
                assertEquals(21, columns.size());
            }
            try (ZelOfferRow row = reader.getRow(0)) {
                assertEquals("OfferID:0", row.getOfferID());
                assertEquals(2, TestSupport.referenceCount(row.handle()));
            }
            assertNull(reader.getRow(2));
            assertNull(reader.getRow(-1));
        }
    }

    @Test
    void everyTableReaderHandsOutTheRowClassOfItsTable() {
        for (int table = 0; table < 6; ++table) {
            long row = TestSupport.createRow(table, true);
            long handle = TestSupport.createTableReader(table, new long[] {row});
            TestSupport.release(row);
            ZelRow read;
            switch (table) {
                case ZelTable.OFFERS: read = new ZelOffersTableResponseReader(handle).getRow(0); break;
                case ZelTable.ACCOUNTS: read = new ZelAccountsTableResponseReader(handle).getRow(0); break;
                case ZelTable.ORDERS: read = new ZelOrdersTableResponseReader(handle).getRow(0); break;
                case ZelTable.TRADES: read = new ZelTradesTableResponseReader(handle).getRow(0); break;
                case ZelTable.CLOSED_TRADES: read = new ZelClosedTradesTableResponseReader(handle).getRow(0); break;
                default: read = new ZelMessagesTableResponseReader(handle).getRow(0); break;
            }
            try (ZelRow r = read) {
                assertEquals(table, r.tableType());
                assertTrue(r.getCell(0).toString().endsWith(":0"));
            }
            TestSupport.release(handle);
        }
    }

    @Test
    void anUpdatesReaderAnswersIndexesOutsideItAndRowsOfOtherTables() {
        long account = TestSupport.createRow(ZelTable.ACCOUNTS, false);
        long offer = TestSupport.createRow(ZelTable.OFFERS, false);
        try (ZelTablesUpdatesReader reader = new ZelTablesUpdatesReader(TestSupport.createUpdatesReader(
                 new long[] {account, offer}, new int[] {ZelTableUpdateType.UPDATE, ZelTableUpdateType.INSERT}, 45000.75))) {
            TestSupport.release(account);
            TestSupport.release(offer);
            assertEquals(45000.75, reader.getServerTime());
            assertEquals(2, reader.size());
            assertEquals(ZelTable.ACCOUNTS, reader.getUpdateTable(0));
            assertEquals(ZelTableUpdateType.INSERT, reader.getUpdateType(1));
            for (int outside : new int[] {-1, 2}) {
                assertEquals(-1, reader.getUpdateType(outside));
                assertEquals(-1, reader.getUpdateTable(outside));
                assertNull(reader.getOfferRow(outside));
                assertNull(reader.getRow(outside));
            }
            assertNull(reader.getOfferRow(0));
            try (ZelAccountRow row = reader.getAccountRow(0)) {
                assertEquals("AccountID:0", row.getAccountID());
                // A table row: its columns are the full list, calculated ones included.
                assertEquals(16.25, row.getCell(16));
            }
            try (ZelRow row = reader.getRow(1)) {
                assertInstanceOf(ZelOfferRow.class, row);
            }
            assertNull(reader.getMessageRow(1));
        }
    }

    @Test
    void systemPropertiesAreListedInTheReadersOrder() {
        try (ZelSystemPropertiesReader reader = new ZelSystemPropertiesReader(TestSupport.createPropertiesReader(
                 new String[] {"BASE_CRNCY", "TRAILING_FLUCTUATE_PTS_MIN", "EMPTY"},
                 new String[] {"USD", "10", ""}))) {
            assertEquals(3, reader.size());
            assertEquals(Map.entry("BASE_CRNCY", "USD"), reader.getProperty(0));
            assertEquals(Map.entry("TRAILING_FLUCTUATE_PTS_MIN", "10"), reader.getProperty(1));
            assertEquals(Map.entry("EMPTY", ""), reader.getProperty(2));
            assertNull(reader.getProperty(3));
            assertNull(reader.getProperty(-1));
            assertEquals("10", reader.findProperty("TRAILING_FLUCTUATE_PTS_MIN"));
            assertNull(reader.findProperty("base_crncy"));
        }
    }

    @Test
    void priceHistoryBarsAndIndexesOutsideThem() {
        // The reader double aborts the process on an index outside it, as a real one may crash.
        try (ZelMarketDataSnapshotResponseReader reader = new ZelMarketDataSnapshotResponseReader(
                 TestSupport.createSnapshotReader(2))) {
            assertTrue(reader.isBar());
            assertEquals(2, reader.size());
            assertEquals(45001.0, reader.getDate(1));
            assertEquals(1.1, reader.getBidOpen(1), 1e-9);
            assertEquals(1.2, reader.getBidHigh(1), 1e-9);
            assertEquals(1.3, reader.getBidLow(1), 1e-9);
            assertEquals(1.4, reader.getBidClose(1), 1e-9);
            assertEquals(reader.getBidClose(1), reader.getBid(1));
            assertEquals(2.1, reader.getAskOpen(1), 1e-9);
            assertEquals(2.2, reader.getAskHigh(1), 1e-9);
            assertEquals(2.3, reader.getAskLow(1), 1e-9);
            assertEquals(2.4, reader.getAskClose(1), 1e-9);
            assertEquals(reader.getAskClose(1), reader.getAsk(1));
            assertEquals(11, reader.getVolume(1));
            assertEquals(77, reader.getLastBarVolume());
            assertEquals(45100.5, reader.getLastBarTime());
            for (int outside : new int[] {-1, 2, Integer.MAX_VALUE}) {
                assertEquals(0.0, reader.getDate(outside));
                assertEquals(0.0, reader.getAskClose(outside));
                assertEquals(0, reader.getVolume(outside));
            }
        }
    }

    @Test
    void aFactoryIsNotAskedToReadANullResponse() {
        // A probe stands in for the factory: none of its operations may be reached.
        try (ZelResponseReaderFactory factory = new ZelResponseReaderFactory(TestSupport.createProbe())) {
            assertNull(factory.createOffersTableReader(null));
            assertNull(factory.createTablesUpdatesReader(null));
            assertFalse(factory.processMarginRequirementsResponse(null));
        }
    }
}
