#pragma once

#include <utility>

#include "kwire/IFieldGroup.h"
#include "kwire/IMessageFactory.h"
#include "kwire/Owned.h"

// One repeating group under construction, built the way every outgoing message object builds its
// groups: each entry is created, filled, copied into the list and freed at once; attach copies
// the list into its owner under the count tag and frees it. Whatever is not attached is freed
// when the builder goes, so an early return leaks nothing.
class FixGroupList {
public:
    // factory must not be null.
    explicit FixGroupList(const IMessageFactory* factory)
        : m_factory(factory), m_list(factory->createGroupList()) {}

    // Adds one entry whose fields fill(IFieldGroup&) sets.
    template <class Fill>
    void addGroup(Fill&& fill) {
        kwire::OwnedGroup group(m_factory->createGroup());
        std::forward<Fill>(fill)(*group);
        m_list->add(group.get());
    }

    // Adds an entry of two text fields.
    void addTexts(const char* tag1, const char* value1, const char* tag2, const char* value2) {
        addGroup([&](IFieldGroup& group) {
            group.setString(tag1, value1);
            group.setString(tag2, value2);
        });
    }

    // Adds a copy of a group or embedded message the caller made; the caller frees it at once.
    void add(const IFieldGroup* entry) { m_list->add(entry); }

    bool empty() const { return m_list->size() == 0; }

    // Attaches the list to owner under tag and frees it; the builder is done after that.
    void attach(IFieldGroup& owner, const char* tag) {
        owner.setGroupList(tag, m_list.get());
        m_list.reset();
    }

    // Hands the list over to the caller, who frees it.
    IFieldGroupList* detach() { return m_list.release(); }

private:
    const IMessageFactory* m_factory;
    kwire::OwnedGroupList m_list;
};
