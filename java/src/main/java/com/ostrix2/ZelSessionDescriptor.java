package com.ostrix2;

/** One trading session offered at login. */
public class ZelSessionDescriptor extends AZelObject {
    ZelSessionDescriptor(long handle) {
        super(handle);
    }

    /** The id to pass to {@link ZelSession#setTradingSession}. */
    public String getID() {
        return ZelSessionDescriptorCollection.getIDNative(handle());
    }

    public String getName() {
        return ZelSessionDescriptorCollection.getNameNative(handle());
    }

    public String getDescription() {
        return ZelSessionDescriptorCollection.getDescriptionNative(handle());
    }

    /** Whether choosing this session needs a PIN. */
    public boolean requiresPin() {
        return ZelSessionDescriptorCollection.requiresPinNative(handle());
    }
}
