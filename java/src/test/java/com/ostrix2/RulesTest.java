package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.reflect.Method;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/**
 * Login rules, the permission checker and the trading settings read from Java, over doubles
 * whose answers tell which operation was called with what.
 */
class RulesTest {
    private static final String[] PERMISSIONS = {
        "CreateMarketOpenOrder", "ChangeMarketOpenOrder", "DeleteMarketOpenOrder",
        "CreateMarketCloseOrder", "ChangeMarketCloseOrder", "DeleteMarketCloseOrder",
        "CreateEntryOrder", "ChangeEntryOrder", "DeleteEntryOrder", "CreateStopLimitOrder",
        "ChangeStopLimitOrder", "DeleteStopLimitOrder", "RequestQuote", "AcceptQuote",
        "DeleteQuote", "CreateOCO", "CreateOTO", "JoinToNewContingencyGroup",
        "JoinToExistingContingencyGroup", "RemoveFromContingencyGroup", "ChangeOfferSubscription",
        "CreateNetCloseOrder", "ChangeNetCloseOrder", "DeleteNetCloseOrder",
        "CreateNetStopLimitOrder", "ChangeNetStopLimitOrder", "DeleteNetStopLimitOrder"};

    private ZelLoginRules mRules;

    @BeforeEach
    void createRules() {
        mRules = new ZelLoginRules(TestSupport.createLoginRules());
    }

    @AfterEach
    void closeRules() {
        mRules.close();
    }

    @Test
    void onlyTheOffersAndAccountsRefreshesComeWithTheLogin() {
        assertTrue(mRules.isTableLoadedByDefault(ZelTable.OFFERS));
        assertTrue(mRules.isTableLoadedByDefault(ZelTable.ACCOUNTS));
        for (int table : new int[] {ZelTable.ORDERS, ZelTable.SUMMARY, -1, 99}) {
            assertFalse(mRules.isTableLoadedByDefault(table));
            assertNull(mRules.getTableRefreshResponse(table));
        }
        try (ZelResponse offers = mRules.getTableRefreshResponse(ZelTable.OFFERS);
             ZelResponse properties = mRules.getSystemPropertiesResponse()) {
            assertEquals(ZelResponseType.OFFERS_REFRESH, offers.getType());
            assertEquals(ZelResponseType.SYSTEM_PROPERTIES, properties.getType());
        }
    }

    @Test
    void eachPermissionNativeCallsItsOwnOperation() throws Exception {
        try (ZelPermissionChecker checker = mRules.getPermissionChecker()) {
            for (int slot = 0; slot < PERMISSIONS.length; ++slot) {
                Method can = ZelPermissionChecker.class.getMethod("can" + PERMISSIONS[slot], String.class);
                assertEquals(slot + 1, can.invoke(checker, "EUR/USD"), PERMISSIONS[slot]);
                assertEquals(ZelPermissionStatus.DISABLED, can.invoke(checker, "XAU/XAG"));
                // Empty and null both ask without an instrument.
                assertEquals(ZelPermissionStatus.HIDDEN, can.invoke(checker, ""));
                assertEquals(ZelPermissionStatus.HIDDEN, can.invoke(checker, (Object) null));
            }
            assertTrue(checker.canUseDynamicTrailingForStop());
            assertFalse(checker.canUseDynamicTrailingForLimit());
            assertTrue(checker.canUseDynamicTrailingForEntryStop());
            assertFalse(checker.canUseDynamicTrailingForEntryLimit());
            assertTrue(checker.canUseFluctuateTrailingForStop());
            assertFalse(checker.canUseFluctuateTrailingForLimit());
            assertTrue(checker.canUseFluctuateTrailingForEntryStop());
            assertFalse(checker.canUseFluctuateTrailingForEntryLimit());
        }
    }

    @Test
    void tradingSettingsByInstrumentAndAccount() {
        try (ZelTradingSettingsProvider settings = mRules.getTradingSettingsProvider();
             ZelAccountRow account = new ZelAccountRow(TestSupport.createRow(ZelTable.ACCOUNTS, true))) {
            assertEquals(11, settings.getCondDistStopForTrade("EUR/USD"));
            assertEquals(12, settings.getCondDistLimitForTrade("EUR/USD"));
            assertEquals(13, settings.getCondDistStopForEntryOrder("EUR/USD"));
            assertEquals(14, settings.getCondDistLimitForEntryOrder("EUR/USD"));
            assertEquals(15, settings.getCondDistEntryStop("EUR/USD"));
            assertEquals(16, settings.getCondDistEntryLimit("EUR/USD"));
            assertEquals(0, settings.getCondDistEntryLimit("XAU/XAG"));
            // The account's base unit size is 112 in the row double.
            assertEquals(1112, settings.getMinQuantity("EUR/USD", account));
            assertEquals(2112, settings.getMaxQuantity("EUR/USD", account));
            assertEquals(3112, settings.getBaseUnitSize("EUR/USD", account));
            assertEquals(1, settings.getMinQuantity("EUR/USD", null));
            assertEquals(3, settings.getBaseUnitSize("EUR/USD", null));
            assertEquals(ZelMarketStatus.OPEN, settings.getMarketStatus("EUR/USD"));
            assertEquals(ZelMarketStatus.CLOSED, settings.getMarketStatus("XAU/XAG"));
            assertEquals(30, settings.getMinTrailingStepForStop());
            assertEquals(31, settings.getMinTrailingStepForLimit());
            assertEquals(32, settings.getMinTrailingStepForEntryStop());
            assertEquals(33, settings.getMinTrailingStepForEntryLimit());
            assertEquals(500, settings.getMaxTrailingStepForStop());
            assertEquals(501, settings.getMaxTrailingStepForLimit());
            assertEquals(502, settings.getMaxTrailingStepForEntryStop());
            assertEquals(503, settings.getMaxTrailingStepForEntryLimit());
            assertEquals(1.5, settings.getMMR("EUR/USD", account));
            assertEquals(0.0, settings.getMMR("EUR/USD", null));
            // The settings need an instrument: a null one is answered without asking them.
            assertEquals(0, settings.getCondDistStopForTrade(null));
            assertEquals(0, settings.getMinQuantity(null, account));
            assertEquals(ZelMarketStatus.CLOSED, settings.getMarketStatus(null));
            assertEquals(0.0, settings.getMMR(null, account));
        }
    }

    @Test
    void marginsComeBackBoxedWhateverTheAnswer() {
        try (ZelTradingSettingsProvider settings = mRules.getTradingSettingsProvider();
             ZelAccountRow account = new ZelAccountRow(TestSupport.createRow(ZelTable.ACCOUNTS, true))) {
            assertEquals(new ZelMargins(true, 1, 2, 3), settings.getMargins("EUR/USD", account));
            assertEquals(new ZelMargins(false, 0, 0, 0), settings.getMargins("EUR/USD", null));
            assertEquals(new ZelMargins(false, 0, 0, 0), settings.getMargins(null, account));
        }
    }

    @Test
    void eachHandleOfTheRulesCarriesItsOwnReference() {
        ZelPermissionChecker first = mRules.getPermissionChecker();
        ZelTradingSettingsProvider settings = mRules.getTradingSettingsProvider();
        assertEquals(1, TestSupport.referenceCount(first.handle()));
        assertEquals(1, TestSupport.referenceCount(settings.handle()));
        first.close();
        settings.close();
    }
}
