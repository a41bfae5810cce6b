#pragma once

#include <string>

#include "vexoxml/IXmlParserHandler.h"
#include "vexoxml/export.h"

// Where and why a parse failed.
struct VEXOXML_API XmlParseError {
    int line = 0;    // 1-based; 0 when the failure has no position (bad arguments)
    int column = 0;  // 1-based, counted in bytes
    std::string message;
};

// SAX-style parsing of one complete XML document held in memory.
//
// Safe for untrusted text: a document that carries a document type declaration (<!DOCTYPE ...>)
// is refused. So no DTD is read, no entity can be declared (no entity expansion, no "billion
// laughs"), no external entity or DTD is ever fetched, and no default attribute is added. Only
// the predefined entities and character references are decoded; any other entity reference
// makes the document malformed.
class VEXOXML_API XmlParser {
public:
    XmlParser() = delete;

    // Parses the length bytes at text (no terminating NUL needed; bytes past length are not
    // read) and calls handler's callbacks synchronously, on this thread, in document order.
    // The caller owns text and handler; neither is kept after the call.
    //
    // True when the document is well formed and was parsed to its end. False when the text is
    // null, the length negative, the handler null (no callback at all), or the document is
    // malformed or refused: the callbacks made before the point of failure have been made, and
    // none after it. With error not null, a failure fills it (a success leaves it alone).
    // An exception thrown by a callback stops the parse (no further callback) and propagates
    // out of Parse unchanged, after the parser's resources are freed.
    static bool Parse(const char* text, int length, IXmlParserHandler* handler);
    static bool Parse(const char* text, int length, IXmlParserHandler* handler, XmlParseError* error);
};
