#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "protocol/mox/ResultSetTokenizer.h"

// Once its thread has walked lines as long, a walk allocates nothing: every allocation of this
// program is counted (this test has its own program, so the count sees only what it does).

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size != 0 ? size : 1)) {
        return memory;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// Counts the fields and walks a second text from inside the first field of every line.
class Counting : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    explicit Counting(const char* nested) : m_nested(nested) {}
    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override {}
    bool onLineBegin(int) override { return true; }
    bool onLineEnd(int) override { return true; }
    bool onNextField(int, int field, const char* text) override {
        fields += 1;
        bytes += static_cast<long>(std::char_traits<char>::length(text));
        if (field == 0 && m_nested != nullptr) {
            Counting inner(nullptr);
            CResultSetTokenizer(m_nested).tokenize(&inner);
            fields += inner.fields;
        }
        return true;
    }
    long fields = 0;
    long bytes = 0;

private:
    const char* m_nested;
};

}  // namespace

TEST(ResultSetTokenizerAllocations, AWarmWalkAllocatesNothing) {
    std::string text = "0;01022012101500;\n";
    for (int i = 0; i < 200; ++i) {
        text += "TRADE;U;T" + std::to_string(i) +
                ";1;2;3;A1;acct;EUR/USD;0.5;1.25;01022012101500;" +
                std::string(static_cast<size_t>(i), 'q') + ";B;1000\n";
    }
    const char* nested = "x;y\nlonger line of the nested text;z";
    Counting warm(nested);
    CResultSetTokenizer(text.c_str()).tokenize(&warm);

    const long before = g_allocations.load();
    Counting counted(nested);
    CResultSetTokenizer(text.c_str()).tokenize(&counted);
    CResultSetTokenizer("short;text").tokenize(&counted);
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(counted.fields, warm.fields + 6) << warm.fields;
}
