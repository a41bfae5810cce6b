#pragma once

#include <memory>

#include "tables/ClearableLink.h"

class ServerCommunicator;

// How the listeners a communicator subscribes on the messaging library's user sessions (the
// status listener and the two message listeners) reach it. Those listeners are counted and may
// outlive the communicator (a user session still holds one for a moment); the communicator
// clears the link first thing when it is destroyed, which waits for every delivery in progress
// on another thread, so that no delivery is still inside the session while it goes, and every
// later delivery does nothing. A delivery holds a Use of the link for its whole length.
//
// Threads: shared by the communicator (which clears it) and the delivery threads (which use it).
using CommunicatorLink = velqor2::ClearableLink<ServerCommunicator>;
using SharedCommunicatorLink = std::shared_ptr<CommunicatorLink>;
