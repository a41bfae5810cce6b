/*
 * Parses a properties reply into an ordered list of name and value pairs and publishes that list
 * to concurrent readers. PropertiesResponseProcessor::parse runs the tokenizer with a collector
 * that fills a PropertiesResponseReader, and SystemProperties takes ownership of such a reader
 * through its constructor or init. Getters share m_lock, while init and add take it exclusively.
 * The strings returned point into the list and are used after the lock is released, which is why
 * init retires a replaced list instead of deleting it directly.
 */
#include "session/SystemProperties.h"

#include <cstring>
#include <mutex>

#include "protocol/mox/ResultSetTokenizer.h"

// Null names and values are stored as empty strings. Duplicates are not checked, so a repeated
// name is appended as a further pair.
void PropertiesResponseReader::add(const char* name, const char* value) {
    m_pairs.emplace_back(name ? name : "", value ? value : "");
}

const char* PropertiesResponseReader::findProperty(const char* name) const {
    if (name == nullptr) {
        return nullptr;
    }
    // Linear search in insertion order: with A=1 followed by A=2, looking up A gives 1.
    for (const auto& pair : m_pairs) {
        if (pair.first == name) {
            return pair.second.c_str();
        }
    }
    return nullptr;
}

const char* PropertiesResponseReader::getProperty(int index, const char*& value) const {
    // Checking for a negative index first keeps the cast to size_t below from turning it into a
    // huge position.
    if (index < 0 || index >= size()) {
        value = nullptr;
        return nullptr;
    }
    const auto& pair = m_pairs[static_cast<std::size_t>(index)];
    value = pair.second.c_str();
    return pair.first.c_str();
}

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
        // Pairing starts afresh on each line, so a name left without a value at the end of one
        // line is dropped and never joined to the next line's first field.
        m_name.clear();
        m_haveName = false;
        return true;
    }
    bool onLineEnd(int /*line*/) override { return true; }
    bool onNextField(int line, int /*field*/, const char* text) override {
        if (line == 0) {
            return true;
        }
        // Fields alternate between name and value: A, 1, B, 2 give A=1 and B=2, and a fifth field
        // C would wait for a value and add nothing.
        if (!m_haveName) {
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

// The result is never null: unsupported separators, a null text or a text without a line break
// give an empty reader. The caller owns it; until release, the unique_ptr frees it if tokenizing
// throws.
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

SystemProperties::SystemProperties(PropertiesResponseReader* reader) : m_reader(reader) {}

SystemProperties::~SystemProperties() = default;

const char* SystemProperties::findProperty(const char* name) {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_reader ? m_reader->findProperty(name) : nullptr;
}

const char* SystemProperties::getProperty(int index, const char*& value) {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (!m_reader) {
        value = nullptr;
        return nullptr;
    }
    return m_reader->getProperty(index, value);
}

int SystemProperties::size() {
    std::shared_lock<std::shared_mutex> lock(m_lock);
    return m_reader ? m_reader->size() : 0;
}

// Takes ownership at once, so the new list is freed if a later step throws. A null reader is
// allowed and leaves no list, after which the getters return null and size returns 0.
void SystemProperties::init(PropertiesResponseReader* reader) {
    std::unique_ptr<PropertiesResponseReader> incoming(reader);
    // Inside a scope of its own, with room reserved before anything changes: retiring the
    // replaced list cannot fail once it is out.
    const ReadScope scope;
    rl::epoch::reserve(1);
    std::unique_ptr<PropertiesResponseReader> replaced;
    {
        // The lock covers just the two pointer moves; retiring happens after it is released.
        std::unique_lock<std::shared_mutex> lock(m_lock);
        replaced = std::move(m_reader);
        m_reader = std::move(incoming);
    }
    if (replaced) {
        rl::epoch::retire(replaced.release(), [](void* list) noexcept {
            delete static_cast<PropertiesResponseReader*>(list);
        });
    }
}

void SystemProperties::add(const char* name, const char* value) {
    std::unique_lock<std::shared_mutex> lock(m_lock);
    // Creates the list on first use, so pairs can be added before any reply has been passed to
    // init.
    if (!m_reader) {
        m_reader = std::make_unique<PropertiesResponseReader>();
    }
    m_reader->add(name, value);
}
