#pragma once

#include "protocol/fix/AFixObject.h"
#include "vexo/TXVector.h"

class CResponseObjectField;
class IFieldGroupList;

// One object of an RTMP object response: an ordered list of named, typed fields, owned. A slot may
// be empty (null): a value of a type the response does not carry, or an object nested too deep.
// Not copyable; deleting it deletes its fields and, through them, its nested objects.
class CResponseObject {
public:
    CResponseObject();
    virtual ~CResponseObject();
    CResponseObject(const CResponseObject&) = delete;
    CResponseObject& operator=(const CResponseObject&) = delete;

    // Empty slots included.
    int getFieldCount() const;
    // The field at i, or null when i is negative, not below the count, or an empty slot.
    CResponseObjectField* getField(int i) const;
    // The first field in order whose name equals name byte for byte (empty slots passed over), or
    // null; null for a null name.
    CResponseObjectField* getFieldByName(const char* name) const;
    // Appends field (null: an empty slot) and takes ownership.
    void addField(CResponseObjectField* field);

private:
    vexo::TPtrVector<CResponseObjectField*> m_fields;
};

// One named value of a CResponseObject: a double (type 0), a text (type 1) or an object (type 2).
// The name and the text are the field's own copies (a null one is copied as ""); the object is
// owned. Not copyable.
class CResponseObjectField {
public:
    enum FieldType : int { TypeDouble = 0, TypeString = 1, TypeObject = 2 };

    CResponseObjectField(const char* name, const char* value);
    // Takes ownership of value (which may be null).
    CResponseObjectField(const char* name, CResponseObject* value);
    CResponseObjectField(const char* name, double value);
    virtual ~CResponseObjectField();
    CResponseObjectField(const CResponseObjectField&) = delete;
    CResponseObjectField& operator=(const CResponseObjectField&) = delete;

    int getType() const;
    const char* getName() const;
    // Type 1: the text; otherwise null.
    const char* getValueString() const;
    // Type 0: the double; otherwise 0.0.
    double getValueDouble() const;
    // Type 2: the object; otherwise null.
    CResponseObject* getValueObject() const;
    // Replaces the name with a copy of name.
    void setName(const char* name);

private:
    int m_type;
    char* m_name;
    char* m_string = nullptr;
    double m_double = 0.0;
    CResponseObject* m_object = nullptr;
};

// An RTMP response that carries a tree of typed values (MSGTYPE_VRAXRTMPOBJECTRESPONSE) under its
// FLDTAG_VRAXNOPARAM list: each group names one value (FLDTAG_VRAXPARAMNAME) and holds it under
// FLDTAG_VRAXPARAMVALUE as a text, a double or a nested list (a nested object). Received only.
// Objects are read down to kMaxDepth levels; a nested object deeper than that becomes an empty
// slot, so server input cannot exhaust the stack.
class CRTMPVRAXObjectResponse : public AFixObject {
public:
    // Levels of objects read (the content is level 1).
    static constexpr int kMaxDepth = 32;

    CRTMPVRAXObjectResponse();
    // Deletes the content.
    ~CRTMPVRAXObjectResponse() override;

    int getKind() override;  // 14
    // Null: the object is never sent.
    IMessage* toMessage(IUserSession* session) override;
    // False without a FLDTAG_VRAXNOPARAM list; otherwise the content is read from it.
    bool fill(IMessage* message) override;

    // The content, null until filled; it lives as long as the response (no counting).
    CResponseObject* getContent() const;

    // A new object (owned by the caller) of the values of list, at depth (1 for the content).
    static CResponseObject* readObject(IFieldGroupList* list, int depth = 1);

private:
    CResponseObject* m_content = nullptr;
};
