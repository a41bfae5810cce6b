#pragma once

#include <exception>

#include "vexo/BoundException.h"

// Runs one operation of a factory that hands objects to the application and must let no
// exception reach it: the operation's result, or null when it threw (out of memory, a container's
// bound exception).
template <class Build>
auto guardedBuild(Build build) noexcept -> decltype(build()) {
    try {
        return build();
    } catch (vexo::BoundException* error) {  // the containers throw it by pointer
        delete error;
    } catch (const std::exception&) {
    }
    return nullptr;
}
