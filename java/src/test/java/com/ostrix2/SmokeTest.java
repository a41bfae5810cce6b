package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;

import org.junit.jupiter.api.Test;

class SmokeTest {
    @Test
    void loads() {
        long probe = TestSupport.createProbe();
        assertEquals(1, TestSupport.referenceCount(probe));
    }
}
