#pragma once

#include <memory>

#include "kwire/ConnectionManagerEx.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IMessage.h"
#include "kwire/IUserSession.h"

namespace kwire {

// Holders that free what the library handed out with ConnectionManagerEx::freeObject, so that
// every early return is leak-free:
//     kwire::OwnedMessage message(factory->createMessage(sessionID, type));
struct FreeObject {
    void operator()(IFieldGroup* group) const { ConnectionManagerEx::freeObject(group); }
    void operator()(IFieldGroupList* list) const { ConnectionManagerEx::freeObject(list); }
    void operator()(IUserSession* session) const { ConnectionManagerEx::freeObject(session); }
};

using OwnedMessage = std::unique_ptr<IMessage, FreeObject>;
using OwnedGroup = std::unique_ptr<IFieldGroup, FreeObject>;
using OwnedGroupList = std::unique_ptr<IFieldGroupList, FreeObject>;
using OwnedUserSession = std::unique_ptr<IUserSession, FreeObject>;

}  // namespace kwire
