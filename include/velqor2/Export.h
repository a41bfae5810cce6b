#pragma once

// The main library builds with hidden visibility; what carries this mark is exported.
// Interface classes carry it as a whole, so that their constructors, destructors, dispatch
// tables and type information are reachable from an application's own shared libraries.
#define VELQOR2_API __attribute__((visibility("default")))
