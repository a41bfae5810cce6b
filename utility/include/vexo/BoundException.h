#pragma once

#include "vexo/export.h"

namespace vexo {

// Thrown (as a pointer made with new) by the container templates when an index lies outside
// the container. Whoever catches the pointer owns it and deletes it.
class VEXO_API BoundException {
public:
    BoundException();
    virtual ~BoundException();
    virtual const char* getClass();
    virtual const wchar_t* getClassW();
};

}  // namespace vexo
