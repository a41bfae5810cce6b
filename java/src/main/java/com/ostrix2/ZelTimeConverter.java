package com.ostrix2;

/** The session's time converter; Java can only hold and close it. */
public class ZelTimeConverter extends AZelObject {
    ZelTimeConverter(long handle) {
        super(handle);
    }
}
