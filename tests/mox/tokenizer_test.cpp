#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol/mox/ResultSetTokenizer.h"

// The result-set tokenizer: the format's examples, the stop rules, the line positions, and that
// the text it walks is never written.

namespace {

// Logs every callback as a short text: "B" begin, "L0" line 0 begins, "0.1=b" field 1 of line 0,
// "E0" line 0 ends, "end"; stopAt makes the callback of that log entry answer false.
class Recorder : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    explicit Recorder(std::string stopAt = "") : m_stopAt(std::move(stopAt)) {}

    bool onTokenizeBegin() override { return log("B"); }
    void onTokenizeEnd() override { log("end"); }
    bool onLineBegin(int line) override { return log("L" + std::to_string(line)); }
    bool onLineEnd(int line) override { return log("E" + std::to_string(line)); }
    bool onNextField(int line, int field, const char* text) override {
        return log(std::to_string(line) + "." + std::to_string(field) + "=" + text);
    }

    std::vector<std::string> events;

private:
    bool log(const std::string& event) {
        events.push_back(event);
        return event != m_stopAt;
    }
    std::string m_stopAt;
};

std::vector<std::string> walk(const char* text, const std::string& stopAt = "") {
    Recorder recorder(stopAt);
    CResultSetTokenizer(text).tokenize(&recorder);
    return recorder.events;
}

using Events = std::vector<std::string>;

}  // namespace

