package com.ostrix2;

/** One trading session offered at login. */
public class ZelSessionDescriptor extends AZelObject {
    ZelSessionDescriptor(long handle) {
        super(handle);
    }

    /** The id to pass to {@link ZelSession#setTradingSession}. */
    public String getID() {
        return call(ZelSessionDescriptorCollection::getIDNative);
    }

    public String getName() {
        return call(ZelSessionDescriptorCollection::getNameNative);
    }

    public String getDescription() {
        return call(ZelSessionDescriptorCollection::getDescriptionNative);
    }

    /** Whether choosing this session needs a PIN. */
    public boolean requiresPin() {
        return callBoolean(ZelSessionDescriptorCollection::requiresPinNative);
    }
}
