// How the bridge turns table cells into Java objects, against a JNI function table of the test's
// own: each boxing call is recorded (the class, the static method and the value it passes, or
// the characters of a new string) and answered with a marker object. Only the functions boxing
// uses are filled in; any other call would reach a null pointer and fail the test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "Bridge.h"

namespace {

// What the fake machine saw of one call.
struct Call {
    std::string function;  // "static", "utf", "units"
    jclass type = nullptr;
    jmethodID method = nullptr;
    jint intValue = 0;
    jdouble doubleValue = 0.0;
    std::string utf;
    std::u16string units;
};

std::vector<Call> gCalls;
bool gOutOfMemory = false;  // NewString and NewStringUTF answer null, as without memory

// Distinct addresses serve as the cached classes and method ids, and as the answer objects.
char gTokens[8];
jclass classToken(int i) { return reinterpret_cast<jclass>(&gTokens[i]); }
jmethodID methodToken(int i) { return reinterpret_cast<jmethodID>(&gTokens[4 + i]); }
jobject answer() { return reinterpret_cast<jobject>(&gTokens[0] + 1); }

jobject JNICALL callStaticObjectMethodV(JNIEnv*, jclass type, jmethodID method, va_list args) {
    Call call;
    call.function = "static";
    call.type = type;
    call.method = method;
    // The value as the machine reads it for the method's signature: (I), (D) or (Z), the last
    // two promoted through the variable arguments.
    if (method == sMIDDoubleValueOf || method == sMIDUtilsOLEDateToCalendar) {
        call.doubleValue = va_arg(args, jdouble);
    } else {
        call.intValue = va_arg(args, jint);
    }
    gCalls.push_back(call);
    return answer();
}

jstring JNICALL newStringUTF(JNIEnv*, const char* text) {
    Call call;
    call.function = "utf";
    call.utf = text;
    gCalls.push_back(call);
    return gOutOfMemory ? nullptr : reinterpret_cast<jstring>(answer());
}

jstring JNICALL newString(JNIEnv*, const jchar* units, jsize count) {
    Call call;
    call.function = "units";
    call.units.assign(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(count));
    gCalls.push_back(call);
    return gOutOfMemory ? nullptr : reinterpret_cast<jstring>(answer());
}

class BoxCellTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&m_functions, 0, sizeof m_functions);
        m_functions.CallStaticObjectMethodV = &callStaticObjectMethodV;
        m_functions.NewStringUTF = &newStringUTF;
        m_functions.NewString = &newString;
        m_env.functions = &m_functions;
        sIntegerClass = classToken(0);
        sDoubleClass = classToken(1);
        sBooleanClass = classToken(2);
        sUtilsClass = classToken(3);
        sMIDIntegerValueOf = methodToken(0);
        sMIDDoubleValueOf = methodToken(1);
        sMIDBooleanValueOf = methodToken(2);
        sMIDUtilsOLEDateToCalendar = methodToken(3);
        gCalls.clear();
        gOutOfMemory = false;
    }
    void TearDown() override {
        sIntegerClass = sDoubleClass = sBooleanClass = sUtilsClass = nullptr;
        sMIDIntegerValueOf = sMIDDoubleValueOf = sMIDBooleanValueOf = nullptr;
        sMIDUtilsOLEDateToCalendar = nullptr;
    }

    jobject box(const void* cell, int type) { return ostrix2::boxCell(&m_env, cell, type); }

    // The one call boxing made.
    const Call& onlyCall() {
        EXPECT_EQ(gCalls.size(), 1u);
        static const Call none;
        return gCalls.empty() ? none : gCalls.back();
    }

    JNINativeInterface_ m_functions;
    JNIEnv m_env;
};

