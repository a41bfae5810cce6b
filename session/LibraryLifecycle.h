#pragma once

// The library's process-wide set-up and tear-down (velqor2/Library.h): an ordered list of load
// steps and one of unload steps, run at most once per set-up under one loaded flag. The module
// initializer and terminator of the library and the exported ZxAtLoad/ZxAtUnLoad all come here.
//
// Threads: load and unload run on the loading or unloading thread, before any session exists and
// after all are gone; they are serialised against each other, nothing else is.
class LibraryLifecycle {
public:
    LibraryLifecycle() = delete;

    // Runs the load steps in order unless the library is set up already.
    static void load();
    // Runs the unload steps in order when the library is set up.
    static void unload();
};
