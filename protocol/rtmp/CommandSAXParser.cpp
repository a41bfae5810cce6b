/*
 * Passes the name and value of each Prop element on to the properties reader, adding nothing when
 * either attribute is absent.
 */
#include "protocol/rtmp/CommandSAXParser.h"

#include <cstring>
#include <strings.h>

#include "session/rules/SystemProperties.h"

CommandSAXParser::CommandSAXParser(PropertiesResponseReader* reader) noexcept : m_reader(reader) {}

CommandSAXParser::~CommandSAXParser() = default;

void CommandSAXParser::startElement(const char* name, const char** attributes) {
    if (m_reader == nullptr || name == nullptr || std::strcmp(name, "Prop") != 0) {
        return;
    }
    const char* property = findAttribute("name", attributes);
    const char* value = findAttribute("value", attributes);
    if (property != nullptr && value != nullptr) {
        m_reader->add(property, value);
    }
}

const char* CommandSAXParser::findAttribute(const char* name, const char** attributes) {
    if (name == nullptr || attributes == nullptr) {
        return nullptr;
    }
    // Names and values alternate up to a null name. Stepping by two compares names only: in name,
    // A, value, 1, a search for "value" skips A and returns 1.
    for (const char** pair = attributes; pair[0] != nullptr; pair += 2) {
        if (strcasecmp(pair[0], name) == 0) {
            return pair[1];
        }
    }
    return nullptr;
}
