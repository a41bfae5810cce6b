#pragma once

// The whole signal/slot kit: events, connections, scopes, per-process and per-thread data.
#include "cppevents/ConnectionList.h"
#include "cppevents/Event.h"
#include "cppevents/Threading.h"
