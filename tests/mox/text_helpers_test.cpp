#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "MoxTestSupport.h"
#include "protocol/mox/Base64.h"
#include "protocol/mox/BizUtils.h"
#include "protocol/mox/MessageTableTextFieldDecoder.h"
#include "protocol/mox/TimeUtils.h"
#include "tables/PermissionSet.h"
#include "tables/TablesManager.h"

// The MOX text helpers: time stamps, market status, the offer id of a symbol, base64, and the
// envelopes of message texts.

namespace {

using mox_test::serial;

TEST(MoxTimeStamp, DigitsMonthFirstWithOptionalMilliseconds) {
    struct Case {
        const char* text;
        double expected;
    };
    const double march12 = serial(2012, 3, 12, 15, 30, 45);
    const Case cases[] = {
        {"03122012153045", march12},
        {"031220121530451", march12},  // 15 digits: no milliseconds
        {"03122012153045123", serial(2012, 3, 12, 15, 30, 45, 123)},
        {"01022012101500250", serial(2012, 1, 2, 10, 15, 0, 250)},
        {"12312099235959", serial(2099, 12, 31, 23, 59, 59)},
        {"0102201210150025", serial(2012, 1, 2, 10, 15, 0)},    // 16 digits
        {"010220121015002500", serial(2012, 1, 2, 10, 15, 0)},  // 18 digits
        {"02292012000000", serial(2012, 2, 29, 0, 0, 0)},       // a leap day
        // Not a time stamp: the empty date.
        {"0312201215304", 0.0},  // 13 digits
        {"", 0.0},
        {nullptr, 0.0},
        {"03122012 53045", 0.0},  // a blank
        {"0312-012153045", 0.0},  // a minus sign
        {"-3122012153045", 0.0},
        {"+3122012153045", 0.0},
        {"0312201215304x", 0.0},
        {"0312/012153045", 0.0},    // the characters just below '0' and above '9', in either half
        {"03122012:53045", 0.0},
        {"031220121530/5", 0.0},
        {":3122012153045", 0.0},
        {"03122012153045-5", 0.0},  // a non-digit after the 14th
        {"0312201215304５", 0.0},   // a non-ASCII digit
        {"13122012153045", 0.0},    // month 13
        {"00122012153045", 0.0},    // month 0
        {"03002012153045", 0.0},    // day 0
        {"03322012153045", 0.0},    // day 32
        {"02302012153045", 0.0},    // 30 February
        {"02292013000000", 0.0},    // 29 February of a common year
        {"03122012243045", 0.0},    // hour 24
        {"03122012156045", 0.0},    // minute 60
        {"03122012153060", 0.0},    // second 60
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(TimeUtils::parseVRAXMoxMessageTimeStamp(c.text).getSerial(), c.expected)
            << (c.text ? c.text : "(null)");
    }
}

TEST(MarketStatus, ClosedForNothingOrACapitalC) {
    struct Case {
        const char* text;
        ZelMarketStatus expected;
    };
    const Case cases[] = {
        {nullptr, MarketClosed}, {"", MarketClosed}, {"C", MarketClosed}, {"Closed", MarketClosed},
        {"c", MarketOpen},       {"O", MarketOpen},  {"T", MarketOpen},   {" C", MarketOpen},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BizUtils::getMarketStatus(c.text), c.expected) << (c.text ? c.text : "(null)");
        EXPECT_EQ(PermissionSet::marketStatusOf(c.text), c.expected);
    }
}

TEST(OfferIdOfSymbol, FromTheManagersInstruments) {
    RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(new TablesManager());
    {
        RefPtr<InstrumentsTable> instruments =
            RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        instruments->add(mox_test::instrument("1", "EUR/USD"));
    }
    std::string offerID = "kept";
    EXPECT_FALSE(BizUtils::getOfferID(manager.get(), "USD/JPY", offerID, nullptr));
    EXPECT_EQ(offerID, "kept");
    EXPECT_FALSE(BizUtils::getOfferID(manager.get(), nullptr, offerID, nullptr));
    EXPECT_FALSE(BizUtils::getOfferID(nullptr, "EUR/USD", offerID, nullptr));
    EXPECT_EQ(offerID, "kept");
    EXPECT_TRUE(BizUtils::getOfferID(manager.get(), "EUR/USD", offerID, nullptr));
    EXPECT_EQ(offerID, "1");
}

