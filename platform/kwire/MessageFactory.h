#pragma once

#include "kwire/IMessageFactory.h"

namespace kwire {

// The process-wide factory of messages, groups and lists.
class MessageFactory final : public IMessageFactory {
public:
    // The one instance; it is never destroyed, so it can be used during process exit.
    static MessageFactory& instance();

    IMessage* createMessage(const char* senderId, const char* msgType) const override;
    IFieldGroup* createGroup() const override;
    IFieldGroupList* createGroupList() const override;

private:
    MessageFactory() = default;
    ~MessageFactory() override = default;
};

}  // namespace kwire