TEST_F(BoxCellTest, NullCellsAndUnknownTypesGiveNullWithoutAnyCall) {
    const double value = 1.0;
    for (const int type : {IZelTableColumn::Integer, IZelTableColumn::Double,
                           IZelTableColumn::String, IZelTableColumn::Date,
                           IZelTableColumn::Boolean}) {
        EXPECT_EQ(box(nullptr, type), nullptr) << type;
    }
    for (const int type : {-1, 5, 99, std::numeric_limits<int>::min()}) {
        EXPECT_EQ(box(&value, type), nullptr) << type;
    }
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(BoxCellTest, IntegersGoToIntegerValueOfWhole) {
    for (const int32_t value : {std::numeric_limits<int32_t>::min(), -1, 0, 7,
                                std::numeric_limits<int32_t>::max()}) {
        gCalls.clear();
        EXPECT_EQ(box(&value, IZelTableColumn::Integer), answer());
        const Call& call = onlyCall();
        EXPECT_EQ(call.type, sIntegerClass);
        EXPECT_EQ(call.method, sMIDIntegerValueOf);
        EXPECT_EQ(call.intValue, value);
    }
}

// Doubles and dates are passed bit for bit: a NaN, an infinity and -0.0 included.
TEST_F(BoxCellTest, DoublesAndDatesGoToTheirFactoriesBitForBit) {
    const double values[] = {1.23456, -0.0, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), 45000.25};
    for (const double value : values) {
        for (const auto& [type, cls, method] :
             {std::tuple{IZelTableColumn::Double, sDoubleClass, sMIDDoubleValueOf},
              std::tuple{IZelTableColumn::Date, sUtilsClass, sMIDUtilsOLEDateToCalendar}}) {
            gCalls.clear();
            EXPECT_EQ(box(&value, type), answer());
            const Call& call = onlyCall();
            EXPECT_EQ(call.type, cls);
            EXPECT_EQ(call.method, method);
            EXPECT_EQ(std::memcmp(&call.doubleValue, &value, sizeof value), 0) << value;
        }
    }
}

// A Boolean cell is one byte; any non-zero byte is true, and only JNI_TRUE or JNI_FALSE reaches
// the machine.
TEST_F(BoxCellTest, BooleansReadOneByteAndPassTrueOrFalse) {
    const struct {
        unsigned char cell;
        jint passed;
    } cases[] = {{0, JNI_FALSE}, {1, JNI_TRUE}, {2, JNI_TRUE}, {255, JNI_TRUE}};
    for (const auto& c : cases) {
        // The byte after the cell differs, so that a wider read would show.
        const unsigned char cell[2] = {c.cell, 0xA5};
        gCalls.clear();
        EXPECT_EQ(box(cell, IZelTableColumn::Boolean), answer());
        const Call& call = onlyCall();
        EXPECT_EQ(call.type, sBooleanClass);
        EXPECT_EQ(call.method, sMIDBooleanValueOf);
        EXPECT_EQ(call.intValue, c.passed) << int{c.cell};
    }
}

// Modified UTF-8 goes to NewStringUTF as it stands; anything else is decoded to UTF-16 units
// for NewString, with U+FFFD for bytes that start no valid sequence.
TEST_F(BoxCellTest, StringsGoAsModifiedUtf8OrAsDecodedUnits) {
    const struct {
        const char* text;
        const char* function;
        std::u16string units;
    } cases[] = {
        {"", "utf", u""},
        {"EUR/USD", "utf", u""},
        {"caf\xC3\xA9", "utf", u""},
        {"id-\xF0\x9F\x98\x80", "units", u"id-\U0001F600"},
        {"a\x80" "b", "units", u"a\uFFFDb"},
        {"..\xC0\xAF..", "units", u"..\uFFFD\uFFFD.."},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        EXPECT_EQ(box(c.text, IZelTableColumn::String), answer()) << c.text;
        const Call& call = onlyCall();
        EXPECT_EQ(call.function, c.function) << c.text;
        if (call.function == "utf") {
            EXPECT_EQ(call.utf, c.text);
        } else {
            EXPECT_EQ(call.units, c.units) << c.text;
        }
    }
}

TEST_F(BoxCellTest, AStringTheMachineCannotMakeGivesNull) {
    gOutOfMemory = true;
    EXPECT_EQ(box("plain", IZelTableColumn::String), nullptr);
    EXPECT_EQ(box("four \xF0\x9F\x98\x80", IZelTableColumn::String), nullptr);
    EXPECT_EQ(gCalls.size(), 2u);
}

}  // namespace
