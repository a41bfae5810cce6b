// Out-of-line destructors of the interfaces: they anchor each interface's vtable and type
// information in libkwire, so that every library sees one type (dynamic_cast and catch work
// across libraries).
#include "kwire/IFieldGroup.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IFieldValue.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/ISessionStatus.h"
#include "kwire/IUserMessageListener.h"
#include "kwire/IUserSession.h"
#include "kwire/IUserSessionStatusListener.h"
#include "kwire/server/IServer.h"

IFieldValue::~IFieldValue() = default;
IFieldGroup::~IFieldGroup() = default;
IFieldGroupList::~IFieldGroupList() = default;
IMessage::~IMessage() = default;
IMessageFactory::~IMessageFactory() = default;
ISessionStatus::~ISessionStatus() = default;
IUserMessageListener::~IUserMessageListener() = default;
IUserSessionStatusListener::~IUserSessionStatusListener() = default;
IUserSession::~IUserSession() = default;

namespace kwire {
IClientLink::~IClientLink() = default;
IServerSession::~IServerSession() = default;
IServer::~IServer() = default;
}  // namespace kwire
