#pragma once

// Per-process and per-thread data of the signal/slot kit.
//
// The per-process data holds the kit's lock (see cppevents/ConnectionList.h). It is set up once,
// when libcppevents is loaded, before any library that links it runs its own initialisers, and
// it is never torn down, so events and scopes destroyed late in process exit (static objects of
// other libraries) still find it. constructProcessData is for a host that sets the kit up
// explicitly at its own load: it only makes sure the data exists.
//
// The per-thread data is a small record of the calling thread, created by constructThreadData
// and destroyed when the thread exits. A library creates it on a thread that will fire its
// events; the kit keeps firing, connecting and disconnecting correct on threads that have none.

#include <cstddef>

#include "cppevents/export.h"

namespace Cpp::Threading {

// Makes sure the per-process data exists. Any thread, any number of times.
CPPEVENTS_API void constructProcessData();

// Creates the calling thread's data unless it has some already. True when this call created
// it, false when it existed. Thread-safe; the data belongs to the calling thread and goes with
// it.
CPPEVENTS_API bool constructThreadData();

// Whether the calling thread has its data.
CPPEVENTS_API bool hasThreadData();

// The number of live threads that have their data (for tests and diagnostics).
CPPEVENTS_API std::size_t threadDataCount();

}  // namespace Cpp::Threading
