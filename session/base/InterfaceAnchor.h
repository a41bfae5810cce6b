#pragma once

// Defines the constructor and destructor of a public interface in this library. They are the
// interface's only non-pure members, so its dispatch table and type information are emitted
// here once and exported with them: another shared library can then derive from the interface
// (a listener of an application or of a language bridge) and link against these definitions.
#define VELQOR2_INTERFACE_ANCHOR(I) \
    I::I() = default;               \
    I::~I() = default
