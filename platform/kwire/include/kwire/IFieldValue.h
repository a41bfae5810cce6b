#pragma once

#include <cstdint>

#include "kwire/export.h"

class IFieldGroupList;

// One typed field value of a message or field group (IFieldGroup::getFieldValue). The value keeps
// the type it was set with and converts on every typed read, in the C locale whatever the
// process locale: a text reads as a number (strtoll / strtod; a text that is no number reads as
// 0) and a number reads as its text (decimal integers; doubles in the shortest form that reads
// back to the same double, "nan" and "inf" included).
//
// Owned by its group: valid until that field is set again or the group is freed. Not to be
// deleted by its user.
class KWIRE_API IFieldValue {
public:
    // getType codes.
    static constexpr int TYPE_INTEGER = 1;    // set with setInt or setLong
    static constexpr int TYPE_STRING = 2;     // set with setString
    static constexpr int TYPE_GROUPLIST = 3;  // set with setGroupList
    static constexpr int TYPE_DOUBLE = 4;     // set with setDouble

    virtual int getType() const = 0;
    // The text form; the empty text for a group list. Never null. Valid as long as the value.
    virtual const char* getString() const = 0;
    // The value as a double; 0 for a group list.
    virtual double getDouble() const = 0;
    // The group list of a TYPE_GROUPLIST value, else null. Owned by the value; its iteration
    // cursor may be moved through this pointer.
    virtual IFieldGroupList* getGroupList() const = 0;
    // The value as a 64-bit integer: a double is truncated toward zero (NaN gives 0, values
    // beyond the range give its nearest end); 0 for a group list.
    virtual int64_t getLong() const = 0;
    // The low 32 bits of getLong.
    virtual int32_t getInt() const = 0;

protected:
    virtual ~IFieldValue();
};