// --- Base64.

struct Freed {
    void operator()(unsigned char* bytes) const { std::free(bytes); }
};
using Bytes = std::unique_ptr<unsigned char, Freed>;

// The decoded bytes of text as a string; "(null)" when decoding fails.
std::string decode64(const std::string& text) {
    unsigned long length = 12345;
    Bytes bytes(
        base64_decode(reinterpret_cast<const unsigned char*>(text.data()), text.size(), &length));
    return bytes ? std::string(reinterpret_cast<char*>(bytes.get()), length) : "(null)";
}

std::string encode64(const std::string& bytes) {
    unsigned long length = 0;
    Bytes text(
        base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &length));
    EXPECT_EQ(text.get()[length], '\0');
    return std::string(reinterpret_cast<char*>(text.get()), length);
}

TEST(Base64, DecodesByTheRules) {
    struct Case {
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"aGVsbG8=", "hello"},
        {"aGVsbA==", "hell"},
        {"aGVs", "hel"},
        {"aG\r\nV s\tbG8=", "hello"},  // bytes outside the alphabet are skipped
        {"a*G#V%s", "hel"},
        {"aGVsbG8", "(null)"},  // seven counted characters
        {"abcde", "(null)"},    // five
        {"", ""},               // nothing counted: empty, not null
        {"\n\n**", ""},
        {"====", std::string(1, '\0')},           // '=' counts as 0; two bytes dropped
        {"aG==aGVs", std::string("h`\0hel", 6)},  // padding inside is not special
        {"+/+/", "\xfb\xff\xbf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode64(c.text), c.expected) << c.text;
    }
    // No length wanted; a null input of length 0 is the empty input.
    Bytes bytes(base64_decode(reinterpret_cast<const unsigned char*>("aGk="), 4, nullptr));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::memcmp(bytes.get(), "hi", 2), 0);
    unsigned long length = 9;
    Bytes empty(base64_decode(nullptr, 0, &length));
    EXPECT_TRUE(empty);
    EXPECT_EQ(length, 0u);
}

TEST(Base64, LineBreaksEvery76CharactersChangeNothing) {
    std::string bytes;
    std::mt19937 random(7);
    for (int i = 0; i < 1000; ++i) {
        bytes += static_cast<char>(random() & 0xff);
    }
    std::string text = encode64(bytes);
    std::string broken;
    for (size_t i = 0; i < text.size(); i += 76) {
        broken += text.substr(i, 76) + "\n";
    }
    EXPECT_EQ(decode64(text), bytes);
    EXPECT_EQ(decode64(broken), bytes);
}

TEST(Base64, EncodesInGroupsWithAPaddedLastGroup) {
    EXPECT_EQ(encode64(""), "");
    EXPECT_EQ(encode64("hel"), "aGVs");
    EXPECT_EQ(encode64("hell"), "aGVsbA==\n");
    EXPECT_EQ(encode64("hello"), "aGVsbG8=\n");
    EXPECT_EQ(encode64(std::string("\xfb\xff\xbf", 3)), "+/+/");
}

// --- Message texts.

// The decoded text and whether it was HTML; "(null)" when decoding fails.
std::string decodeText(const std::string& text, bool& html) {
    html = true;
    std::unique_ptr<char[]> decoded(BizUtils::decodeMessageText(text.c_str(), html));
    return decoded ? std::string(decoded.get()) : "(null)";
}

std::string envelope(const char* name, const std::string& content) {
    return std::string("<") + name + ">" + content + "</" + name + ">";
}

