#pragma once

#include <functional>

#include "vexo/BoundException.h"

// Whether op throws the containers' BoundException pointer (which is deleted here).
inline bool throwsBound(const std::function<void()>& op) {
    try {
        op();
    } catch (vexo::BoundException* error) {
        delete error;
        return true;
    }
    return false;
}
