#pragma once

#include <cstddef>

#include "kwire/export.h"

class IFieldGroup;

// The entries of a repeating group, in the order they were added, with one iteration cursor.
//
// Ownership: lists made by IMessageFactory::createGroupList belong to the caller, who frees them
// with ConnectionManagerEx::freeObject; a list attached to a group belongs to that group. The
// groups handed out belong to the list and stay valid while the list lives.
class KWIRE_API IFieldGroupList {
public:
    // Appends a deep copy of group (the caller keeps and frees its own group); a group that is an
    // IMessage (an embedded message) stays a message in the copy. A null group adds nothing.
    virtual void add(const IFieldGroup* group) = 0;
    // Moves the cursor to the first entry and gives it; null when the list is empty.
    virtual IFieldGroup* first() = 0;
    // Moves the cursor to the next entry and gives it; null once past the last. Before any
    // first(), next() gives the first entry.
    virtual IFieldGroup* next() = 0;

    // The number of entries, and the entry at index (null outside 0 to size - 1); neither moves
    // the cursor.
    virtual size_t size() const = 0;
    virtual IFieldGroup* at(size_t index) const = 0;

protected:
    virtual ~IFieldGroupList();
};