// A zlib stream of bytes.
std::string deflated(const std::string& bytes) {
    uLongf length = compressBound(bytes.size());
    std::string packed(length, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(packed.data()), &length,
                       reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()),
              Z_OK);
    packed.resize(length);
    return packed;
}

// As the server sends deflated text: base64 around the deflate envelope.
std::string wrapped(const std::string& inner) {
    std::string text = encode64(envelope("DEFLATE-DATA", deflated(inner)));
    return envelope("BASE64-DATA", text);
}

TEST(MessageText, EnvelopesNestBase64DeflateHtml) {
    bool html = false;
    struct Case {
        std::string text;
        std::string expected;
        bool html;
    };
    const Case cases[] = {
        {"plain text", "plain text", false},
        {"", "", false},
        {"before" + envelope("HTML-DATA", "<p>x</p>") + "after", "<p>x</p>", true},
        {envelope("HTML-DATA", ""), "", true},
        {envelope("BASE64-DATA", encode64("hi there")), "hi there", false},
        {envelope("BASE64-DATA", ""), "", false},  // empty base64: the empty text, not a failure
        {envelope("BASE64-DATA", encode64(envelope("HTML-DATA", "<i>b</i>"))), "<i>b</i>", true},
        {wrapped("inflated"), "inflated", false},
        {wrapped("x" + envelope("HTML-DATA", "<b>deep</b>")), "<b>deep</b>", true},
        // A missing closing marker: the envelope is absent, the text passes on.
        {"<HTML-DATA>open", "<HTML-DATA>open", false},
        {envelope("BASE64-DATA", encode64("<HTML-DATA>x")), "<HTML-DATA>x", false},
        // A closing marker before the opening one hides the envelope.
        {"</HTML-DATA>" + envelope("HTML-DATA", "x"), "</HTML-DATA><HTML-DATA>x</HTML-DATA>",
         false},
        // Undecodable base64, and a deflate envelope that is no zlib stream.
        {envelope("BASE64-DATA", "abcde"), "(null)", false},
        {envelope("BASE64-DATA", encode64(envelope("DEFLATE-DATA", "not zlib"))), "(null)", false},
        {envelope("BASE64-DATA", encode64(envelope("DEFLATE-DATA", ""))), "(null)", false},
        // A NUL in the inflated text ends it.
        {wrapped(std::string("cut\0here", 8)), "cut", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeText(c.text, html), c.expected) << c.text;
        EXPECT_EQ(html, c.html) << c.text;
    }
    EXPECT_EQ(BizUtils::decodeMessageText(nullptr, html), nullptr);
    EXPECT_FALSE(html);
}

TEST(MessageText, InflationIsBoundedByFortyTimesTheStream) {
    // Streams of a chosen ratio: random bytes (which do not compress; none of them NUL)
    // followed by blanks.
    std::mt19937 random(11);
    auto stream = [&](size_t randomBytes, size_t total) {
        std::string bytes;
        for (size_t i = 0; i < randomBytes; ++i) {
            bytes += static_cast<char>(1 + random() % 255);
        }
        bytes.resize(total, ' ');
        return bytes;
    };
    auto ratio = [](const std::string& bytes) {
        return static_cast<double>(bytes.size()) / static_cast<double>(deflated(bytes).size());
    };
    bool html = false;
    const std::string second = stream(2000, 30000);  // about 15 times: fits on the second try
    ASSERT_GT(ratio(second), 10.0);
    ASSERT_LT(ratio(second), 20.0);
    EXPECT_EQ(decodeText(wrapped(second), html), second);
    const std::string third = stream(1000, 30000);  // about 30 times: the third try
    ASSERT_GT(ratio(third), 20.0);
    ASSERT_LT(ratio(third), 40.0);
    EXPECT_EQ(decodeText(wrapped(third), html), third);
    const std::string beyond = stream(500, 30000);  // about 60 times: fails
    ASSERT_GT(ratio(beyond), 40.0);
    EXPECT_EQ(decodeText(wrapped(beyond), html), "(null)");
    // A bomb: 16 MiB of zeros in a few kilobytes fails without inflating it.
    const std::string bomb(16u << 20, '\0');
    EXPECT_EQ(decodeText(wrapped(bomb), html), "(null)");
    EXPECT_FALSE(html);
}

