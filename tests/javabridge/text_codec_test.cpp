// The bridge's text codec on the forms a server or a Java program can hand it: what goes to Java
// as it stands (modified UTF-8), what is decoded, and what is replaced.
#include <gtest/gtest.h>

#include <string>

#include "TextCodec.h"

namespace {

struct DecodeCase {
    const char* name;
    const char* text;
    bool modified;           // passed to the virtual machine as it stands
    std::u16string decoded;  // what decodeUtf8 gives
};

// Longer forms than a character's shortest one, and encoded surrogates, are no standard UTF-8:
// each of their bytes becomes U+FFFD, never the character they spell.
TEST(TextCodecTest, ServerTextReachesJavaAsTheCharactersItsBytesSpell) {
    const DecodeCase cases[] = {
        {"ascii", "EUR/USD", true, u"EUR/USD"},
        {"two and three bytes", "caf\xC3\xA9 \xE2\x82\xAC", true, u"caf\u00E9 \u20AC"},
        {"four bytes", "x\xF0\x9F\x98\x80y", false, u"x\U0001F600y"},
        {"largest character", "\xF4\x8F\xBF\xBF", false, u"\U0010FFFF"},
        {"modified NUL", "a\xC0\x80", true, u"a\uFFFD\uFFFD"},
        {"overlong slash", "\xC0\xAF", false, u"\uFFFD\uFFFD"},
        {"overlong two-byte", "\xC1\xBF", false, u"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", false, u"\uFFFD\uFFFD\uFFFD"},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", true, u"\uFFFD\uFFFD\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray bytes", "a\x80" "b\xFF", false, u"a\uFFFDb\uFFFD"},
        {"cut sequence", "a\xE2\x82", false, u"a\uFFFD\uFFFD"},
        {"shortest three-byte", "\xE0\xA0\x80", true, u"\u0800"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(ostrix2::isModifiedUtf8(c.text), c.modified) << c.name;
        EXPECT_EQ(ostrix2::decodeUtf8(c.text), c.decoded) << c.name;
    }
}

TEST(TextCodecTest, JavaTextReachesTheLibraryAsStandardUtf8) {
    const std::u16string pair = u"x\U0001F600y";
    EXPECT_EQ(ostrix2::encodeUtf8(pair.data(), pair.size()), "x\xF0\x9F\x98\x80y");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
    EXPECT_EQ(ostrix2::encodeUtf8(lone, 4), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(ostrix2::utf8Length(lone, 4), 8u);
    const char16_t withNul[] = {u'a', 0, u'b'};
    EXPECT_TRUE(ostrix2::containsNul(withNul, 3));
    EXPECT_FALSE(ostrix2::containsNul(withNul, 1));
}

}  // namespace
