#pragma once

#include <cstddef>
#include <cstdint>

#include "kwire/export.h"

class IFieldGroupList;
class IFieldValue;

// A set of fields addressed by tag texts (the IFixDefs::FLDTAG_* constants; compared as texts):
// the body of a message, and one entry of a repeating group.
//
// Fields keep the order in which their tags were first set; setting a tag again replaces its
// value in place. Each value keeps its type and converts on every typed read (IFieldValue gives
// the rules). An absent tag, and a null tag, read as null from getString, getGroupList and
// getFieldValue and as 0 from the numeric getters. Every present field, of any type, gives a
// non-null getString, so presence can be tested with getString.
//
// Every group the library creates is also an IMessage: dynamic_cast<IMessage*>(group) succeeds
// (so an embedded message taken from an FLDTAG_EMBMSG list can be read as a message).
//
// Ownership: groups made by IMessageFactory::createGroup belong to the caller, who frees them
// with ConnectionManagerEx::freeObject; groups inside a list belong to the list. Texts, values
// and lists returned by the getters belong to the group and stay valid until that field is set
// again or the group is freed.
//
// Threads: a group may be read from several threads at once while nobody changes it (the getters
// are const and change nothing, except the cursor of a list they return, which the reader moves).
class KWIRE_API IFieldGroup {
public:
    // Stores a copy of the text; a null value stores the empty text.
    virtual void setString(const char* tag, const char* value) = 0;
    virtual const char* getString(const char* tag) const = 0;
    // Attaches a deep copy of list (the caller keeps and frees its own list). A null list
    // removes the field, so that it reads as absent. An attached empty list is present:
    // getGroupList gives a list whose first() is null.
    virtual void setGroupList(const char* tag, const IFieldGroupList* list) = 0;
    // The attached list; null when absent or not a list. The list's cursor may be moved even
    // through a const group.
    virtual IFieldGroupList* getGroupList(const char* tag) const = 0;
    virtual void setLong(const char* tag, int64_t value) = 0;
    virtual int64_t getLong(const char* tag) const = 0;
    virtual void setInt(const char* tag, int32_t value) = 0;
    virtual int32_t getInt(const char* tag) const = 0;
    virtual void setDouble(const char* tag, double value) = 0;
    virtual double getDouble(const char* tag) const = 0;
    // The typed value of a tag, or null when absent.
    virtual const IFieldValue* getFieldValue(const char* tag) const = 0;

    // The fields in order: their number, and the tag and value at index (0 to count - 1; null
    // outside that range).
    virtual size_t getFieldCount() const = 0;
    virtual const char* getFieldTagAt(size_t index) const = 0;
    virtual const IFieldValue* getFieldValueAt(size_t index) const = 0;

protected:
    virtual ~IFieldGroup();
};
