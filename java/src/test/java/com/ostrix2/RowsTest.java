package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertInstanceOf;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.nio.charset.StandardCharsets;
import java.util.Calendar;
import java.util.function.LongFunction;
import org.junit.jupiter.api.Test;

/**
 * Rows of the main library read from Java, cell by cell (boxed by column type) and through the
 * typed getters. TestSupport.createRow fills column i with "ID:i", 100 + i, i + 0.25,
 * 45000.5 + i or true by the column's type.
 */
class RowsTest {
    private static final int[] PLAIN = {21, 16, 35, 19, 27, 8};
    private static final int[] FULL = {22, 20, 37, 24, 27, 8};
    private static final Class<?>[] ROW_CLASSES = {
        ZelOfferRow.class, ZelAccountRow.class, ZelOrderRow.class, ZelTradeRow.class,
        ZelClosedTradeRow.class, ZelMessageRow.class};
    private static final LongFunction<?>[] WRAP = {
        ZelOfferRow::new, ZelAccountRow::new, ZelOrderRow::new, ZelTradeRow::new,
        ZelClosedTradeRow::new, ZelMessageRow::new};

    /** The value createRow gives column index of type. */
    private static Object expected(int type, int index, String id) {
        switch (type) {
            case ZelColumnType.INTEGER: return 100 + index;
            case ZelColumnType.DOUBLE: return index + 0.25;
            case ZelColumnType.STRING: return id + ":" + index;
            case ZelColumnType.DATE: return 45000.5 + index;
            default: return Boolean.TRUE;
        }
    }

    @Test
    void cellsAreBoxedByTheTypeOfTheRowsOwnColumns() {
        for (int table = 0; table < 6; ++table) {
            for (boolean plain : new boolean[] {true, false}) {
                String where = "table " + table + (plain ? " reader row" : " table row");
                try (ZelRow row = new ZelRow(TestSupport.createRow(table, plain));
                     ZelTableColumnCollection columns = row.columns()) {
                    assertEquals(table, row.tableType(), where);
                    assertEquals(plain ? PLAIN[table] : FULL[table], columns.size(), where);
                    for (int i = 0; i < columns.size(); ++i) {
                        try (ZelTableColumn column = columns.get(i)) {
                            Object cell = row.getCell(i);
                            Object want = expected(column.getType(), i, column.getID());
                            if (column.getType() == ZelColumnType.DATE) {
                                Calendar date = assertInstanceOf(Calendar.class, cell, where);
                                assertEquals(Utils.oleDateToMillis((Double) want), date.getTimeInMillis(), where);
                            } else {
                                assertEquals(want, cell, where + " column " + column.getID());
                            }
                            assertFalse(row.isCellChanged(i), where);
                        }
                    }
                    // Outside the row's own columns there is no type to box by.
                    assertNull(row.getCell(columns.size()), where);
                    assertNull(row.getCell(-1), where);
                    assertFalse(row.isCellChanged(columns.size()), where);
                }
            }
        }
    }

    @Test
    void aCalculatedColumnIsACellOfTableRowsOnly() {
        try (ZelRow reader = new ZelRow(TestSupport.createRow(ZelTable.OFFERS, true));
             ZelRow table = new ZelRow(TestSupport.createRow(ZelTable.OFFERS, false))) {
            assertNull(reader.getCell(21));
            assertEquals(21.25, table.getCell(21));
        }
    }

    @Test
    void everyTypedGetterReadsItsField() throws Exception {
        for (int table = 0; table < 6; ++table) {
            try (ZelRow row = (ZelRow) WRAP[table].apply(TestSupport.createRow(table, true));
                 ZelTableColumnCollection columns = row.columns()) {
                int getters = 0;
                for (int i = 0; i < columns.size(); ++i) {
                    try (ZelTableColumn column = columns.get(i)) {
                        Method getter = ROW_CLASSES[table].getMethod("get" + column.getID());
                        Object value = getter.invoke(row);
                        Object want = expected(column.getType(), i, column.getID());
                        assertEquals(want, value, ROW_CLASSES[table].getSimpleName() + "." + getter.getName());
                        ++getters;
                    }
                }
                long declared = 0;
                for (Method method : ROW_CLASSES[table].getDeclaredMethods()) {
                    if (Modifier.isPublic(method.getModifiers()) && method.getName().startsWith("get")) {
                        ++declared;
                    }
                }
                assertEquals(PLAIN[table], getters);
                assertEquals(PLAIN[table], declared);
            }
        }
    }

