#pragma once

#include "velqor2/Export.h"

// Set-up and tear-down of the library's process-wide state: the messaging library's connection
// manager, the process-wide C locale (zel2_locale), the signal/slot kit and the library's own
// registries.
//
// Both run by themselves: the load steps when the library is loaded, the unload steps when it is
// unloaded. A host that manages the library's life itself may call them explicitly as well, on
// the loading or unloading thread, before the first session is created and after the last one is
// destroyed. The library is set up at most once: ZxAtLoad does nothing while it is set up, and
// ZxAtUnLoad does nothing while it is not, so an explicit ZxAtUnLoad followed by the unloading of
// the library tears each part down once. After ZxAtUnLoad, ZxAtLoad sets the library up again.
extern "C" {
VELQOR2_API void ZxAtLoad();
VELQOR2_API void ZxAtUnLoad();
}
