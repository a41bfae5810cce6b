package com.ostrix2;

import java.util.Calendar;
import java.util.GregorianCalendar;
import java.util.TimeZone;

/**
 * Conversions between OLE automation dates, as the library gives every time (a double: days
 * since 1899-12-30 00:00, the fraction being the time of day), and Java calendars.
 *
 * <p>The library's times are UTC, so the calendars are in the UTC time zone. For a negative
 * date the whole days count back from 1899-12-30 and the fraction is still the time of day
 * after midnight ({@code -1.25} is 1899-12-29 06:00).
 */
public final class Utils {
    /** Days from 1899-12-30 to 1970-01-01. */
    private static final long EPOCH_DAYS = 25569;
    private static final long MS_PER_DAY = 86_400_000L;
    private static final TimeZone UTC = TimeZone.getTimeZone("UTC");

    private Utils() {}

    /** A UTC calendar at the OLE automation date, to the nearest millisecond. */
    public static Calendar oleDateToCalendar(double oleDate) {
        GregorianCalendar calendar = new GregorianCalendar(UTC);
        calendar.clear();
        calendar.setTimeInMillis(oleDateToMillis(oleDate));
        return calendar;
    }

    /** The OLE automation date of the calendar's instant. */
    public static double calendarToOleDate(Calendar calendar) {
        return millisToOleDate(calendar.getTimeInMillis());
    }

    /** Milliseconds since 1970-01-01 UTC of the OLE automation date. */
    public static long oleDateToMillis(double oleDate) {
        double whole = oleDate < 0 ? Math.ceil(oleDate) : Math.floor(oleDate);
        double fraction = Math.abs(oleDate - whole);
        return ((long) whole - EPOCH_DAYS) * MS_PER_DAY + Math.round(fraction * MS_PER_DAY);
    }

    /** The OLE automation date of milliseconds since 1970-01-01 UTC. */
    public static double millisToOleDate(long millis) {
        long days = Math.floorDiv(millis, MS_PER_DAY) + EPOCH_DAYS;
        double fraction = (double) Math.floorMod(millis, MS_PER_DAY) / MS_PER_DAY;
        return days >= 0 ? days + fraction : days - fraction;
    }
}
