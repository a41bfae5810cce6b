/*
 * Feeds small in-memory documents to XmlParser::Parse and checks which callbacks reach the
 * handler, in which order and with which text. Recorder flattens the callbacks into a list of
 * strings that a test compares whole, while PropCollector keeps only the name and value pairs a
 * protocol handler would want. Most tests go through parse(), which hands over the string's full
 * length. For failing documents the return value, the callbacks made before the fault and the
 * XmlParseError are checked together.
 */
#include <gtest/gtest.h>

#include <strings.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "vexoxml/XmlParser.h"

namespace {

// Writes every callback as one line, so a test compares the whole sequence at once.
// Adjacent character data is joined into one line ("text:...").
class Recorder : public IXmlParserHandler {
public:
    // Grows for the life of the object and is not cleared by a new parse, so each document needs
    // its own Recorder.
    std::vector<std::string> events;

    void characters(const char* text, int start, int length) override {
        // The text is an offset and a byte count, so it is copied by length without looking for a
        // terminator.
        std::string piece(text + start, static_cast<size_t>(length));
        // rfind with position 0 can match only at the front, so this is a prefix test. Joining
        // keeps the expected lists independent of how the parser splits a run of text. Any other
        // event in between starts a new line, as "hi<x/>there" shows.
        if (!events.empty() && events.back().rfind("text:", 0) == 0) {
            events.back() += piece;
        } else {
            events.push_back("text:" + piece);
        }
    }
    void startElement(const char* name, const char** attributes) override {
        std::string line = std::string("start:") + name;
        // Names and values alternate and the null stands where the next name would be, so stepping
        // by two lands on it. The array itself must not be null, even for an element without
        // attributes.
        for (const char** a = attributes; *a != nullptr; a += 2) {
            line += std::string(" ") + a[0] + "=" + a[1];
        }
        events.push_back(line);
    }
    void endElement(const char* name) override { events.push_back(std::string("end:") + name); }
    void comment(const char* text, int start, int length) override {
        events.push_back("comment:" + std::string(text + start, static_cast<size_t>(length)));
    }
    void startCDATA() override { events.push_back("cdata{"); }
    void endCDATA() override { events.push_back("}cdata"); }
    void processingInstruction(const char* target, const char* data) override {
        events.push_back(std::string("pi:") + target + "|" + data);
    }
    void startNamespace(const char* prefix, const char* uri) override {
        // A default namespace has an empty prefix, so xmlns="urn:d" is written as "ns{=urn:d" and
        // its end as a bare "}ns".
        events.push_back(std::string("ns{") + prefix + "=" + uri);
    }
    void endNamespace(const char* prefix) override { events.push_back(std::string("}ns") + prefix); }
};

// The shape the protocol handlers have: only startElement is overridden.
class PropCollector : public IXmlParserHandler {
public:
    std::vector<std::pair<std::string, std::string>> props;
    void startElement(const char* name, const char** attributes) override {
        // The element name must match exactly, while the attribute names below match in any case.
        if (std::strcmp(name, "Prop") != 0) {
            return;
        }
        const char* n = nullptr;
        const char* v = nullptr;
        for (const char** a = attributes; *a != nullptr; a += 2) {
            if (strcasecmp(a[0], "name") == 0) n = a[1];
            if (strcasecmp(a[0], "value") == 0) v = a[1];
        }
        // Both attributes must be present; the pointers are tested, not the text, so an empty
        // value still counts. The strings are copied here, so props does not depend on the
        // parser's array after the callback.
        if (n && v) props.emplace_back(n, v);
    }
};

bool parse(const std::string& text, IXmlParserHandler& handler, XmlParseError* error = nullptr) {
    // The size is passed explicitly, so a NUL byte inside the text is part of the document instead
    // of ending it.
    return XmlParser::Parse(text.data(), static_cast<int>(text.size()), &handler, error);
}

using Events = std::vector<std::string>;

}  // namespace

