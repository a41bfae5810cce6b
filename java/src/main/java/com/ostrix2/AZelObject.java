package com.ostrix2;

import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicLong;
import java.util.function.LongConsumer;
import java.util.function.LongFunction;
import java.util.function.LongPredicate;
import java.util.function.LongToDoubleFunction;
import java.util.function.LongToIntFunction;
import java.util.function.LongUnaryOperator;

/**
 * Base of every Java object that stands for an object of the library. It holds the object's
 * handle and, when it owns one, one reference to it, which {@link #close()} gives back once.
 * After close (or, for an object lent to a callback, after the callback returned) every method
 * throws {@link IllegalStateException} instead of reaching the released object.
 *
 * <p>Every method reaches the library object inside a call that holds the object (and the objects
 * passed to it) for its length: closing an object while another thread is inside one of its
 * methods waits for that method to return, and the library object is released only then.
 */
public abstract class AZelObject implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    private final AtomicLong mHandle;
    private final boolean mOwned;
    /** Calls in flight on the library object; also the monitor that close waits on. */
    private final AtomicInteger mCalls = new AtomicInteger();

    /** Takes over one reference to the object of handle (not 0). */
    AZelObject(long handle) {
        this(handle, true);
    }

    /** With owned false the object is lent: close forgets the handle without releasing it. */
    AZelObject(long handle, boolean owned) {
        if (handle == 0) {
            throw new IllegalArgumentException("null handle");
        }
        mHandle = new AtomicLong(handle);
        mOwned = owned;
    }

    /**
     * Begins a call on the library object: its handle, valid until the matching {@link #end()}.
     * Throws when this object was closed.
     */
    final long begin() {
        mCalls.incrementAndGet();
        long handle = mHandle.get();
        if (handle == 0) {
            end();
            throw new IllegalStateException(getClass().getSimpleName() + " is closed");
        }
        return handle;
    }

    /** Ends a call begun by {@link #begin()}. */
    final void end() {
        if (mCalls.decrementAndGet() == 0 && mHandle.get() == 0) {
            synchronized (mCalls) {
                mCalls.notifyAll();
            }
        }
    }

    // One call on the library object, by the type of its result: call(h -> someNative(h, ...)).

    final int callInt(LongToIntFunction call) {
        long handle = begin();
        try {
            return call.applyAsInt(handle);
        } finally {
            end();
        }
    }

    final long callLong(LongUnaryOperator call) {
        long handle = begin();
        try {
            return call.applyAsLong(handle);
        } finally {
            end();
        }
    }

    final double callDouble(LongToDoubleFunction call) {
        long handle = begin();
        try {
            return call.applyAsDouble(handle);
        } finally {
            end();
        }
    }

    final boolean callBoolean(LongPredicate call) {
        long handle = begin();
        try {
            return call.test(handle);
        } finally {
            end();
        }
    }

    final <R> R call(LongFunction<R> call) {
        long handle = begin();
        try {
            return call.apply(handle);
        } finally {
            end();
        }
    }

    final void run(LongConsumer call) {
        long handle = begin();
        try {
            call.accept(handle);
        } finally {
            end();
        }
    }

    /** A call that takes the handles of this object and of another one (0 for null). */
    interface PairCall<R> {
        R apply(long handle, long other);
    }

    /** One call with the handles of this object and of other (null gives 0), both held. */
    final <R> R callWith(AZelObject other, PairCall<R> call) {
        long handle = begin();
        try {
            if (other == null) {
                return call.apply(handle, 0);
            }
            long otherHandle = other.begin();
            try {
                return call.apply(handle, otherHandle);
            } finally {
                other.end();
            }
        } finally {
            end();
        }
    }

    /**
     * The handle, without holding the object: only for code that keeps the object from being
     * closed meanwhile by its own means (tests). Throws when this object was closed.
     */
    final long handle() {
        long handle = mHandle.get();
        if (handle == 0) {
            throw new IllegalStateException(getClass().getSimpleName() + " is closed");
        }
        return handle;
    }

    /** Whether this Java object still reaches its library object. */
    public final boolean isClosed() {
        return mHandle.get() == 0;
    }

    /** Whether close gives a reference back (false for an object lent to a callback). */
    final boolean isOwned() {
        return mOwned;
    }

    /** Adds one reference to the library object and returns the new count. */
    final int addReference() {
        return callInt(AZelObject::addReferenceNative);
    }

    /** Adds one reference to the library object for a new owner, and gives that owner's handle. */
    final long share() {
        return callLong(handle -> {
            addReferenceNative(handle);
            return handle;
        });
    }

    /** Drops one reference to the library object and returns the new count. */
    final int releaseReference() {
        return callInt(AZelObject::releaseReferenceNative);
    }

    /**
     * Forgets the handle, so that later calls throw, and returns it once the calls in flight on
     * other threads have returned; 0 when it was already forgotten.
     */
    final long detach() {
        long handle = mHandle.getAndSet(0);
        if (handle == 0) {
            return 0;
        }
        boolean interrupted = false;
        synchronized (mCalls) {
            while (mCalls.get() != 0) {
                try {
                    mCalls.wait();
                } catch (InterruptedException e) {
                    interrupted = true;
                }
            }
        }
        if (interrupted) {
            Thread.currentThread().interrupt();
        }
        return handle;
    }

    /** Gives back the reference of a handle this object held (nothing for 0 or a lent one). */
    final void releaseHandle(long handle) {
        if (handle != 0 && mOwned) {
            releaseReferenceNative(handle);
        }
    }

    /**
     * Gives the reference back (once; later calls do nothing), after the calls in flight on other
     * threads have returned.
     */
    @Override
    public void close() {
        releaseHandle(detach());
    }

    private static native int addReferenceNative(long handle);

    private static native int releaseReferenceNative(long handle);
}
