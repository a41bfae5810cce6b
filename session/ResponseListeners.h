#pragma once

#include "session/ListenerList.h"
#include "velqor2/Listeners.h"

// The response listeners of a session, in the order they are called: internal listeners put
// first (the table manager's, the server-time listener), the instrument pre-processing, then
// the application's listeners in subscription order. Duplicates are allowed.
using ResponseListeners = ListenerList<IZelResponseListener>;
