#pragma once

// The public API of the main library: include this header and link libvelqor2 (README.md,
// "Using the library", has the compile line and a complete small program).
//
// Start with CZelTransport::createSession, subscribe an IZelSessionStatus and an
// IZelResponseListener, and log in (velqor2/Session.h). The live tables (offers, accounts,
// orders, trades, closed trades, messages, summary) are off by default: ask for them before
// logging in, while the session is Disconnected,
//     static_cast<CZelSession*>(session)->useTableManager(TablesOnly);
// and reach them once Connected through CZelSession::getTableManager (velqor2/Tables.h says
// what they hold by then). Rows are snapshots: look a row up again by its id to read its
// current figures (velqor2/Rows.h, which also gives the units). Orders are parameter maps
// (velqor2/OrderConstants.h lists the keys each order needs).
//
// Every object the library hands out is reference counted (see velqor2/AddRef.h for the
// ownership rules); each operation's comment says what the caller owns and on which thread a
// callback comes. Listeners are the application's objects: the session holds a reference to
// each while it is subscribed, so a listener is either allocated with new (the application
// releasing its own reference when it no longer uses it) or kept on the stack and unsubscribed
// before it goes out of scope.

#include "velqor2/Export.h"
#include "velqor2/Library.h"
#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Constants.h"
#include "velqor2/OrderConstants.h"
#include "velqor2/Listeners.h"
#include "velqor2/SessionDescriptors.h"
#include "velqor2/Session.h"
#include "velqor2/ZelSession.h"
#include "velqor2/Transport.h"
#include "velqor2/LoginRules.h"
#include "velqor2/PermissionChecker.h"
#include "velqor2/TradingSettings.h"
#include "velqor2/TimeConverter.h"
#include "velqor2/Timeframes.h"
#include "velqor2/ValueMap.h"
#include "velqor2/Requests.h"
#include "velqor2/MoxParameterNames.h"
#include "velqor2/Response.h"
#include "velqor2/ReaderFactory.h"
#include "velqor2/Readers.h"
#include "velqor2/Columns.h"
#include "velqor2/Rows.h"
#include "velqor2/Tables.h"
