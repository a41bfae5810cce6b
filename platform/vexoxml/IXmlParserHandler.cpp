/*
 * Gives each handler event an empty body, so a derived handler overrides just the events it needs
 * and XmlParser::Parse can report the rest to it without effect.
 */
#include "vexoxml/IXmlParserHandler.h"

IXmlParserHandler::IXmlParserHandler() = default;
IXmlParserHandler::~IXmlParserHandler() = default;

void IXmlParserHandler::characters(const char*, int, int) {}
void IXmlParserHandler::startElement(const char*, const char**) {}
void IXmlParserHandler::endElement(const char*) {}
void IXmlParserHandler::comment(const char*, int, int) {}
void IXmlParserHandler::startCDATA() {}
void IXmlParserHandler::endCDATA() {}
void IXmlParserHandler::processingInstruction(const char*, const char*) {}
void IXmlParserHandler::startNamespace(const char*, const char*) {}
void IXmlParserHandler::endNamespace(const char*) {}
