#pragma once

#include <string>
#include <vector>

#include "velqor2/AddRef.h"
#include "velqor2/SessionDescriptors.h"

class TradingSessionDesc;

// One trading session a server offers at login, as the application sees it: the id to choose it
// by (the messaging library's sub-id), its name and description, and whether it needs a PIN.
// Immutable; counted from 1 in its second base.
class CZelSessionDescriptor : public IZelSessionDescriptor, public CThreadSafeAddRefImpl {
public:
    // Null texts are stored as empty texts.
    CZelSessionDescriptor(const char* id, const char* name, const char* description,
                          bool requiresPin);
    ~CZelSessionDescriptor() override;

    int addRef() override;
    int release() override;
    const char* getID() override;
    const char* getName() override;
    const char* getDescription() override;
    bool requiresPin() override;

private:
    const std::string m_id;
    const std::string m_name;
    const std::string m_description;
    const bool m_requiresPin;
};

// The trading sessions of one login, in the server's order; each descriptor is held by one
// reference. Filled once by its factory and read-only afterwards, so any thread may read it.
class CZelSessionDescriptorCollection : public IZelSessionDescriptorCollection,
                                        public CThreadSafeAddRefImpl {
public:
    CZelSessionDescriptorCollection();
    ~CZelSessionDescriptorCollection() override;

    int addRef() override;
    int release() override;
    int size() override;
    IZelSessionDescriptor* get(int index) override;

    // Appends descriptor with a reference added (null is ignored). Only while it is being built.
    void add(IZelSessionDescriptor* descriptor);

private:
    std::vector<IZelSessionDescriptor*> m_descriptors;
};

class CZelSessionDescriptorCollectionFactory {
public:
    CZelSessionDescriptorCollectionFactory() = delete;

    // A new collection (one reference, the caller's) with one descriptor per entry of the
    // null-terminated list, in order: id from the sub-id, name, description, PIN flag. A null
    // list gives an empty collection.
    static CZelSessionDescriptorCollection* create(TradingSessionDesc* const* descriptions);
};
