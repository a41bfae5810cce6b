#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "protocol/mox/PropertiesResponseProcessor.h"
#include "session/base/RefPtr.h"
#include "session/rules/SystemProperties.h"

namespace {

using PairList = std::vector<std::pair<std::string, std::string>>;

PairList pairsOf(const PropertiesResponseReader& reader) {
    PairList pairs;
    for (int i = 0; i < reader.size(); ++i) {
        const char* value = nullptr;
        const char* name = reader.getProperty(i, value);
        pairs.emplace_back(name, value);
    }
    return pairs;
}

PairList parse(const char* text) {
    std::unique_ptr<PropertiesResponseReader> reader(
        PropertiesResponseProcessor(';', '\n').parse(text));
    return pairsOf(*reader);
}

// A properties reply as the server sends it, with the malformed entries the parser must survive.
TEST(PropertiesResponseProcessor, ParsesReplyLines) {
    struct Case {
        const char* text;
        PairList expected;
    };
    const Case cases[] = {
        {"0;OK\nBASE_CRNCY;USD;\nBASE_UNIT_SIZE;1000;\nNON_CHANGED_VALUE;!=;\n",
         {{"BASE_CRNCY", "USD"}, {"BASE_UNIT_SIZE", "1000"}, {"NON_CHANGED_VALUE", "!="}}},
        // Several items on one line.
        {"0\nA;1;B;2;\n", {{"A", "1"}, {"B", "2"}}},
        // Only the status line; no line separator at all.
        {"0;OK\n", {}},
        {"A;1;B;2;", {}},
        {"", {}},
        // The last item without its closing separator still counts; a name without a value
        // is dropped.
        {"0\nA;1;\nB;2", {{"A", "1"}, {"B", "2"}}},
        {"0\nA;1;\nB", {{"A", "1"}}},
        {"0\nA;1;B;\nC;3;\n", {{"A", "1"}, {"C", "3"}}},
        // Empty value and empty name; duplicates are kept in order.
        {"0\nEMPTY;;\n;nameless;\nD;1;\nD;2;\n",
         {{"EMPTY", ""}, {"", "nameless"}, {"D", "1"}, {"D", "2"}}},
        // Blank lines carry nothing; the values keep every other byte.
        {"0\n\nA;x=y&z;\n\n", {{"A", "x=y&z"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse(c.text), c.expected) << c.text;
    }
    std::unique_ptr<PropertiesResponseReader> none(PropertiesResponseProcessor(';', '\n').parse(nullptr));
    EXPECT_EQ(none->size(), 0);
}

TEST(PropertiesResponseProcessor, LeavesTheReplyTextUnchanged) {
    const std::string text = "0\nA;1;\nB;2;\n";
    std::string copy = text;
    std::unique_ptr<PropertiesResponseReader> reader(
        PropertiesResponseProcessor(';', '\n').parse(copy.c_str()));
    EXPECT_EQ(copy, text);
    EXPECT_STREQ(reader->findProperty("B"), "2");
}

TEST(SystemProperties, FindsFirstPairCaseSensitively) {
    RefPtr<SystemProperties> properties = RefPtr<SystemProperties>::adopt(new SystemProperties(
        PropertiesResponseProcessor(';', '\n').parse("0\nNAME;first;\nNAME;second;\nE;;\n")));
    EXPECT_STREQ(properties->findProperty("NAME"), "first");
    EXPECT_EQ(properties->findProperty("name"), nullptr);
    EXPECT_EQ(properties->findProperty(nullptr), nullptr);
    ASSERT_NE(properties->findProperty("E"), nullptr);
    EXPECT_STREQ(properties->findProperty("E"), "");
    ASSERT_EQ(properties->size(), 3);
    const char* value = nullptr;
    EXPECT_STREQ(properties->getProperty(1, value), "NAME");
    EXPECT_STREQ(value, "second");
    // Out of range: null name and value.
    value = "unchanged";
    EXPECT_EQ(properties->getProperty(3, value), nullptr);
    EXPECT_EQ(value, nullptr);
    value = "unchanged";
    EXPECT_EQ(properties->getProperty(-1, value), nullptr);
    EXPECT_EQ(value, nullptr);
}

TEST(SystemProperties, EmptyUntilInitAndReplacedByInit) {
    RefPtr<SystemProperties> properties = RefPtr<SystemProperties>::adopt(new SystemProperties());
    EXPECT_EQ(properties->size(), 0);
    EXPECT_EQ(properties->findProperty("A"), nullptr);
    const char* value = "unchanged";
    EXPECT_EQ(properties->getProperty(0, value), nullptr);
    EXPECT_EQ(value, nullptr);

    // add before init has a list to append to.
    properties->add("EARLY", "1");
    EXPECT_STREQ(properties->findProperty("EARLY"), "1");

    properties->init(PropertiesResponseProcessor(';', '\n').parse("0\nA;1;\n"));
    properties->add("TP_88", "Y");
    EXPECT_STREQ(properties->findProperty("TP_88"), "Y");
    EXPECT_EQ(properties->findProperty("EARLY"), nullptr);

    // A new list drops every pair of the old one, appended pairs included; texts handed out
    // from the old one stay readable while their reader's scope lasts.
    {
        const SystemProperties::ReadScope scope;
        const char* kept = properties->findProperty("A");
        properties->init(PropertiesResponseProcessor(';', '\n').parse("0\nB;2;\n"));
        EXPECT_STREQ(kept, "1");
    }
    EXPECT_EQ(properties->findProperty("A"), nullptr);
    EXPECT_EQ(properties->findProperty("TP_88"), nullptr);
    EXPECT_STREQ(properties->findProperty("B"), "2");
    EXPECT_EQ(properties->size(), 1);

    properties->init(nullptr);
    EXPECT_EQ(properties->size(), 0);
}

// Texts handed out stay put while many pairs are appended after them.
TEST(SystemProperties, TextsStayValidWhilePairsAreAppended) {
    RefPtr<SystemProperties> properties = RefPtr<SystemProperties>::adopt(new SystemProperties(
        PropertiesResponseProcessor(';', '\n').parse("0\nA;short;\n")));
    const char* value = properties->findProperty("A");
    for (int i = 0; i < 1000; ++i) {
        properties->add(("N" + std::to_string(i)).c_str(), "v");
    }
    EXPECT_EQ(value, properties->findProperty("A"));
    EXPECT_STREQ(value, "short");
    EXPECT_EQ(properties->size(), 1001);
}

}  // namespace
