/*
 * Turns the text of a properties reply into a new reader filled with name and value pairs. The
 * collector sits on the stack and only refers to the reader, which parse keeps in a unique_ptr
 * until the walk is over, so an exception during the walk destroys it.
 */
#include "protocol/mox/PropertiesResponseProcessor.h"

#include <cstring>
#include <memory>
#include <string>

#include "protocol/mox/ResultSetTokenizer.h"

namespace {

// Pairs the fields of every line after the status line.
class PropertiesCollector final : public ITokenizerCallback {
public:
    explicit PropertiesCollector(PropertiesResponseReader& reader) noexcept : m_reader(reader) {}

    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override {}
    bool onLineBegin(int /*line*/) override {
        m_name.clear();
        // Forgets a name still waiting from the line before: after "a;1;b" the pair a, 1 is added
        // and b is dropped here.
        m_haveName = false;
        return true;
    }
    bool onLineEnd(int /*line*/) override { return true; }
    bool onNextField(int line, int /*field*/, const char* text) override {
        if (line == 0) {
            return true;
        }
        if (!m_haveName) {
            // Copied because the tokenizer's text is valid only during this call, while the value
            // comes with the next one.
            m_name = text;
            m_haveName = true;
        } else {
            m_reader.add(m_name.c_str(), text);
            m_haveName = false;
        }
        return true;
    }

private:
    PropertiesResponseReader& m_reader;
    std::string m_name;
    bool m_haveName = false;
};

}  // namespace

PropertiesResponseReader* PropertiesResponseProcessor::parse(const char* text) const {
    auto reader = std::make_unique<PropertiesResponseReader>();
    // The result-set tokenizer knows only ';' and '\n', the separators every reply uses.
    if (text == nullptr || m_fieldSeparator != ';' || m_lineSeparator != '\n' ||
        std::strchr(text, m_lineSeparator) == nullptr) {
        return reader.release();
    }
    PropertiesCollector collector(*reader);
    CResultSetTokenizer(text).tokenize(&collector);
    return reader.release();
}
