/*
 * Checks what the vexo vectors own and how they treat bad indexes: one that deletes its elements,
 * one that deletes arrays, one that keeps copies of texts and a plain one that owns nothing. The
 * elements write their name to a shared log when they are destroyed, so a test reads there what
 * was freed and in which order. Since the log is global, the fixture empties it before each test,
 * and a test empties it again where only later frees should count.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vexo/BoundException.h"
#include "vexo/TStrVector.h"
#include "vexo/TVector.h"
#include "vexo/TXVector.h"
#include "tests/fix/ThrowsBound.h"

namespace {

// Elements that log their destruction, so a test sees what a container freed and in which order.
std::vector<std::string> g_destroyed;

// The default name lets new Tracked[n] build arrays, which need a constructor callable without
// arguments.
struct Tracked {
    explicit Tracked(std::string n = "array") : name(std::move(n)) {}
    virtual ~Tracked() { g_destroyed.push_back(name); }
    std::string name;
};

class Containers : public ::testing::Test {
protected:
    // Containers local to a test body are destroyed after its last check and still log, so the
    // next test has to start from an empty list.
    void SetUp() override { g_destroyed.clear(); }
};

TEST_F(Containers, EveryBadIndexThrowsAndLeavesTheContainerAsItWas) {
    vexo::TPtrVector<Tracked*> owning;
    owning.add(new Tracked("a"));
    vexo::TStrVector<char, true> texts;
    texts.add("a");
    vexo::TVector<Tracked*> plain;
    vexo::TPtrVector<Tracked*> empty;

    struct Case {
        const char* what;
        std::function<void()> op;
    };
    // The lambdas capture by reference and run only in the loop, so all cases act on the same
    // containers. The filled ones hold one element, which makes index 1 the first one past the
    // end.
    const Case cases[] = {
        {"remove(0) of an empty vector", [&] { empty.remove(0); }},
        {"get(-1)", [&] { owning.get(-1); }},
        {"get(size)", [&] { owning.get(1); }},
        {"set(size)", [&] { owning.set(1, nullptr); }},
        {"remove(-1)", [&] { owning.remove(-1); }},
        {"text get(size)", [&] { texts.get(1); }},
        {"text set(-1)", [&] { texts.set(-1, "x"); }},
        {"text remove(size)", [&] { texts.remove(1); }},
        {"plain get(0) when empty", [&] { plain.get(0); }},
        {"plain remove(0) when empty", [&] { plain.remove(0); }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(throwsBound(c.op)) << c.what;
    }
    // Ten refused calls later the size, the contents and the log must show that no call did part
    // of its work before throwing.
    EXPECT_EQ(owning.size(), 1);
    EXPECT_EQ(owning.get(0)->name, "a");
    EXPECT_STREQ(texts.get(0), "a");
    EXPECT_TRUE(g_destroyed.empty());
}

TEST_F(Containers, OwningVectorFreesWhatLeavesItAndTheRestFirstToLast) {
    {
        vexo::TPtrVector<Tracked*> fields;
        fields.add(new Tracked("f1"));
        fields.add(nullptr);
        fields.add(new Tracked("f2"));
        fields.add(new Tracked("f3"));
        fields.add(new Tracked("f4"));
        EXPECT_EQ(fields.size(), 5);

        fields.remove(1);  // a null entry: nothing to free
        EXPECT_TRUE(g_destroyed.empty());
        // With the null entry gone, f1 to f4 sit at 0 to 3, so index 3 is f4.
        fields.remove(3);
        EXPECT_EQ(g_destroyed, std::vector<std::string>{"f4"});
        EXPECT_EQ(fields.get(2)->name, "f3");
        // Emptied here so that the check after the scope sees only what the destructor frees.
        g_destroyed.clear();
    }
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"f1", "f2", "f3"}));
}

TEST_F(Containers, SetReplacesAndFreesTheOldElementButKeepsTheOneAlreadyThere) {
    vexo::TPtrVector<Tracked*> vector;
    vector.add(new Tracked("old"));
    vector.add(new Tracked("kept"));

    vector.set(0, new Tracked("new"));
    EXPECT_EQ(g_destroyed, std::vector<std::string>{"old"});
    EXPECT_EQ(vector.get(0)->name, "new");

    Tracked* kept = vector.get(1);
    vector.set(1, kept);  // the element already stored there stays, alive
    EXPECT_EQ(g_destroyed.size(), 1u);
    EXPECT_EQ(vector.get(1)->name, "kept");

    // The entry stays as a null one, so the size remains 2.
    vector.set(0, nullptr);  // only the old one is freed
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(vector.get(0), nullptr);
    EXPECT_EQ(vector.size(), 2);
}

TEST_F(Containers, ArrayVectorFreesEachArrayWholeItsOwnWay) {
    {
        vexo::TPtrArrVector<Tracked*> arrays;
        arrays.add(new Tracked[2]);
        arrays.add(nullptr);
        arrays.add(new Tracked[1]);
        arrays.set(2, new Tracked[3]);
        // The replaced array had one element, hence one log entry. The arrays of 2 and 3 remain,
        // which gives the 5 counted after the scope.
        EXPECT_EQ(g_destroyed.size(), 1u);
        g_destroyed.clear();
    }
    // Freed by delete[] in the array vector's own destructor: every element of every array.
    EXPECT_EQ(g_destroyed.size(), 5u);
}

TEST_F(Containers, TextVectorKeepsItsOwnCopiesAndNullEntries) {
    vexo::TStrVector<char, false> texts;
    char caller[] = "EURUSD";
    texts.add(caller);
    texts.add(nullptr);
    // Changing the caller's buffer after the add shows whether the vector kept a copy or the
    // pointer.
    caller[0] = 'X';
    EXPECT_STREQ(texts.get(0), "EURUSD");
    EXPECT_EQ(texts.get(1), nullptr);
    EXPECT_EQ(texts.size(), 2);

    texts.set(0, "USDJPY");  // the replaced copy is freed (the sanitizer build sees a leak)
    texts.set(1, "GBPUSD");
    EXPECT_STREQ(texts.get(0), "USDJPY");
    EXPECT_STREQ(texts.get(1), "GBPUSD");
    texts.set(1, nullptr);
    EXPECT_EQ(texts.get(1), nullptr);
    texts.remove(0);
    EXPECT_EQ(texts.size(), 1);
}

TEST_F(Containers, TextVectorSearchFollowsItsCaseRule) {
    vexo::TStrVector<char, true> exact;
    vexo::TStrVector<char, false> anyCase;
    for (const char* text : {"Rate", "QTXT", "rate"}) {
        exact.add(text);
        anyCase.add(text);
    }
    // The exact search passes over "Rate" and finds index 2; the other stops at the first match in
    // any case, index 0.
    EXPECT_EQ(exact.indexOf("rate"), 2);
    EXPECT_EQ(anyCase.indexOf("rate"), 0);
    EXPECT_EQ(exact.indexOf("qtxt"), -1);
    EXPECT_EQ(anyCase.indexOf("qtxt"), 1);
    // A prefix of a stored text is no match, and a null text finds nothing.
    EXPECT_EQ(anyCase.indexOf("QTX"), -1);
    EXPECT_EQ(anyCase.indexOf(nullptr), -1);
}

// The elements live on the stack, so a vector that deleted them would corrupt memory. The log is
// read while both are still alive, because their own destructors write to it when the body ends.
TEST_F(Containers, PlainVectorNeverTouchesItsElements) {
    Tracked a("a");
    Tracked b("b");
    {
        vexo::TVector<Tracked*> plain;
        plain.add(&a);
        plain.add(&b);
        plain.add(nullptr);
        plain.remove(0);
        EXPECT_EQ(plain.get(0), &b);
        EXPECT_EQ(plain.size(), 2);
    }
    EXPECT_TRUE(g_destroyed.empty());
}

}  // namespace
