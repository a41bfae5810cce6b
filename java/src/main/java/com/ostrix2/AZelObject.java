package com.ostrix2;

import java.util.concurrent.atomic.AtomicLong;

/**
 * Base of every Java object that stands for an object of the library. It holds the object's
 * handle and, when it owns one, one reference to it, which {@link #close()} gives back once.
 * After close (or, for an object lent to a callback, after the callback returned) every method
 * throws {@link IllegalStateException} instead of reaching the released object.
 *
 * <p>Closing must not race with other calls on the same Java object: close an object only when
 * no other thread still uses it.
 */
public abstract class AZelObject implements AutoCloseable {
    static {
        NativeLibrary.load();
    }

    private final AtomicLong mHandle;
    private final boolean mOwned;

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

    /** The handle; throws when this object was closed. */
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
        return addReferenceNative(handle());
    }

    /** Drops one reference to the library object and returns the new count. */
    final int releaseReference() {
        return releaseReferenceNative(handle());
    }

    /** Forgets the handle; returns it, or 0 when it was already forgotten. */
    final long detach() {
        return mHandle.getAndSet(0);
    }

    /** Gives the reference back (once; later calls do nothing). */
    @Override
    public void close() {
        long handle = detach();
        if (handle != 0 && mOwned) {
            releaseReferenceNative(handle);
        }
    }

    static long handleOf(AZelObject object) {
        return object == null ? 0 : object.handle();
    }

    private static native int addReferenceNative(long handle);

    private static native int releaseReferenceNative(long handle);
}
