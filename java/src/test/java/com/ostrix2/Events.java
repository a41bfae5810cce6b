package com.ostrix2;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.TimeUnit;

/** What listeners saw, in order, with the thread each call came on; waits have a deadline. */
final class Events {
    static final long WAIT_SECONDS = 20;

    private final LinkedBlockingQueue<String> mQueue = new LinkedBlockingQueue<>();
    private final List<Thread> mThreads = new ArrayList<>();

    synchronized void add(String event) {
        mThreads.add(Thread.currentThread());
        mQueue.add(event);
    }

    /** The next event; fails at the deadline. */
    String next() throws InterruptedException {
        String event = mQueue.poll(WAIT_SECONDS, TimeUnit.SECONDS);
        assertNotNull(event, "no event within the deadline");
        return event;
    }

    /** The next events are these statuses, in order; fails at the deadline or on another event. */
    void expectStatuses(int... statuses) throws InterruptedException {
        for (int status : statuses) {
            assertEquals("status " + status, next());
        }
    }

    /** The events so far, without waiting. */
    List<String> drain() {
        List<String> events = new ArrayList<>();
        mQueue.drainTo(events);
        return events;
    }

    synchronized List<Thread> threads() {
        return new ArrayList<>(mThreads);
    }

    ZelSessionStatusListener statusListener() {
        return new ZelSessionStatusListener() {
            @Override
            public void onSessionStatusChanged(int status) {
                add("status " + status);
            }

            @Override
            public void onLoginFailed(String error) {
                add("failed " + error);
            }
        };
    }
}
