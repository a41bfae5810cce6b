// The MOX result-set tokenizer on arbitrary text. The first byte chooses after how many callbacks
// the walk is stopped (0: never) and whether a field walks the text again from inside its
// callback; the rest is the text. Checks that the fields of every line join back into the line
// (a trailing ';' aside), that a line without bytes has no fields, that a stopped walk reports
// nothing more, and that the text is not changed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "protocol/mox/ResultSetTokenizer.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

class Checker final : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    Checker(const std::string& text, unsigned stopAfter, bool nest)
        : m_stopAfter(stopAfter), m_nest(nest) {
        // The expected lines: split at line feeds, no line after a final one.
        std::string current;
        for (char c : text) {
            if (c == '\n') {
                m_lines.push_back(current);
                current.clear();
            } else {
                current += c;
            }
        }
        if (!current.empty()) {
            m_lines.push_back(current);
        }
    }

    bool onTokenizeBegin() override { return step(); }
    void onTokenizeEnd() override {
        if (m_stopped || m_open || m_line + 1 != static_cast<int>(m_lines.size())) {
            fail();
        }
        m_ended = true;
    }
    bool onLineBegin(int line) override {
        if (m_stopped || m_open || line != m_line + 1 || line >= static_cast<int>(m_lines.size())) {
            fail();
        }
        m_line = line;
        m_open = true;
        m_fields.clear();
        return step();
    }
    bool onLineEnd(int line) override {
        if (m_stopped || !m_open || line != m_line) {
            fail();
        }
        const std::string& expected = m_lines[static_cast<size_t>(line)];
        std::string joined;
        for (size_t i = 0; i < m_fields.size(); ++i) {
            joined += (i == 0 ? "" : ";") + m_fields[i];
        }
        if (m_fields.empty() != expected.empty() ||
            (joined != expected && joined + ";" != expected)) {
            fail();
        }
        m_open = false;
        return step();
    }
    bool onNextField(int line, int field, const char* text) override {
        if (m_stopped || !m_open || line != m_line || field != static_cast<int>(m_fields.size())) {
            fail();
        }
        m_fields.emplace_back(text);
        if (m_nest && field == 1) {
            Checker inner(m_fields.back(), 0, false);
            CResultSetTokenizer(m_fields.back().c_str()).tokenize(&inner);
            if (!inner.m_ended || m_fields.back() != text) {
                fail();
            }
        }
        return step();
    }

    bool stopped() const { return m_stopped; }
    bool ended() const { return m_ended; }

private:
    bool step() {
        if (m_stopAfter != 0 && ++m_calls == m_stopAfter) {
            m_stopped = true;
            return false;
        }
        return true;
    }

    std::vector<std::string> m_lines;
    std::vector<std::string> m_fields;
    unsigned m_stopAfter;
    unsigned m_calls = 0;
    bool m_nest;
    int m_line = -1;
    bool m_open = false;
    bool m_stopped = false;
    bool m_ended = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned control = data[0];
    // The text ends at its first NUL, as the tokenizer reads it.
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text.resize(std::char_traits<char>::length(text.c_str()));
    const std::string before = text;
    Checker checker(text, control & 0x7f, (control & 0x80) != 0);
    CResultSetTokenizer(text.c_str()).tokenize(&checker);
    if (text != before || (!checker.stopped() && !checker.ended())) {
        fail();
    }
    return 0;
}
