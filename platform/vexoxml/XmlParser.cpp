/*
 * Parses one in-memory XML document with expat and turns expat's C callbacks into calls on an
 * IXmlParserHandler. Parse keeps a ParseRun on its stack and passes it to expat as user data; the
 * callbacks get it back and reach the handler through deliver. A handler exception or a refused
 * declaration marks the run stopped and aborts expat. Parse then looks at the run to choose
 * between rethrowing, success and a filled XmlParseError.
 */
#include "vexoxml/XmlParser.h"

#include <expat.h>

#include <climits>
#include <cstring>
#include <exception>
#include <string>
#include <type_traits>
#include <vector>

static_assert(std::is_same_v<XML_Char, char>, "expat must deliver UTF-8 char text");

namespace {

constexpr const char* kDoctypeRefused = "document type declarations are not accepted";
constexpr const char* kEntityRefused = "entity declarations are not accepted";

// State of one Parse call, handed to expat as its user data.
struct ParseRun {
    XML_Parser parser = nullptr;
    IXmlParserHandler* handler = nullptr;
    bool stopped = false;                // no callback reaches the handler once set
    const char* refusal = nullptr;       // why the wrapper stopped a document it refuses
    std::exception_ptr thrown;           // what a callback threw
    // Namespace prefixes declared by the open elements: all of them in declaration order, and
    // how many each open element declared.
    std::vector<std::string> prefixes;
    // While b is open in <a xmlns="u" xmlns:p="v"><b/></a>, prefixes holds "" and "p" and this
    // holds 2 and 0.
    std::vector<unsigned> declaredCounts;

    // XML_FALSE makes the stop final, not a pause. Expat may still make a few callbacks after it,
    // which is why the flag is needed as well.
    void stop() {
        stopped = true;
        XML_StopParser(parser, XML_FALSE);
    }
    // The first cause wins: an entity declaration met after its doctype was refused leaves the
    // doctype's reason in place.
    void refuse(const char* reason) {
        if (!stopped) {
            refusal = reason;
            stop();
        }
    }
};

// Runs one handler call unless the parse has stopped. Exceptions must not unwind through
// expat's C frames: the first one is kept, the parse stopped, and Parse rethrows it.
template <class Call>
void deliver(void* userData, Call&& call) {
    auto* run = static_cast<ParseRun*>(userData);
    if (run->stopped) {
        return;
    }
    try {
        call(*run);
    } catch (...) {
        run->thrown = std::current_exception();
        run->stop();
    }
}

// Gives "p" for "xmlns:p", "" for "xmlns" and null for an ordinary attribute, so callers must test
// for null and not for an empty text. The result points into attributeName.
const char* namespacePrefix(const char* attributeName) {
    if (std::strcmp(attributeName, "xmlns") == 0) {
        return "";
    }
    if (std::strncmp(attributeName, "xmlns:", 6) == 0) {
        return attributeName + 6;
    }
    return nullptr;
}

void onStartElement(void* userData, const XML_Char* name, const XML_Char** attributes) {
    deliver(userData, [&](ParseRun& run) {
        unsigned declared = 0;
        for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
            if (const char* prefix = namespacePrefix(a[0])) {
                run.prefixes.emplace_back(prefix);
                ++declared;
                run.handler->startNamespace(prefix, a[1]);
            }
        }
        // Pushed even when 0, to keep one count per open element for onEndElement. If
        // startNamespace throws, this push is skipped, but the stopped run then keeps onEndElement
        // from popping.
        run.declaredCounts.push_back(declared);
        run.handler->startElement(name, attributes);
    });
}

void onEndElement(void* userData, const XML_Char* name) {
    deliver(userData, [&](ParseRun& run) {
        run.handler->endElement(name);
        // Every element that reaches here was started through onStartElement, which pushed.
        unsigned declared = run.declaredCounts.back();
        run.declaredCounts.pop_back();
        for (; declared > 0; --declared) {
            // Taken off the stack before the call, with the local string keeping the text alive
            // while the handler uses it.
            std::string prefix = std::move(run.prefixes.back());
            run.prefixes.pop_back();
            run.handler->endNamespace(prefix.c_str());
        }
    });
}

void onCharacters(void* userData, const XML_Char* text, int length) {
    deliver(userData, [&](ParseRun& run) { run.handler->characters(text, 0, length); });
}

