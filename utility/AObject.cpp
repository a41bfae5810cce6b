#include "vexo/AObject.h"

namespace vexo {

AObject::AObject() : m_refCount(0) {}

AObject::~AObject() = default;

int AObject::AddRef() { return addRef(); }

int AObject::Release() { return release(); }

int AObject::addRef() { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

int AObject::release() {
    // acq_rel: the deleting thread must see every write made under the other references.
    const int count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
    }
    return count;
}

}  // namespace vexo
