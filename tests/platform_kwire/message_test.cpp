/*
 * Tests the message model: typed fields that convert on read, messages, groups nested in lists,
 * and the text dump. A test builds its objects through the factory, keeps them in owning holders,
 * writes fields and reads them back through the same object or through the one it was attached to.
 * The fixture compares live object counts from before and after the test body, so the holders have
 * to go out of scope inside it. The locale test changes state of the whole process and restores it
 * before it checks the converted values.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <stdlib.h>

#include "kwire/Diagnostics.h"
#include "kwire/kwire.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

// Every test ends with as many live messages, groups and lists as it started with.
class MessageModel : public ::testing::Test {
protected:
    // Later counts are compared with this snapshot, not with zero, so objects that outlive a
    // single test do not make it fail.
    void SetUp() override { m_before = kwire::liveObjectCounts(); }
    void TearDown() override {
        const kwire::ObjectCounts after = kwire::liveObjectCounts();
        EXPECT_EQ(after.messages, m_before.messages);
        EXPECT_EQ(after.groups, m_before.groups);
        EXPECT_EQ(after.groupLists, m_before.groupLists);
    }

    const IMessageFactory& factory() const { return *kwire::messageFactory(); }
    kwire::OwnedMessage message(const char* type = "T") const {
        return kwire::OwnedMessage(factory().createMessage("sender", type));
    }

private:
    kwire::ObjectCounts m_before;
};

// One row stores field F through one setter and lists what each getter must then answer. The
// setter is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Conversion {
    const char* name;
    void (*set)(IFieldGroup&);
    int type;
    const char* text;
    int64_t asLong;
    int32_t asInt;
    double asDouble;
};

// Whole numbers are cut toward zero, so -2.75 reads as -2, and text is read up to the first
// character that does not fit, so "1.2345" reads as 1. The int column is the low 32 bits of the
// long column: 4294967301 is 2^32 + 5 and gives 5. 1e30 is clamped to the largest int64_t, whose
// low 32 bits are all ones, hence -1. A null text is stored as an empty one, so the field exists.
const Conversion kConversions[] = {
    {"price text", [](IFieldGroup& g) { g.setString("F", "1.2345"); }, IFieldValue::TYPE_STRING,
     "1.2345", 1, 1, 1.2345},
    {"integer text", [](IFieldGroup& g) { g.setString("F", " -42"); }, IFieldValue::TYPE_STRING,
     " -42", -42, -42, -42.0},
    {"no number", [](IFieldGroup& g) { g.setString("F", "abc"); }, IFieldValue::TYPE_STRING,
     "abc", 0, 0, 0.0},
    {"null text", [](IFieldGroup& g) { g.setString("F", nullptr); }, IFieldValue::TYPE_STRING, "",
     0, 0, 0.0},
    {"int", [](IFieldGroup& g) { g.setInt("F", -7); }, IFieldValue::TYPE_INTEGER, "-7", -7, -7,
     -7.0},
    {"long beyond int", [](IFieldGroup& g) { g.setLong("F", (int64_t{1} << 32) + 5); },
     IFieldValue::TYPE_INTEGER, "4294967301", (int64_t{1} << 32) + 5, 5, 4294967301.0},
    {"double", [](IFieldGroup& g) { g.setDouble("F", 1.5); }, IFieldValue::TYPE_DOUBLE, "1.5", 1,
     1, 1.5},
    {"negative double", [](IFieldGroup& g) { g.setDouble("F", -2.75); }, IFieldValue::TYPE_DOUBLE,
     "-2.75", -2, -2, -2.75},
    {"huge double", [](IFieldGroup& g) { g.setDouble("F", 1e30); }, IFieldValue::TYPE_DOUBLE,
     "1e+30", std::numeric_limits<int64_t>::max(), -1, 1e30},
};

}  // namespace

TEST_F(MessageModel, EachValueKeepsItsTypeAndConvertsOnEveryRead) {
    for (const Conversion& c : kConversions) {
        SCOPED_TRACE(c.name);
        // A new group for each row keeps the value and type of the row before out of this one.
        kwire::OwnedGroup group(factory().createGroup());
        c.set(*group);
        const IFieldValue* value = group->getFieldValue("F");
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->getType(), c.type);
        EXPECT_STREQ(group->getString("F"), c.text);
        EXPECT_EQ(group->getLong("F"), c.asLong);
        EXPECT_EQ(group->getInt("F"), c.asInt);
        EXPECT_DOUBLE_EQ(group->getDouble("F"), c.asDouble);
        // The text is read again after the numeric reads, so a conversion that overwrote the
        // stored value would show here.
        EXPECT_STREQ(value->getString(), c.text);
        EXPECT_EQ(value->getGroupList(), nullptr);
    }
}

// NaN has no integer value, and casting it to one is undefined in C++, so zero has to be an
// explicit answer.
TEST_F(MessageModel, NotANumberReadsAsZeroAndAsItsText) {
    kwire::OwnedGroup group(factory().createGroup());
    group->setDouble("F", std::nan(""));
    EXPECT_EQ(group->getLong("F"), 0);
    EXPECT_STREQ(group->getString("F"), "nan");
    // NaN compares unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(group->getDouble("F")));
}

TEST_F(MessageModel, AbsentFieldsAndNullTagsAnswerNullOrZero) {
    kwire::OwnedMessage m = message();
    m->setString("present", "x");
    // The cast gives both entries the type const char*; with a bare nullptr the type of the braced
    // list could not be deduced.
    for (const char* tag : {"absent", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(m->getString(tag), nullptr);
        EXPECT_EQ(m->getInt(tag), 0);
        EXPECT_EQ(m->getLong(tag), 0);
        EXPECT_EQ(m->getDouble(tag), 0.0);
        EXPECT_EQ(m->getGroupList(tag), nullptr);
        EXPECT_EQ(m->getFieldValue(tag), nullptr);
    }
    m->setString(nullptr, "ignored");
    EXPECT_EQ(m->getFieldCount(), 2u);  // the type and "present"
    // The two fields sit at 0 and 1, so index 2 is the first one past the end and answers null
    // instead of failing.
    EXPECT_EQ(m->getFieldTagAt(2), nullptr);
    EXPECT_EQ(m->getFieldValueAt(2), nullptr);
}

TEST_F(MessageModel, AnAttachedEmptyListIsPresentAndDiffersFromNone) {
    kwire::OwnedMessage m = message();
    kwire::OwnedGroupList empty(factory().createGroupList());
    m->setGroupList("empty", empty.get());
    // The message lends this pointer. Once the field is removed further down, it is not used
    // again.
    IFieldGroupList* attached = m->getGroupList("empty");
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(attached->first(), nullptr);
    EXPECT_EQ(attached->size(), 0u);
    EXPECT_NE(m->getString("empty"), nullptr);  // presence reads the same for every type
    EXPECT_EQ(m->getFieldValue("empty")->getType(), IFieldValue::TYPE_GROUPLIST);
    EXPECT_EQ(m->getGroupList("none"), nullptr);

    m->setGroupList("empty", nullptr);  // a null list removes the field
    EXPECT_EQ(m->getGroupList("empty"), nullptr);
    EXPECT_EQ(m->getString("empty"), nullptr);
}

TEST_F(MessageModel, AttachingCopiesDeeplySoTheCallerFreesAtOnce) {
    kwire::OwnedMessage m = message();
    {
        kwire::OwnedGroupList inner(factory().createGroupList());
        kwire::OwnedGroup leaf(factory().createGroup());
        leaf->setString("name", "QID");
        // The list takes its own copy of the group here, so the new name set on the next line must
        // not reach it.
        inner->add(leaf.get());
        leaf->setString("name", "changed after add");

        kwire::OwnedGroupList outer(factory().createGroupList());
        kwire::OwnedGroup entry(factory().createGroup());
        entry->setGroupList("inner", inner.get());
        inner->add(leaf.get());  // after attaching: not in the entry's copy
        outer->add(entry.get());
        m->setGroupList("outer", outer.get());
    }  // the caller's groups and lists are freed here
    IFieldGroupList* outer = m->getGroupList("outer");
    ASSERT_NE(outer, nullptr);
    IFieldGroup* entry = outer->first();
    ASSERT_NE(entry, nullptr);
    IFieldGroupList* inner = entry->getGroupList("inner");
    ASSERT_NE(inner, nullptr);
    // The list held one entry when it was copied into the group, and the second add came later.
    // Shared storage would give 2 here, and the name would no longer be the first one.
    ASSERT_EQ(inner->size(), 1u);
    EXPECT_STREQ(inner->first()->getString("name"), "QID");
    EXPECT_EQ(outer->next(), nullptr);
}

// The type given at creation is field 0, so the request id lands at index 1 and keeps that place
// when it is set a second time.
TEST_F(MessageModel, FieldsKeepTheirFirstOrderAndSettingAgainReplacesInPlace) {
    kwire::OwnedMessage m(factory().createMessage("S", IFixDefs::MSGTYPE_VRAXREQUEST));
    m->setString(IFixDefs::FLDTAG_TESTREQID, "R1");
    m->setInt(IFixDefs::FLDTAG_VRAXCONTINUOUSFLAG, IFixDefs::VRAXCONTINUOUS_END);
    m->setDouble(IFixDefs::FLDTAG_MDENTRYPX, 0.25);
    kwire::OwnedGroupList params(factory().createGroupList());
    kwire::OwnedGroup param(factory().createGroup());
    // The quote and the line break are there to show that the dump escapes them and keeps each
    // field on one line.
    param->setString(IFixDefs::FLDTAG_VRAXPARAMNAME, "Q\"T\n");
    params->add(param.get());
    m->setGroupList(IFixDefs::FLDTAG_VRAXNOPARAM, params.get());
    m->setString(IFixDefs::FLDTAG_TESTREQID, "R2");  // stays second

    EXPECT_EQ(kwire::dumpMessage(m.get()),
              "message VraxRequest\n"
              "  MsgType = text \"VraxRequest\"\n"
              "  TestReqID = text \"R2\"\n"
              "  VraxContinuousFlag = int 2\n"
              "  MDEntryPx = double 0.25\n"
              "  VraxNoParam = list [1]\n"
              "    [0] group\n"
              "      VraxParamName = text \"Q\\\"T\\n\"\n");
    EXPECT_STREQ(m->getMessageType(), IFixDefs::MSGTYPE_VRAXREQUEST);
    EXPECT_STREQ(m->getSenderID(), "S");
    EXPECT_STREQ(m->getFieldTagAt(1), IFixDefs::FLDTAG_TESTREQID);
}

TEST_F(MessageModel, EveryGroupIsAMessageAndEmbeddedMessagesStayMessages) {
    kwire::OwnedGroupList list(factory().createGroupList());
    kwire::OwnedMessage embedded = message(IFixDefs::MSGTYPE_VRAXREQUEST);
    // Adding a message to a list keeps its type and sender, although the list hands its entries
    // out as plain groups.
    list->add(embedded.get());
    kwire::OwnedGroup plain(factory().createGroup());
    list->add(plain.get());

    IMessage* asMessage = dynamic_cast<IMessage*>(list->first());
    ASSERT_NE(asMessage, nullptr);
    EXPECT_STREQ(asMessage->getMessageType(), IFixDefs::MSGTYPE_VRAXREQUEST);
    EXPECT_STREQ(asMessage->getSenderID(), "sender");
    IMessage* plainAsMessage = dynamic_cast<IMessage*>(list->next());
    ASSERT_NE(plainAsMessage, nullptr);
    // A plain group passes the cast as well, so a null type is what tells it from a real message.
    EXPECT_EQ(plainAsMessage->getMessageType(), nullptr);
    EXPECT_EQ(kwire::dumpMessage(list.get()->at(0)), "message VraxRequest\n  MsgType = text \"VraxRequest\"\n");
}

// The read position belongs to the list, not to the message, so a const message can still lend a
// list that is walked with first and next.
TEST_F(MessageModel, ConstGroupsLendListsWhoseCursorMoves) {
    kwire::OwnedMessage m = message();
    kwire::OwnedGroupList list(factory().createGroupList());
    for (const char* name : {"a", "b"}) {
        kwire::OwnedGroup g(factory().createGroup());
        g->setString("n", name);
        list->add(g.get());
    }
    m->setGroupList("L", list.get());
    const IMessage& reader = *m;
    IFieldGroupList* lent = reader.getGroupList("L");
    EXPECT_STREQ(lent->next()->getString("n"), "a");  // next before first starts at the first
    EXPECT_STREQ(lent->next()->getString("n"), "b");
    EXPECT_EQ(lent->next(), nullptr);
    // Asking again at the end stays at the end and does not wrap around to the first entry.
    EXPECT_EQ(lent->next(), nullptr);
    EXPECT_STREQ(lent->first()->getString("n"), "a");
    // Access by index does not depend on the cursor, which stands on "a" at this point.
    EXPECT_STREQ(reader.getFieldValue("L")->getGroupList()->at(1)->getString("n"), "b");
}

TEST_F(MessageModel, FreeingNullIsHarmless) {
    // The casts choose the overloads for groups and for lists. The bare nullptr below must compile
    // too, so a new overload must not make that call ambiguous.
    ConnectionManagerEx::freeObject(static_cast<IFieldGroup*>(nullptr));
    ConnectionManagerEx::freeObject(static_cast<IFieldGroupList*>(nullptr));
    ConnectionManagerEx::freeObject(nullptr);
}

TEST_F(MessageModel, NumbersConvertInTheCLocaleWhateverTheProcessLocale) {
    // The name is copied because a later setlocale call may overwrite the buffer the pointer
    // refers to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!useDecimalCommaLocale()) {
        GTEST_SKIP() << "no locale with a decimal comma can be had on this machine";
    }
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    kwire::OwnedGroup group(factory().createGroup());
    group->setString("F", "1.5");
    group->setDouble("G", 2.25);
    // Both conversions run while the comma is in force. A locale-bound strtod would stop at the
    // dot and read "1.5" as 1.
    const double read = group->getDouble("F");
    const std::string text = group->getString("G");
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(read, 1.5);
    EXPECT_EQ(text, "2.25");
}
