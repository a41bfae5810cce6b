#pragma once

#include "kwire/export.h"

class IFieldGroup;
class IFieldGroupList;
class IMessage;

// Creates messages, groups and group lists. One process-wide factory serves every user session
// (IUserSession::getMessageFactory, kwire::messageFactory); it lives as long as the process, is
// never freed by its users and may be used from any thread.
class KWIRE_API IMessageFactory {
public:
    // A new message with the sender id (not one of its fields; null stores "") whose first
    // field is FLDTAG_MSGTYPE := msgType (none when msgType is null). The caller owns it and
    // frees it with ConnectionManagerEx::freeObject.
    virtual IMessage* createMessage(const char* senderId, const char* msgType) const = 0;
    // A new empty group (it is also an IMessage without a type). Caller owns; freeObject.
    virtual IFieldGroup* createGroup() const = 0;
    // A new empty list. Caller owns; freeObject.
    virtual IFieldGroupList* createGroupList() const = 0;

protected:
    virtual ~IMessageFactory();
};
