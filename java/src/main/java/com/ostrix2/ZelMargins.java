package com.ostrix2;

/**
 * The three margin levels of an account for an instrument
 * ({@link ZelTradingSettingsProvider#getMargins}); complete is true only when the session uses
 * three levels and knows them.
 */
public record ZelMargins(boolean complete, double mmr, double emr, double lmr) {}