TEST(XmlParser, CallbacksInDocumentOrder) {
    Recorder r;
    const std::string doc =
        "<?xml version=\"1.0\"?>\n"
        "<?app go now?>"
        "<root a=\"1\" b='two'>"
        "<!--note-->"
        "hi<x/>there"
        "<![CDATA[<raw>&amp;]]>"
        "<n:e xmlns:n=\"urn:n\" xmlns=\"urn:d\" n:k=\"v\"><in/></n:e>"
        "</root>";
    ASSERT_TRUE(parse(doc, r));
    // The XML declaration and the line break after it leave no event. Namespaces open before their
    // element starts and close after it ends, in reverse order, and the xmlns attributes still
    // appear in the attribute list. Inside CDATA, "&amp;" stays undecoded.
    EXPECT_EQ(r.events, (Events{
                            "pi:app|go now",
                            "start:root a=1 b=two",
                            "comment:note",
                            "text:hi",
                            "start:x",
                            "end:x",
                            "text:there",
                            "cdata{",
                            "text:<raw>&amp;",
                            "}cdata",
                            "ns{n=urn:n",
                            "ns{=urn:d",
                            "start:n:e xmlns:n=urn:n xmlns=urn:d n:k=v",
                            "start:in",
                            "end:in",
                            "end:n:e",
                            "}ns",
                            "}nsn",
                            "end:root",
                        }));
}

TEST(XmlParser, AttributesArePairsEndedByNullAndDecoded) {
    struct Capture : IXmlParserHandler {
        std::vector<std::string> flat;
        bool sawNullEnd = false;
        void startElement(const char*, const char** attributes) override {
            const char** a = attributes;
            for (; *a != nullptr; ++a) flat.emplace_back(*a);
            // Also proves the callback ran: for "<e/>" an empty flat alone would look the same if
            // startElement had not been called.
            sawNullEnd = (*a == nullptr);
        }
    } c;
    // Covers named, decimal and hexadecimal references: &#65; gives A and &#x42; gives B.
    ASSERT_TRUE(parse("<Pair VRAXSymId=\"1\" Symbol=\"EUR/USD\" t=\"a&amp;b &lt;&#65;&#x42;&quot;\"/>", c));
    EXPECT_TRUE(c.sawNullEnd);
    EXPECT_EQ(c.flat, (Events{"VRAXSymId", "1", "Symbol", "EUR/USD", "t", "a&b <AB\""}));

    Capture none;
    ASSERT_TRUE(parse("<e/>", none));
    EXPECT_TRUE(none.sawNullEnd);
    EXPECT_TRUE(none.flat.empty());
}

// A system configuration whose ampersands were all rewritten to "&amp;" before parsing: a bare
// ampersand arrives as itself, an escaped one as the five characters of its entity.
TEST(XmlParser, RewrittenAmpersandsDecodeOnce) {
    PropCollector c;
    ASSERT_TRUE(parse("<SysConfigMsg v=\"1\"><Prop Name=\"A\" VALUE=\"x&amp;y\"/><prop name=\"B\" value=\"1\"/>"
                      "<Prop name=\"C\" value=\"p&amp;amp;q\"/></SysConfigMsg>",
                      c));
    // The lowercase prop element is missing because of the collector's exact match, not because of
    // the parser.
    EXPECT_EQ(c.props, (std::vector<std::pair<std::string, std::string>>{{"A", "x&y"}, {"C", "p&amp;q"}}));
}

TEST(XmlParser, ReadsOnlyTheGivenLengthAndConvertsEncoding) {
    Recorder r;
    const std::string text = "<a/>this is not xml <<<";
    // Four bytes cover exactly "<a/>"; reading one byte further would meet text after the root and
    // fail.
    ASSERT_TRUE(XmlParser::Parse(text.data(), 4, &r));
    EXPECT_EQ(r.events, (Events{"start:a", "end:a"}));

    Recorder latin;
    ASSERT_TRUE(parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><e v=\"caf\xe9\"/>", latin));
    // The single byte E9 arrives as the UTF-8 pair C3 A9, so handlers get UTF-8 whatever encoding
    // the document declares.
    EXPECT_EQ(latin.events, (Events{"start:e v=caf\xc3\xa9", "end:e"}));
}

TEST(XmlParser, BaseHandlerIgnoresEverything) {
    // Creating the base class directly also requires that none of its callbacks is pure virtual.
    IXmlParserHandler base;
    EXPECT_TRUE(parse("<?p d?><r a='1'><!--c-->t<![CDATA[x]]><q xmlns:z='u'/></r>", base));
}