void onComment(void* userData, const XML_Char* text) {
    deliver(userData, [&](ParseRun& run) {
        const std::size_t length = std::strlen(text);
        run.handler->comment(text, 0, length > INT_MAX ? INT_MAX : static_cast<int>(length));
    });
}

void onStartCdata(void* userData) {
    deliver(userData, [](ParseRun& run) { run.handler->startCDATA(); });
}

void onEndCdata(void* userData) {
    deliver(userData, [](ParseRun& run) { run.handler->endCDATA(); });
}

void onProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data) {
    deliver(userData, [&](ParseRun& run) { run.handler->processingInstruction(target, data ? data : ""); });
}

void onStartDoctype(void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<ParseRun*>(userData)->refuse(kDoctypeRefused);
}

void onEntityDeclaration(void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                         const XML_Char*, const XML_Char*, const XML_Char*) {
    static_cast<ParseRun*>(userData)->refuse(kEntityRefused);
}

// Never fetch anything: an external entity reference fails the parse.
int onExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*) {
    // XML_STATUS_ERROR is 0, which expat takes as failure of this handler.
    return XML_STATUS_ERROR;
}

int clampToInt(XML_Size value) {
    return value > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(value);
}

// Accepts a null error, which the three-argument Parse passes. A successful parse never gets here,
// so the caller's error object then stays untouched.
void fail(XmlParseError* error, int line, int column, std::string message) {
    if (error != nullptr) {
        error->line = line;
        error->column = column;
        error->message = std::move(message);
    }
}

// Frees the expat parser on every path out of Parse, exceptions included.
struct ParserHolder {
    XML_Parser parser;
    ~ParserHolder() {
        if (parser != nullptr) {
            XML_ParserFree(parser);
        }
    }
};

}  // namespace

bool XmlParser::Parse(const char* text, int length, IXmlParserHandler* handler) {
    return Parse(text, length, handler, nullptr);
}

bool XmlParser::Parse(const char* text, int length, IXmlParserHandler* handler, XmlParseError* error) {
    if (text == nullptr || length < 0 || handler == nullptr) {
        fail(error, 0, 0, "no text or no handler");
        return false;
    }
    // A null encoding leaves detection to expat and the document's own declaration. This is the
    // parser without namespace processing, so xmlns attributes stay in the attribute array, where
    // onStartElement looks for them.
    ParserHolder holder{XML_ParserCreate(nullptr)};
    if (holder.parser == nullptr) {
        fail(error, 0, 0, "out of memory");
        return false;
    }
    ParseRun run;
    run.parser = holder.parser;
    run.handler = handler;

    XML_Parser p = holder.parser;
    XML_SetUserData(p, &run);
    XML_SetParamEntityParsing(p, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetStartDoctypeDeclHandler(p, onStartDoctype);
    XML_SetEntityDeclHandler(p, onEntityDeclaration);
    XML_SetExternalEntityRefHandler(p, onExternalEntity);
    XML_SetElementHandler(p, onStartElement, onEndElement);
    XML_SetCharacterDataHandler(p, onCharacters);
    XML_SetCommentHandler(p, onComment);
    XML_SetCdataSectionHandler(p, onStartCdata, onEndCdata);
    XML_SetProcessingInstructionHandler(p, onProcessingInstruction);

    // XML_TRUE marks this as the whole document, so truncated text is an error and not a wait for
    // more. A length of 0 passes the check above and fails here, as there is no root element.
    const XML_Status status = XML_Parse(p, text, length, XML_TRUE);
    // Must come before the status check: the stop made expat report an error, which would
    // otherwise hide the handler's exception. The holder frees the parser during unwinding.
    if (run.thrown) {
        std::rethrow_exception(run.thrown);
    }
    if (status == XML_STATUS_OK && !run.stopped) {
        return true;
    }
    const int line = clampToInt(XML_GetCurrentLineNumber(p));
    // Expat counts lines from 1 but columns from 0; the added 1 reports the first column as 1.
    const int column = clampToInt(XML_GetCurrentColumnNumber(p) + 1);
    // After a refusal expat's own code says just that parsing was aborted, so the stored reason is
    // reported in its place.
    if (run.refusal != nullptr) {
        fail(error, line, column, run.refusal);
    } else {
        const XML_LChar* reason = XML_ErrorString(XML_GetErrorCode(p));
        fail(error, line, column, reason ? reason : "malformed document");
    }
    return false;
}
