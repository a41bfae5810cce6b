#pragma once

#include <atomic>
#include <cstdint>

#include "vexo/export.h"

namespace vexo {

// Reference-counted root of the message objects. The count starts at 0: whoever shares a new
// object takes the first reference with addRef. The release that brings the count to exactly 0
// deletes the object; any other result, a negative one included, leaves it alive.
// Counting is atomic and may happen on any thread.
//
// The virtual slot order (AddRef, Release, addRef, release, destructor) is part of the
// library's binary interface: keep the declarations in this order.
class VEXO_API AObject {
public:
    AObject();

    // Forward to the virtual lower-case pair, so an override changes both forms.
    virtual int AddRef();
    virtual int Release();
    virtual int addRef();
    virtual int release();

    virtual ~AObject();

    AObject(const AObject&) = delete;
    AObject& operator=(const AObject&) = delete;

private:
    std::atomic<int32_t> m_refCount;
};

}  // namespace vexo
