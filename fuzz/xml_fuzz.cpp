// Feeds arbitrary bytes to the XML wrapper with a handler that touches every callback argument.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vexoxml/IXmlParserHandler.h"
#include "vexoxml/XmlParser.h"

namespace {

struct TouchingHandler : IXmlParserHandler {
    size_t sum = 0;
    void startElement(const char* name, const char** attributes) override {
        sum += std::strlen(name);
        // Names and values alternate up to a null name, so one attribute is read as a[0], a[1],
        // then the null at index 2.
        for (const char** a = attributes; *a; a += 2) {
            sum += std::strlen(a[0]) + std::strlen(a[1]);
        }
    }
    void endElement(const char* name) override { sum += std::strlen(name); }
    void characters(const char* text, int start, int length) override {
        // Bounded by length, not by a NUL: start 3 and length 2 read text[3] and text[4].
        for (int i = start; i < start + length; ++i) sum += static_cast<unsigned char>(text[i]);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TouchingHandler handler;
    // The input has no terminating NUL, so its size goes along; malformed text is no failure here.
    XmlParser::Parse(reinterpret_cast<const char*>(data), static_cast<int>(size), &handler);
    return 0;
}