TEST(XmlParser, BadArgumentsMakeNoCallback) {
    Recorder r;
    XmlParseError e;
    EXPECT_FALSE(XmlParser::Parse(nullptr, 3, &r, &e));
    EXPECT_FALSE(e.message.empty());
    // The error argument is left out here, so a failure must also be reported without one.
    EXPECT_FALSE(XmlParser::Parse("<a/>", -1, &r));
    EXPECT_FALSE(XmlParser::Parse("<a/>", 4, nullptr));
    EXPECT_TRUE(r.events.empty());
}

// Malformed documents fail, after exactly the callbacks for what came before the fault.
TEST(XmlParser, MalformedDocumentsKeepCallbacksBeforeTheFault) {
    struct Case {
        const char* name;
        std::string text;
        Events before;
        int line;
    };
    // A start tag is reported only once it is whole, so a bad attribute leaves just "start:r". The
    // NUL case gives its length, 3+1+1+1+4 = 10, because the string constructor would otherwise
    // stop at the NUL.
    const std::vector<Case> cases = {
        {"empty", "", {}, 1},
        {"unclosed", "<r><Pair a='1'/><Pair b='2'>", {"start:r", "start:Pair a=1", "end:Pair", "start:Pair b=2"}, 1},
        {"mismatched", "<r>\n<a></b></r>", {"start:r", "text:\n", "start:a"}, 2},
        {"bare ampersand", "<r><Prop name='a' value='x&y'/></r>", {"start:r"}, 1},
        {"lt in attribute", "<r><e v='<'/></r>", {"start:r"}, 1},
        {"undeclared entity", "<r>ok&foo;</r>", {"start:r", "text:ok"}, 1},
        {"two roots", "<a/><b/>", {"start:a", "end:a"}, 1},
        {"text after root", "<a/>junk", {"start:a", "end:a"}, 1},
        {"nul byte", std::string("<r>a\0b</r>", 10), {"start:r", "text:a"}, 1},
        {"duplicate attribute", "<r><e x='1' x='2'/></r>", {"start:r"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        XmlParseError e;
        EXPECT_FALSE(parse(c.text, r, &e));
        EXPECT_EQ(r.events, c.before);
        // Lines count from 1, even for the empty document; the mismatched tag follows one line
        // break, hence 2.
        EXPECT_EQ(e.line, c.line);
        EXPECT_GT(e.column, 0);
        EXPECT_FALSE(e.message.empty());
    }
}

// A document type declaration is refused outright: entities are never declared, expanded or
// fetched, and nothing of the document after the declaration reaches the handler.
TEST(XmlParser, DocumentsWithADoctypeAreRefused) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"entity expansion",
         "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
         "<r>&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;</r>"},
        {"external entity", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>"},
        {"external dtd", "<!DOCTYPE r SYSTEM \"http://example.invalid/r.dtd\"><r/>"},
        {"parameter entity", "<!DOCTYPE r [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]><r/>"},
        {"default attribute", "<!DOCTYPE r [<!ATTLIST r a CDATA \"injected\">]><r/>"},
        {"plain doctype", "<!DOCTYPE r><r/>"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        Recorder r;
        XmlParseError e;
        EXPECT_FALSE(parse("<?xml version=\"1.0\"?><!--first-->" + text, r, &e));
        // The leading comment shows that parsing had begun and that earlier callbacks are kept.
        EXPECT_EQ(r.events, (Events{"comment:first"}));
        // Some of these documents could fail for another reason, such as an unknown entity, so the
        // message must name the document type.
        EXPECT_NE(e.message.find("document type"), std::string::npos) << e.message;
    }
}

TEST(XmlParser, HandlerExceptionStopsTheParseAndPropagates) {
    struct Thrower : Recorder {
        void startElement(const char* name, const char** attributes) override {
            // Records before throwing, so the log shows "start:boom" as its last entry; an
            // "end:boom" or "start:after" would mean parsing went on.
            Recorder::startElement(name, attributes);
            if (std::strcmp(name, "boom") == 0) throw std::runtime_error("handler failed");
        }
    } t;
    EXPECT_THROW(parse("<r><a/><boom/><after/></r>", t), std::runtime_error);
    EXPECT_EQ(t.events, (Events{"start:r", "start:a", "end:a", "start:boom"}));
}
