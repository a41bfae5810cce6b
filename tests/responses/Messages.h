#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "kwire/Diagnostics.h"
#include "kwire/IFieldGroup.h"
#include "kwire/IMessage.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"
#include "protocol/fix/FixGroupList.h"

// Building the messages a server sends, for the tests of the received message objects.
namespace msgs {

using Texts = std::initializer_list<std::pair<const char*, const char*>>;
using Fill = std::function<void(IFieldGroup&)>;

inline const IMessageFactory* factory() { return kwire::messageFactory(); }

// A message of type (null: none) with the text fields given, in order.
inline kwire::OwnedMessage message(const char* type, Texts texts = {}) {
    kwire::OwnedMessage result(factory()->createMessage("server", type));
    for (const auto& [tag, value] : texts) {
        result->setString(tag, value);
    }
    return result;
}

// Sets the text fields given on group.
inline void setTexts(IFieldGroup& group, Texts texts) {
    for (const auto& [tag, value] : texts) {
        group.setString(tag, value);
    }
}

// Attaches under tag a list of one group per fill (an empty list for none).
inline void attachList(IFieldGroup& owner, const char* tag, std::initializer_list<Fill> groups) {
    FixGroupList list(factory());
    for (const Fill& fill : groups) {
        list.addGroup(fill);
    }
    list.attach(owner, tag);
}

// A group of text fields, as a list entry.
inline Fill texts(Texts values) {
    std::vector<std::pair<const char*, std::string>> copy;
    for (const auto& [tag, value] : values) {
        copy.emplace_back(tag, value);
    }
    return [copy](IFieldGroup& group) {
        for (const auto& [tag, value] : copy) {
            group.setString(tag, value.c_str());
        }
    };
}

}  // namespace msgs
