/*
 * Finds a text's root element by running parse with a handler that throws at the first start tag,
 * so nothing after it is parsed.
 */
#include "protocol/rtmp/RTMPXml.h"

#include <climits>
#include <cstring>

#include "vexoxml/XmlParser.h"

namespace {

// Records the first element's name and stops the parse there.
class RootElementHandler final : public IXmlParserHandler {
public:
    struct Found {};

    void startElement(const char* name, const char** /*attributes*/) override {
        // Stored before the throw, because rootElementOf reads it after catching Found.
        m_name = name != nullptr ? name : "";
        throw Found();
    }

    std::string m_name;
};

}  // namespace

bool RTMPXml::parse(const char* text, IXmlParserHandler& handler) {
    if (text == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(text);
    // The length parameter is an int, so clamping keeps the cast from wrapping to a wrong value.
    return XmlParser::Parse(text, length > INT_MAX ? INT_MAX : static_cast<int>(length), &handler);
}

std::string RTMPXml::rootElementOf(const char* text) {
    RootElementHandler handler;
    try {
        parse(text, handler);
    } catch (const RootElementHandler::Found&) {
    }
    return handler.m_name;
}

bool RTMPXml::hasRootElement(const char* text, const char* name) {
    // An empty name is refused first, since rootElementOf also returns an empty string for a
    // rootless text.
    return name != nullptr && *name != '\0' && rootElementOf(text) == name;
}

std::string RTMPXml::escapeAmpersands(const char* text) {
    std::string escaped;
    if (text == nullptr) {
        return escaped;
    }
    escaped.reserve(std::strlen(text));
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '&') {
            // Not idempotent: a second pass turns "&amp;" into "&amp;amp;".
            escaped += "&amp;";
        } else {
            escaped += *p;
        }
    }
    return escaped;
}
