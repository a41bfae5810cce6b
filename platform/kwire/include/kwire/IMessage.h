#pragma once

#include "kwire/IFieldGroup.h"
#include "kwire/export.h"

// A message: a field group whose FLDTAG_MSGTYPE field names its type (IFixDefs::MSGTYPE_*),
// with the sender id it was created with.
//
// Ownership: a message made by IMessageFactory::createMessage belongs to the caller, who frees it
// with ConnectionManagerEx::freeObject (IUserSession::sendMessage sends a copy, so the caller
// frees its message right after sending). A message passed to IUserMessageListener::update is
// lent for the call: read it, do not keep or change it.
class KWIRE_API IMessage : public IFieldGroup {
public:
    // The FLDTAG_MSGTYPE text, or null when the message has none.
    virtual const char* getMessageType() const = 0;
    // The sender id given to createMessage ("" when none). It is not one of the fields.
    virtual const char* getSenderID() const = 0;

protected:
    ~IMessage() override;
};