TEST(MessageText, EnvelopeContentAndMarkerScan) {
    using D = MessageTableTextFieldDecoder;
    unsigned long length = 0;
    const char* text = "ab<X>content</X>cd";
    const char* content = D::getTagContent(text, std::strlen(text), "X", length);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(std::string(content, length), "content");
    // Only the given length is looked at, and it needs room for an empty envelope.
    EXPECT_EQ(D::getTagContent(text, 10, "X", length), nullptr);
    EXPECT_NE(D::getTagContent("<X></X>", 7, "X", length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(D::getTagContent("<X></X>", 6, "X", length), nullptr);
    // Bytes after a NUL are looked at too (decoded bytes may hold NULs).
    const std::string withNul("\0<X>y</X>", 9);
    content = D::getTagContent(withNul.data(), withNul.size(), "X", length);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(std::string(content, length), "y");

    EXPECT_STREQ(D::findSubstring("abcabd", 6, "abd"), "abd");
    EXPECT_STREQ(D::findSubstring("aabd", 4, "abd"), "abd");
    EXPECT_STREQ(D::findSubstring("ababd", 5, "abd"), "abd");
    EXPECT_STREQ(D::findSubstring("xabd", 4, "abd"), "abd");
    EXPECT_EQ(D::findSubstring("abc", 3, ""), nullptr);
    EXPECT_EQ(D::findSubstring("abc", 2, "bc"), nullptr);
    EXPECT_EQ(D::findSubstring("abab", 4, "abd"), nullptr);
}

// A marker right after a fragment of a marker ("<", "<<", "</", a closing marker without its
// '>') is found where it stands, in every stage of the decoding.
TEST(MessageText, MarkersAfterPartialMarkersAreFound) {
    const std::string fragments[] = {"<", "<<", "</", "</HTML-DATA", "</DEFLATE-DATA",
                                     "<HTML-DATA", "</BASE64-DATA"};
    bool html = false;
    for (const std::string& f : fragments) {
        // Plain: before the opening marker and at the end of the content.
        EXPECT_EQ(decodeText(f + envelope("HTML-DATA", "x" + f), html), "x" + f) << f;
        EXPECT_TRUE(html) << f;
        // Inside base64, before the HTML envelope and in its content.
        const std::string inner = f + envelope("HTML-DATA", "y" + f);
        EXPECT_EQ(decodeText(f + envelope("BASE64-DATA", encode64(inner)), html), "y" + f) << f;
        EXPECT_TRUE(html) << f;
        // Base64, then deflate, then HTML, with the fragment before each inner marker.
        const std::string deflate = f + envelope("DEFLATE-DATA", deflated(inner));
        EXPECT_EQ(decodeText(f + envelope("BASE64-DATA", encode64(deflate)), html), "y" + f) << f;
        EXPECT_TRUE(html) << f;
    }

    // A zlib stream whose last byte is '<' stands right before its closing marker. The stream
    // ends with the checksum of the text, whose last byte is 1 plus the sum of the text's bytes
    // (modulo 256 for a short text): one printable byte more makes it '<'.
    std::string text = "a deflated text";
    for (;;) {
        unsigned sum = 1;
        for (const char c : text) {
            sum += static_cast<unsigned char>(c);
        }
        const unsigned last = ('<' - sum) & 0xFFu;
        if (last >= ' ' && last <= '~') {
            text += static_cast<char>(last);
            break;
        }
        text += ' ';
    }
    ASSERT_EQ(deflated(text).back(), '<');
    EXPECT_EQ(decodeText(wrapped(text), html), text);
    EXPECT_FALSE(html);
}

}  // namespace
