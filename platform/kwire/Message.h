#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kwire/Diagnostics.h"
#include "kwire/IFieldGroupList.h"
#include "kwire/IFieldValue.h"
#include "kwire/IMessage.h"

namespace kwire {

class GroupList;

// One typed value. Numbers keep their text form from the moment they are set, so that every
// getter is a pure read (a lent message may be read from several threads).
class FieldValue final : public IFieldValue {
public:
    static std::unique_ptr<FieldValue> text(const char* value);
    static std::unique_ptr<FieldValue> integer(int64_t value);
    static std::unique_ptr<FieldValue> real(double value);
    // A deep copy of any list implementation.
    static std::unique_ptr<FieldValue> list(const IFieldGroupList& value);
    // A deep copy of any value implementation.
    static std::unique_ptr<FieldValue> copyOf(const IFieldValue& value);
    ~FieldValue() override;

    int getType() const override;
    const char* getString() const override;
    double getDouble() const override;
    IFieldGroupList* getGroupList() const override;
    int64_t getLong() const override;
    int32_t getInt() const override;

private:
    FieldValue(int type);

    int m_type;
    std::string m_text;
    int64_t m_integer = 0;
    double m_real = 0.0;
    std::unique_ptr<GroupList> m_list;
};

// The one concrete class of messages and groups: what createMessage and createGroup make, and
// what lists hold. Fields in first-set order, values owned.
class Message final : public IMessage {
public:
    enum class Kind { Message, Group };

    Message(Kind kind, const char* sender);
    ~Message() override;
    // A deep copy of any group implementation; a group that is a message stays one.
    static std::unique_ptr<Message> copyOf(const IFieldGroup& source);
    // The concrete object behind a group of this library, or null.
    static Message* from(IFieldGroup* group);
    static const Message* from(const IFieldGroup* group);

    Kind kind() const;

    void setString(const char* tag, const char* value) override;
    const char* getString(const char* tag) const override;
    void setGroupList(const char* tag, const IFieldGroupList* list) override;
    IFieldGroupList* getGroupList(const char* tag) const override;
    void setLong(const char* tag, int64_t value) override;
    int64_t getLong(const char* tag) const override;
    void setInt(const char* tag, int32_t value) override;
    int32_t getInt(const char* tag) const override;
    void setDouble(const char* tag, double value) override;
    double getDouble(const char* tag) const override;
    const IFieldValue* getFieldValue(const char* tag) const override;
    size_t getFieldCount() const override;
    const char* getFieldTagAt(size_t index) const override;
    const IFieldValue* getFieldValueAt(size_t index) const override;
    const char* getMessageType() const override;
    const char* getSenderID() const override;

    Message(const Message&) = delete;
    Message& operator=(const Message&) = delete;

private:
    const FieldValue* find(const char* tag) const;
    void put(const char* tag, std::unique_ptr<FieldValue> value);
    void remove(const char* tag);

    Kind m_kind;
    std::string m_sender;
    std::vector<std::pair<std::string, std::unique_ptr<FieldValue>>> m_fields;
};

// The entries of a repeating group, owned, with one cursor.
class GroupList final : public IFieldGroupList {
public:
    GroupList();
    ~GroupList() override;
    // A deep copy of any list implementation; the copy's cursor is before the first entry.
    static std::unique_ptr<GroupList> copyOf(const IFieldGroupList& source);
    static GroupList* from(IFieldGroupList* list);

    void add(const IFieldGroup* group) override;
    IFieldGroup* first() override;
    IFieldGroup* next() override;
    size_t size() const override;
    IFieldGroup* at(size_t index) const override;

    GroupList(const GroupList&) = delete;
    GroupList& operator=(const GroupList&) = delete;

private:
    std::vector<std::unique_ptr<Message>> m_groups;
    size_t m_next = 0;  // the index next() gives
};

ObjectCounts currentObjectCounts();

}  // namespace kwire
