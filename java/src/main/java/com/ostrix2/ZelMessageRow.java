package com.ostrix2;

/**
 * A row of the messages table, read field by field; the same row can be read cell by cell
 * through {@link ZelRow}. Texts are never null (an empty field gives an empty string); dates
 * are OLE automation dates (days since 1899-12-30, UTC), see {@link Utils#oleDateToCalendar}.
 * A getter of a row of another table, which no reader hands out as this class, answers
 * null, 0 or false.
 */
public class ZelMessageRow extends ZelRow {
    ZelMessageRow(long handle) {
        super(handle);
    }

    public String getMsgID() {
        return call(ZelMessageRow::getMsgIDNative);
    }

    /** Time, as an OLE automation date. */
    public double getTime() {
        return callDouble(ZelMessageRow::getTimeNative);
    }

    public String getFrom() {
        return call(ZelMessageRow::getFromNative);
    }

    public String getType() {
        return call(ZelMessageRow::getTypeNative);
    }

    public String getFeature() {
        return call(ZelMessageRow::getFeatureNative);
    }

    public String getText() {
        return call(ZelMessageRow::getTextNative);
    }

    public String getSubject() {
        return call(ZelMessageRow::getSubjectNative);
    }

    public boolean getHTMLFragmentFlag() {
        return callBoolean(ZelMessageRow::getHTMLFragmentFlagNative);
    }

    private static native String getMsgIDNative(long handle);
    private static native double getTimeNative(long handle);
    private static native String getFromNative(long handle);
    private static native String getTypeNative(long handle);
    private static native String getFeatureNative(long handle);
    private static native String getTextNative(long handle);
    private static native String getSubjectNative(long handle);
    private static native boolean getHTMLFragmentFlagNative(long handle);
}