    @Test
    void datesOfTypedGettersStayOleDoublesAndUsedMarginKeepsItsTableType() throws Exception {
        try (ZelOfferRow offer = new ZelOfferRow(TestSupport.createRow(ZelTable.OFFERS, true));
             ZelTradeRow trade = new ZelTradeRow(TestSupport.createRow(ZelTable.TRADES, true));
             ZelAccountRow account = new ZelAccountRow(TestSupport.createRow(ZelTable.ACCOUNTS, true))) {
            assertEquals(45008.5, offer.getTime());
            assertInstanceOf(Calendar.class, offer.getCell(8));
            assertEquals(116, trade.getUsedMargin());
            assertEquals(6.25, account.getUsedMargin());
            assertEquals(int.class, ZelTradeRow.class.getMethod("getUsedMargin").getReturnType());
            assertEquals(double.class, ZelAccountRow.class.getMethod("getUsedMargin").getReturnType());
        }
    }

    @Test
    void aRowOfAnotherTableIsNotReadThroughTheseGetters() {
        long account = TestSupport.createRow(ZelTable.ACCOUNTS, true);
        try (ZelAccountRow owner = new ZelAccountRow(account)) {
            ZelOfferRow wrong = new ZelOfferRow(owner.handle());
            assertNull(wrong.getOfferID());
            assertEquals(0.0, wrong.getBid());
            assertEquals(0, wrong.getVolume());
            assertFalse(wrong.isBidValid());
            ZelMessageRow message = new ZelMessageRow(owner.handle());
            assertFalse(message.getHTMLFragmentFlag());
            wrong.detach();
            message.detach();
            assertEquals("AccountID:0", owner.getAccountID());
        }
    }

    @Test
    void emptyTextsAreEmptyStringsAndAnyNonzeroFlagByteIsTrue() {
        for (int table = 0; table < 6; ++table) {
            try (ZelRow row = new ZelRow(TestSupport.createEmptyRow(table))) {
                assertEquals("", row.getCell(0));
            }
        }
        try (ZelMessageRow empty = new ZelMessageRow(TestSupport.createEmptyRow(ZelTable.MESSAGES))) {
            assertEquals("", empty.getText());
            assertEquals(false, empty.getCell(7));
            // A date of 0 goes to the calendar conversion as it is.
            assertEquals(Utils.oleDateToMillis(0.0), ((Calendar) empty.getCell(1)).getTimeInMillis());
        }
        for (int value : new int[] {0, 1, 2, 255}) {
            try (ZelRow row = new ZelRow(TestSupport.createAccountRowWithFlagByte(value))) {
                assertEquals(value != 0, row.getCell(13), "byte " + value);
            }
        }
    }

    @Test
    void validityOfOfferFields() {
        try (ZelOfferRow row = new ZelOfferRow(TestSupport.createOfferRowInvalid(3))) {
            assertFalse(row.isBidValid());
            assertTrue(row.isAskValid());
            assertTrue(row.isOfferIDValid());
            assertTrue(row.isValueDateValid());
        }
    }

    @Test
    void serverTextsReachJavaAsCharacters() {
        record Case(String utf8, String java) {}
        Case[] cases = {
            new Case("EUR/\u00fc\u20ac", "EUR/\u00fc\u20ac"),
            // Four-byte sequences, which modified UTF-8 lacks, become surrogate pairs.
            new Case("smile \ud83d\ude00", "smile \ud83d\ude00"),
        };
        for (Case c : cases) {
            byte[] bytes = c.utf8().getBytes(StandardCharsets.UTF_8);
            try (ZelOfferRow offer = new ZelOfferRow(TestSupport.createRowWithText(ZelTable.OFFERS, 1, bytes))) {
                assertEquals(c.java(), offer.getInstrument());
                assertEquals(c.java(), offer.getCell(1));
            }
        }
        // Bytes that are no UTF-8 at all give replacement characters, not a failure.
        byte[] broken = {'a', (byte) 0xFF, 'b', (byte) 0xC3};
        try (ZelMessageRow message = new ZelMessageRow(TestSupport.createRowWithText(ZelTable.MESSAGES, 5, broken))) {
            assertEquals("a\ufffdb\ufffd", message.getText());
        }
    }

    @Test
    void columnsAreFoundByIndexAndByExactIdentifier() {
        try (ZelTableColumnCollection offers = new ZelTableColumnCollection(TestSupport.columns(ZelTable.OFFERS, false))) {
            try (ZelTableColumn bid = offers.find("Bid")) {
                assertNotNull(bid);
                assertEquals("Bid", bid.getID());
                assertEquals(ZelColumnType.DOUBLE, bid.getType());
            }
            assertNull(offers.find("bid"));
            assertNull(offers.find(null));
            assertNull(offers.find("PipCost"));
            assertNull(offers.get(21));
            assertNull(offers.get(-1));
            try (ZelTableColumn first = offers.get(0)) {
                assertEquals("OfferID", first.getID());
                assertEquals(ZelColumnType.STRING, first.getType());
            }
        }
        try (ZelTableColumnCollection full = new ZelTableColumnCollection(TestSupport.columns(ZelTable.OFFERS, true));
             ZelTableColumn pipCost = full.find("PipCost")) {
            assertEquals(22, full.size());
            assertEquals(ZelColumnType.DOUBLE, pipCost.getType());
        }
    }
}
