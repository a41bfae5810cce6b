#pragma once

#include <string>

class IXmlParserHandler;

// The helpers every reader of RTMP server XML shares. Server XML is parsed only through
// XmlParser::Parse, which refuses a document type declaration, so no entity is declared,
// expanded or fetched.
class RTMPXml {
public:
    RTMPXml() = delete;

    // Parses text (NUL-terminated; null parses nothing) into handler; the callbacks made before a
    // point of failure stand. True when the document was well formed to its end. A text longer
    // than the parser takes is cut, and so fails as malformed. Exceptions of the handler pass.
    static bool parse(const char* text, IXmlParserHandler& handler);

    // The name of text's root element as written, or "" when the text has none before it fails
    // to parse (not XML, a refused document type, a malformed start).
    static std::string rootElementOf(const char* text);
    // Whether the root element of text is named exactly name (a null name: false).
    static bool hasRootElement(const char* text, const char* name);

    // text with every '&' written as "&amp;", an '&' that already begins an entity included: the
    // server writes property values with bare ampersands, which the parser would refuse.
    static std::string escapeAmpersands(const char* text);
};
