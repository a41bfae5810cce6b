/*
 * Copies a null-terminated list of trading-session descriptions into counted descriptor objects,
 * gathered in one counted collection. The factory builds and fills the collection and hands its
 * single reference to the caller. From then on the collection keeps each descriptor alive, and get
 * adds a further reference for whoever asks.
 */
#include "session/ZelSessionDescriptor.h"

#include "kwire/TradingSessionDesc.h"
#include "session/base/RefPtr.h"

namespace {

// Constructing a std::string from a null pointer is undefined, so null has to be caught before the
// conversion.
std::string textOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

}  // namespace

CZelSessionDescriptor::CZelSessionDescriptor(const char* id, const char* name,
                                             const char* description, bool requiresPin)
    : m_id(textOf(id)),
      m_name(textOf(name)),
      m_description(textOf(description)),
      m_requiresPin(requiresPin) {}

CZelSessionDescriptor::~CZelSessionDescriptor() = default;

// The qualified name matters: a plain addRef() here would call this method again without end.
int CZelSessionDescriptor::addRef() { return CThreadSafeAddRefImpl::addRef(); }

int CZelSessionDescriptor::release() { return CThreadSafeAddRefImpl::release(); }

const char* CZelSessionDescriptor::getID() { return m_id.c_str(); }

const char* CZelSessionDescriptor::getName() { return m_name.c_str(); }

const char* CZelSessionDescriptor::getDescription() { return m_description.c_str(); }

bool CZelSessionDescriptor::requiresPin() { return m_requiresPin; }

CZelSessionDescriptorCollection::CZelSessionDescriptorCollection() = default;

CZelSessionDescriptorCollection::~CZelSessionDescriptorCollection() {
    // Gives back the reference that add took; a descriptor the application still holds outlives
    // the collection.
    for (IZelSessionDescriptor* descriptor : m_descriptors) {
        descriptor->release();
    }
}

int CZelSessionDescriptorCollection::addRef() { return CThreadSafeAddRefImpl::addRef(); }

int CZelSessionDescriptorCollection::release() { return CThreadSafeAddRefImpl::release(); }

int CZelSessionDescriptorCollection::size() { return static_cast<int>(m_descriptors.size()); }

IZelSessionDescriptor* CZelSessionDescriptorCollection::get(int index) {
    return addRefAt(m_descriptors, index);
}

void CZelSessionDescriptorCollection::add(IZelSessionDescriptor* descriptor) {
    if (descriptor == nullptr) {
        return;
    }
    // Growing first means push_back cannot throw for lack of memory after addRef, which would
    // leave a reference nobody gives back.
    m_descriptors.reserve(m_descriptors.size() + 1);
    descriptor->addRef();
    m_descriptors.push_back(descriptor);
}

CZelSessionDescriptorCollection* CZelSessionDescriptorCollectionFactory::create(
    TradingSessionDesc* const* descriptions) {
    // The holder releases the half-filled collection if a later allocation throws.
    auto collection =
        RefPtr<CZelSessionDescriptorCollection>::adopt(new CZelSessionDescriptorCollection());
    for (TradingSessionDesc* const* entry = descriptions; entry != nullptr && *entry != nullptr;
         ++entry) {
        const TradingSessionDesc& description = **entry;
        auto descriptor = RefPtr<CZelSessionDescriptor>::adopt(
            new CZelSessionDescriptor(description.getSubID(), description.getName(),
                                      description.getDesc(), description.pinRequired()));
        // The descriptor's count goes from 1 to 2 here and back to 1 when the local holder ends
        // with this pass.
        collection->add(descriptor.get());
    }
    return collection.detach();
}
