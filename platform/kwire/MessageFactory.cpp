/*
 * Makes messages, groups and lists on the heap and returns each as a bare interface pointer,
 * keeping no record of what it made; one shared factory object serves the whole process.
 */
#include "platform/kwire/MessageFactory.h"

#include "kwire/IFixDefs.h"
#include "platform/kwire/Message.h"

namespace kwire {

MessageFactory& MessageFactory::instance() {
    static MessageFactory* const factory = new MessageFactory();
    return *factory;
}

IMessage* MessageFactory::createMessage(const char* senderId, const char* msgType) const {
    Message* message = new Message(Message::Kind::Message, senderId);
    // A null type leaves the type field unset instead of storing an empty text.
    if (msgType) {
        message->setString(IFixDefs::FLDTAG_MSGTYPE, msgType);
    }
    return message;
}

IFieldGroup* MessageFactory::createGroup() const {
    return new Message(Message::Kind::Group, nullptr);
}

IFieldGroupList* MessageFactory::createGroupList() const { return new GroupList(); }

IMessageFactory* messageFactory() { return &MessageFactory::instance(); }

}  // namespace kwire
