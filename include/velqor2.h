#pragma once

// The public API of the main library: include this header and link libvelqor2.
//
// Start with CZelTransport::createSession, subscribe an IZelSessionStatus and an
// IZelResponseListener, and log in. Every object the library hands out is reference counted
// (see velqor2/AddRef.h for the ownership rules); each operation's comment says what the caller
// owns and on which thread a callback comes.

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
