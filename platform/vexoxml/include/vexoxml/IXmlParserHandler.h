#pragma once

#include "vexoxml/export.h"

// Receiver of the events of one XmlParser::Parse call. A handler overrides the callbacks it
// needs; every callback of this base does nothing.
//
// Threading and ownership: the callbacks run synchronously on the thread that called Parse,
// inside that call, in document order, with no lock of the wrapper held. Every text they are
// given is lent for the duration of the callback only (copy what must outlive it) and is UTF-8,
// whatever the document's declared encoding. Entity and character references (&amp;, &lt;,
// &gt;, &quot;, &apos;, &#...;) arrive decoded, in attribute values and in character data.
// A callback may throw: see XmlParser::Parse.
//
// The virtual slot order (the callbacks, then the destructor) is part of the library's binary
// interface: keep the declarations in this order.
class VEXOXML_API IXmlParserHandler {
public:
    IXmlParserHandler();

    // Character data: the length characters at text + start (start is 0 from this parser).
    // Not NUL-terminated. One run of text may arrive in several calls (split at references,
    // line ends and CDATA boundaries).
    virtual void characters(const char* text, int start, int length);

    // An element begins. name is the element name as written (with its prefix, if any).
    // attributes is an array holding an attribute name and its value in turn, in document
    // order, ended by a null name; it is never null (an element without attributes gives an
    // array holding just the null).
    virtual void startElement(const char* name, const char** attributes);

    // An element ends (an empty-element tag gives startElement then endElement).
    virtual void endElement(const char* name);

    // A comment: the length characters at text + start, also NUL-terminated at its end.
    virtual void comment(const char* text, int start, int length);

    // A CDATA section begins and ends; its content arrives through characters in between.
    virtual void startCDATA();
    virtual void endCDATA();

    // A processing instruction other than the XML declaration; data is "" when it has none.
    virtual void processingInstruction(const char* target, const char* data);

    // Namespace declarations made by an element's xmlns or xmlns:prefix attributes (which also
    // stay in its attribute array). startNamespace runs for each, in attribute order, just
    // before that element's startElement; endNamespace runs for each, in reverse order, just
    // after its endElement. prefix is "" for a default namespace. Names are not rewritten.
    virtual void startNamespace(const char* prefix, const char* uri);
    virtual void endNamespace(const char* prefix);

    virtual ~IXmlParserHandler();
};
