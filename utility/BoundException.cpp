/*
 * Defines a type that reports its own class name as a narrow or wide literal.
 */
#include "vexo/BoundException.h"

namespace vexo {

BoundException::BoundException() = default;

BoundException::~BoundException() = default;

const char* BoundException::getClass() { return "BoundException"; }

const wchar_t* BoundException::getClassW() { return L"BoundException"; }

}  // namespace vexo
