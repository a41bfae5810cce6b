#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Export.h"

// The trading sessions a server offers at login (IZelSession::getTradingSessionDescriptors),
// read by an application that is asked to choose one (status TradingSessionRequested).
// Immutable; may be read from any thread.
class VELQOR2_API IZelSessionDescriptor : public IAddRef {
public:
    IZelSessionDescriptor();
    ~IZelSessionDescriptor() override;

    // The id to pass to IZelSession::setTradingSession. Texts are owned by the descriptor and
    // never null.
    virtual const char* getID() = 0;
    virtual const char* getName() = 0;
    virtual const char* getDescription() = 0;
    // Whether choosing this session needs a PIN.
    virtual bool requiresPin() = 0;
};

class VELQOR2_API IZelSessionDescriptorCollection : public IAddRef {
public:
    IZelSessionDescriptorCollection();
    ~IZelSessionDescriptorCollection() override;

    virtual int size() = 0;
    // The descriptor at index with a reference added; null for an index outside 0 to size()-1.
    virtual IZelSessionDescriptor* get(int index) = 0;
};
