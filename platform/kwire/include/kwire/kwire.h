#pragma once

// Everything a client of the messaging library uses. Servers and tests add
// kwire/server/IServer.h, kwire/server/ScriptedServer.h and kwire/Diagnostics.h.
#include "kwire/AThread.h"
#include "kwire/CUTCTimestamp.h"
#include "kwire/ConnectionManagerEx.h"
#include "kwire/GenericException.h"
#include "kwire/IFieldGroup.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IFieldValue.h"
#include "kwire/IFixDefs.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/ISessionStatus.h"
#include "kwire/IUserMessageListener.h"
#include "kwire/IUserSession.h"
#include "kwire/IUserSessionStatusListener.h"
#include "kwire/Mutex.h"
#include "kwire/Owned.h"
#include "kwire/TradingSessionDesc.h"