TEST(ResultSetTokenizer, SplitsLinesAndFieldsAsTheFormatSays) {
    struct Case {
        const char* text;
        Events events;
    };
    const Case cases[] = {
        {"", {"B", "end"}},
        {"a;b;\n", {"B", "L0", "0.0=a", "0.1=b", "E0", "end"}},
        {"a;;b", {"B", "L0", "0.0=a", "0.1=", "0.2=b", "E0", "end"}},
        {";", {"B", "L0", "0.0=", "E0", "end"}},
        {"x\n\ny", {"B", "L0", "0.0=x", "E0", "L1", "E1", "L2", "2.0=y", "E2", "end"}},
        // Only a line feed: one line without fields.
        {"\n", {"B", "L0", "E0", "end"}},
        // The last line needs no line feed; a trailing one adds no line.
        {"a\nb", {"B", "L0", "0.0=a", "E0", "L1", "1.0=b", "E1", "end"}},
        {"a\nb\n", {"B", "L0", "0.0=a", "E0", "L1", "1.0=b", "E1", "end"}},
        // A trailing ';' adds no field, a doubled one adds an empty one; field numbers restart.
        {"a;;\nb;c", {"B", "L0", "0.0=a", "0.1=", "E0", "L1", "1.0=b", "1.1=c", "E1", "end"}},
        {";a", {"B", "L0", "0.0=", "0.1=a", "E0", "end"}},
        // A carriage return belongs to the field it is in.
        {"a;b\r\n", {"B", "L0", "0.0=a", "0.1=b\r", "E0", "end"}},
        {"\r\n", {"B", "L0", "0.0=\r", "E0", "end"}},
        // The text ends at its first NUL.
        {"a\0b", {"B", "L0", "0.0=a", "E0", "end"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(walk(c.text), c.events) << '"' << c.text << '"';
    }
    EXPECT_EQ(walk(nullptr), (Events{"B", "end"}));
    CResultSetTokenizer("a;b").tokenize(nullptr);  // nothing to report to
}

TEST(ResultSetTokenizer, AFalseResultEndsTheWalkAtOnce) {
    const char* text = "a;b;c\nd";
    struct Case {
        const char* stopAt;
        Events events;
    };
    const Case cases[] = {
        {"B", {"B"}},
        {"L0", {"B", "L0"}},
        {"0.1=b", {"B", "L0", "0.0=a", "0.1=b"}},  // no line end, no walk end
        {"E0", {"B", "L0", "0.0=a", "0.1=b", "0.2=c", "E0"}},
        {"E1", {"B", "L0", "0.0=a", "0.1=b", "0.2=c", "E0", "L1", "1.0=d", "E1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(walk(text, c.stopAt), c.events) << c.stopAt;
    }
    // Walking again, complete or stopped, gives the same callbacks.
    EXPECT_EQ(walk(text), walk(text));
}

TEST(ResultSetTokenizer, LinePositionsSpanTheLine) {
    struct Positions : Recorder {
        using Recorder::onLineBegin;
        using Recorder::onLineEnd;
        bool onLineBegin(int line, char* position) override {
            begin = position;
            lines.emplace_back(position);  // the line's bytes, NUL-terminated in the walk's copy
            return Recorder::onLineBegin(line, position);
        }
        bool onLineEnd(int line, char* position) override {
            lengths.push_back(position - begin);
            return Recorder::onLineEnd(line, position);
        }
        char* begin = nullptr;
        std::vector<std::string> lines;
        std::vector<long> lengths;
    } positions;
    CResultSetTokenizer("ab;c\n\nxyz").tokenize(&positions);
    // The two-argument forms forward to the one-argument ones.
    EXPECT_EQ(positions.events, (Events{"B", "L0", "0.0=ab", "0.1=c", "E0", "L1", "E1", "L2",
                                        "2.0=xyz", "E2", "end"}));
    EXPECT_EQ(positions.lines, (std::vector<std::string>{"ab;c", "", "xyz"}));
    EXPECT_EQ(positions.lengths, (std::vector<long>{4, 0, 3}));
}

// The text is lent to other readers: the walk may not write it, not even for a moment. Here it
// lies on a read-only page, where any write would fault.
TEST(ResultSetTokenizer, WalksTextInReadOnlyMemory) {
    const long page = sysconf(_SC_PAGESIZE);
    void* memory = mmap(nullptr, static_cast<size_t>(page), PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    const char text[] = "0;\nORDER;U;1;2;\nOFFER;I;x";
    std::memcpy(memory, text, sizeof text);
    ASSERT_EQ(mprotect(memory, static_cast<size_t>(page), PROT_READ), 0);

    const Events events = walk(static_cast<const char*>(memory));
    EXPECT_EQ(events, (Events{"B", "L0", "0.0=0", "E0", "L1", "1.0=ORDER", "1.1=U", "1.2=1",
                              "1.3=2", "E1", "L2", "2.0=OFFER", "2.1=I", "2.2=x", "E2", "end"}));
    EXPECT_EQ(std::memcmp(memory, text, sizeof text), 0);
    munmap(memory, static_cast<size_t>(page));
}

// A callback may walk another text from inside its callback; the outer walk's fields are intact.
TEST(ResultSetTokenizer, WalksNestInsideCallbacks) {
    struct Outer : Recorder {
        bool onNextField(int line, int field, const char* text) override {
            const std::string before = text;
            inner.events.clear();
            CResultSetTokenizer("p;q\nr").tokenize(&inner);
            EXPECT_EQ(before, text);
            return Recorder::onNextField(line, field, text);
        }
        Recorder inner;
    } outer;
    CResultSetTokenizer("a;b\nc").tokenize(&outer);
    EXPECT_EQ(outer.events,
              (Events{"B", "L0", "0.0=a", "0.1=b", "E0", "L1", "1.0=c", "E1", "end"}));
    EXPECT_EQ(outer.inner.events, walk("p;q\nr"));
}

TEST(ResultSetTokenizer, LongLinesAndFields) {
    const std::string field(3u << 20, 'x');  // longer than the buffer a thread keeps
    const std::string text = "a;" + field + "\nb";
    struct Lengths : ITokenizerCallback {
        using ITokenizerCallback::onLineBegin;
        using ITokenizerCallback::onLineEnd;
        bool onTokenizeBegin() override { return true; }
        void onTokenizeEnd() override {}
        bool onLineBegin(int) override { return true; }
        bool onLineEnd(int) override { return true; }
        bool onNextField(int, int, const char* text) override {
            lengths.push_back(std::strlen(text));
            return true;
        }
        std::vector<size_t> lengths;
    } lengths;
    CResultSetTokenizer(text.c_str()).tokenize(&lengths);
    EXPECT_EQ(lengths.lengths, (std::vector<size_t>{1, field.size(), 1}));
    EXPECT_EQ(walk("c;d"), (Events{"B", "L0", "0.0=c", "0.1=d", "E0", "end"}));  // after the trim
}
