#pragma once

#include "session/rules/SystemProperties.h"

// Parses the MOX properties reply: a status line, then items "name;value;" (usually one per
// line). Every user builds it with ';' and '\n'.
//
// The reply is read line by line: an item ends at its line, so a name left without a value at
// the end of a line is dropped rather than taking the next line's first field as its value,
// and a line feed never becomes part of a name or value. Well-formed replies read the same
// either way; a malformed one loses only its broken item instead of shifting every later pair.
class PropertiesResponseProcessor {
public:
    PropertiesResponseProcessor(char fieldSeparator, char lineSeparator) noexcept
        : m_fieldSeparator(fieldSeparator), m_lineSeparator(lineSeparator) {}

    // A new reader (owned by the caller) with the pairs of text. The first line (the reply's
    // status) is skipped; on each further line the fields are taken in turn as a name and its
    // value. A name that ends its line without a value is dropped, and so is a line with no
    // fields; an empty value is the empty text. Null or a text without a line separator gives
    // a reader without pairs.
    PropertiesResponseReader* parse(const char* text) const;

private:
    char m_fieldSeparator;
    char m_lineSeparator;
};
