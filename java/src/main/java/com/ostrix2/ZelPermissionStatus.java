package com.ostrix2;

/** Answers of the permission checker. */
public final class ZelPermissionStatus {
    public static final int HIDDEN = -2;
    public static final int DISABLED = 0;
    public static final int ENABLED = 1;

    private ZelPermissionStatus() {}
}
