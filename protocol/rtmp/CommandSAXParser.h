#pragma once

#include "vexoxml/IXmlParserHandler.h"

class PropertiesResponseReader;

// Reads the RTMP system configuration: every element named exactly "Prop" that carries both a
// "name" and a "value" attribute (attribute names compared without regard to case) adds that
// pair to the properties reader. Every other element, the root "SysConfigMsg" included, is
// ignored, wherever it stands.
//
// Ownership: the reader is lent and must outlive the parse. One handler serves one parse on one
// thread.
class CommandSAXParser final : public IXmlParserHandler {
public:
    explicit CommandSAXParser(PropertiesResponseReader* reader) noexcept;
    ~CommandSAXParser() override;

    void startElement(const char* name, const char** attributes) override;

    // The value of the first attribute whose name equals name without regard to case, or null.
    static const char* findAttribute(const char* name, const char** attributes);

private:
    PropertiesResponseReader* const m_reader;
};
