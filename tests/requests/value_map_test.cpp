/*
 * Checks the parameter map and its typed values: what text each type yields, how keys are replaced
 * and removed, and how child maps are counted, cloned and kept free of cycles. A setter stores a
 * typed value under a key, and getParam gives it back for reading as text or by type. Children are
 * shared by reference count: appendChild adds a holder, getChild gives the caller one to release,
 * and clone builds separate children. One test switches the process-wide numeric locale and must
 * restore it, since the expected texts from snprintf depend on it.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cstdio>
#include <string>

#include "session/base/RefPtr.h"
#include "session/requests/ValueMap.h"
#include "tests/support/DecimalCommaLocale.h"

namespace {

RefPtr<ValueMap> newMap() { return RefPtr<ValueMap>::adopt(new ValueMap()); }

// The count of a map after one more reference (given back at once), to see who holds it.
int holders(IZelValueMap* map) {
    // With two owners addRef answers 3, and 2 is returned.
    const int count = map->addRef();
    map->release();
    return count - 1;
}

// What "%f" writes in the C locale.
std::string printfFixed(double value) {
    // The longest text asked for is -DBL_MAX: a sign, 309 digits, the point and six decimals make
    // 317 characters, which fit with the terminator.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return buffer;
}

TEST(ValueMapValues, EveryValueReachesTheServerAsItsText) {
    auto map = newMap();
    // Six decimals are fixed, so 1e-7 comes out as zero. The two very large values take their
    // expected text from snprintf because their digits are too many to spell out. Lambdas without
    // captures convert to the plain function pointer in each row.
    const struct {
        const char* what;
        void (*set)(ValueMap&);
        int type;
        std::string text;
    } cases[] = {
        {"an integer", [](ValueMap& m) { m.setInt(Amount, 1000); }, ValueMapValue::Integer, "1000"},
        {"the smallest integer", [](ValueMap& m) { m.setInt(Amount, INT_MIN); }, ValueMapValue::Integer, "-2147483648"},
        {"a double", [](ValueMap& m) { m.setDouble(Amount, 1.5); }, ValueMapValue::Double, "1.500000"},
        {"a negative double", [](ValueMap& m) { m.setDouble(Amount, -0.25); }, ValueMapValue::Double, "-0.250000"},
        {"a tiny double", [](ValueMap& m) { m.setDouble(Amount, 1e-7); }, ValueMapValue::Double, "0.000000"},
        {"a huge double", [](ValueMap& m) { m.setDouble(Amount, 1e300); }, ValueMapValue::Double, printfFixed(1e300)},
        {"the largest double", [](ValueMap& m) { m.setDouble(Amount, -DBL_MAX); }, ValueMapValue::Double,
         printfFixed(-DBL_MAX)},
        {"true", [](ValueMap& m) { m.setBoolean(Amount, true); }, ValueMapValue::Boolean, "true"},
        {"false", [](ValueMap& m) { m.setBoolean(Amount, false); }, ValueMapValue::Boolean, "false"},
        {"a text", [](ValueMap& m) { m.setString(Amount, "EUR/USD"); }, ValueMapValue::String, "EUR/USD"},
    };
    for (const auto& c : cases) {
        c.set(*map);  // each replaces the value before, whatever its type
        ValueMapValue* value = map->getParam(Amount);
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(value->getType(), c.type) << c.what;
        // c.text is a std::string, so this compares characters and not pointers.
        EXPECT_EQ(value->getString(), c.text) << c.what;
        EXPECT_EQ(value->getString(), c.text) << c.what << " (asked twice)";
    }
    EXPECT_GT(printfFixed(-DBL_MAX).size(), 300u);  // the case no 64-byte buffer holds
}

TEST(ValueMapValues, DoublesAreWrittenWithAPointWhateverTheProcessLocale) {
    // Copied because a later setlocale call may overwrite the storage behind the returned pointer.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!useDecimalCommaLocale()) {
        GTEST_SKIP() << "no locale with a decimal comma can be had on this machine";
    }
    ValueMapValue value(1.5);
    // The text must be made while the comma locale is in force, and the locale restored before the
    // check, so that a failure cannot leave it set for other tests.
    const std::string text = value.getString();
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(text, "1.500000");
}

// The typed getters do not convert: the text "2" reads as integer 0, and the integer 5 as double
// 0.0. getString is the one reader here that works across types.
TEST(ValueMapValues, FieldsOfAnotherTypeReadAsZero) {
    ValueMapValue text("2");
    ValueMapValue number(5);
    ValueMapValue real(2.5);
    ValueMapValue flag(true);
    EXPECT_EQ(text.getInteger(), 0);
    EXPECT_EQ(text.getDouble(), 0.0);
    EXPECT_FALSE(text.getBoolean());
    EXPECT_EQ(number.getDouble(), 0.0);
    EXPECT_EQ(real.getInteger(), 0);
    EXPECT_EQ(flag.getInteger(), 0);
    EXPECT_STREQ(flag.getString(), "true");
    ValueMapValue copy(number);
    EXPECT_EQ(copy.getInteger(), 5);
    // The cast selects the text constructor for a null pointer, which then reads as empty.
    EXPECT_STREQ(ValueMapValue(static_cast<const char*>(nullptr)).getString(), "");
}

TEST(ValueMaps, SettingANullTextRemovesTheKey) {
    auto map = newMap();
    // Removing a key that was never set has to be harmless; the second round below does the same
    // with a value present.
    map->setString(Rate, nullptr);
    EXPECT_EQ(map->getParam(Rate), nullptr);
    map->setDouble(Rate, 1.5);
    map->setString(Rate, nullptr);
    EXPECT_EQ(map->getParam(Rate), nullptr);
    map->setInt(Amount, 1);
    map->removeIfExist(Amount);
    map->removeIfExist(Amount);
    EXPECT_EQ(map->getParam(Amount), nullptr);
    map->setInt(static_cast<ZelRequestParamsEnum>(999), 7);  // any key number is taken
    EXPECT_STREQ(map->getParam(static_cast<ZelRequestParamsEnum>(999))->getString(), "7");
}

TEST(ValueMaps, ChildrenAreCountedAndClearKeepsTheParameters) {
    auto parent = newMap();
    auto other = newMap();
    auto child = newMap();
    parent->setString(Command, "CreateOrder");
    parent->appendChild(child.get());
    other->appendChild(child.get());
    parent->appendChild(nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1);
    // The three holders are the local variable, parent and other; the null append added nothing to
    // the children.
    EXPECT_EQ(holders(child.get()), 3);
    EXPECT_EQ(parent->getChild(1), nullptr);
    EXPECT_EQ(parent->getChild(-1), nullptr);

    auto fetched = RefPtr<IZelValueMap>::adopt(parent->getChild(0));
    EXPECT_EQ(fetched.get(), child.get());
    EXPECT_EQ(holders(child.get()), 4);
    parent->clear();
    EXPECT_EQ(parent->getChildrenCount(), 0);
    EXPECT_STREQ(parent->getParam(Command)->getString(), "CreateOrder");
    // clear gave back the parent's reference, leaving the local variable, other and fetched.
    // Dropping other next brings it to 2.
    EXPECT_EQ(holders(child.get()), 3);
    other.reset();
    EXPECT_EQ(holders(child.get()), 2);
}

TEST(ValueMaps, AChildFetchedOutlivesItsParent) {
    auto parent = newMap();
    {
        auto child = newMap();
        child->setInt(Amount, 1000);
        parent->appendChild(child.get());
    }
    // The inner block has ended, so the parent was the child's sole holder until this fetch. After
    // the reset the fetched reference alone keeps it alive.
    auto fetched = RefPtr<IZelValueMap>::adopt(parent->getChild(0));
    parent.reset();
    EXPECT_EQ(holders(fetched.get()), 1);
    EXPECT_STREQ(static_cast<ValueMap*>(fetched.get())->getParam(Amount)->getString(), "1000");
}

// A parameter map of another implementation: its clone is counted.
class ForeignMap : public TThreadSafeAddRefImpl<IZelValueMap> {
public:
    // Shared by all instances and not reset, so the check for 1 below relies on the clone test
    // being the one place that copies such a map.
    static inline int clones = 0;
    void setString(ZelRequestParamsEnum, const char*) override {}
    void setDouble(ZelRequestParamsEnum, double) override {}
    void setInt(ZelRequestParamsEnum, int) override {}
    void setBoolean(ZelRequestParamsEnum, bool) override {}
    IZelValueMap* clone() override {
        ++clones;
        return new ForeignMap();
    }
    void clear() override {}
    int getChildrenCount() override { return 0; }
    IZelValueMap* getChild(int) override { return nullptr; }
    void appendChild(IZelValueMap*) override {}
};

TEST(ValueMaps, ACloneIsDeepAndIndependent) {
    auto map = newMap();
    map->setDouble(Rate, 1.25);
    auto leg1 = newMap();
    leg1->setInt(Amount, 1);
    auto leg2 = newMap();
    map->appendChild(leg1.get());
    map->appendChild(leg2.get());
    auto foreign = RefPtr<IZelValueMap>::adopt(new ForeignMap());
    map->appendChild(foreign.get());

    auto copy = RefPtr<IZelValueMap>::adopt(map->clone());
    ASSERT_EQ(copy->getChildrenCount(), 3);
    // The foreign child was copied through its own clone, so a map need not know the concrete type
    // of its children.
    EXPECT_EQ(ForeignMap::clones, 1);
    auto copiedLeg = RefPtr<IZelValueMap>::adopt(copy->getChild(0));
    EXPECT_NE(copiedLeg.get(), leg1.get());
    EXPECT_EQ(holders(copiedLeg.get()), 2);  // the copy's and the fetched one
    // Changes the copy and then reads the source; the Rate change further down tests the other
    // direction, with the copy keeping 1.25.
    copiedLeg->setInt(Amount, 2);
    EXPECT_STREQ(leg1->getParam(Amount)->getString(), "1");
    EXPECT_STREQ(static_cast<ValueMap*>(copiedLeg.get())->getParam(Amount)->getString(), "2");
    map->setDouble(Rate, 9);
    EXPECT_STREQ(static_cast<ValueMap*>(copy.get())->getParam(Rate)->getString(), "1.250000");
    EXPECT_EQ(holders(copy.get()), 1);
}

// The chain is a over b over c. The four refused calls put a map under itself, its parent or its
// grandparent. Counted references in a ring would never fall to zero, and a deep clone would never
// come to an end.
TEST(ValueMaps, AMapCannotBecomeItsOwnDescendant) {
    auto a = newMap();
    auto b = newMap();
    auto c = newMap();
    a->appendChild(b.get());
    b->appendChild(c.get());
    a->appendChild(a.get());
    c->appendChild(a.get());
    c->appendChild(b.get());
    b->appendChild(b.get());
    EXPECT_EQ(a->getChildrenCount(), 1);
    EXPECT_EQ(b->getChildrenCount(), 1);
    EXPECT_EQ(c->getChildrenCount(), 0);

    // The check looks for a map among its own ancestors, not for repeated use, so c may hang under
    // both a and b.
    a->appendChild(c.get());  // a second path to c makes no cycle
    EXPECT_EQ(a->getChildrenCount(), 2);
    auto copy = RefPtr<IZelValueMap>::adopt(a->clone());
    EXPECT_EQ(copy->getChildrenCount(), 2);
}

}  // namespace
