#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <string_view>

namespace velqor2 {

// A text field of a data record: an owned, NUL-terminated text of any length in 16 bytes. A text
// of up to 15 characters lives inside the field itself; a longer one in a block of its own,
// allocated to its exact length. Most ids, codes and dates of a record fit inside, so a record
// costs one allocation, not one per text. It offers the part of std::string's interface the
// records' readers and writers use, converts to std::string_view implicitly, and compares with
// texts of every kind by length and bytes.
//
// Lifetime: c_str() (and data()) stays valid, and its characters unchanged, until the field is
// assigned again or destroyed; for a live record that is the life of its row, since texts are
// written only before a row is published.
//
// Threads: as any plain value; a live record's texts are only read.
class RecordText {
public:
    static constexpr std::size_t kInline = 15;

    RecordText() noexcept { setEmpty(); }
    RecordText(const RecordText& other) {
        if (!other.outside()) {
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        } else {
            setEmpty();
            assign(other.data(), other.size());
        }
    }
    RecordText(RecordText&& other) noexcept {
        std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
        other.setEmpty();
    }
    explicit RecordText(std::string_view text) : RecordText() { assign(text.data(), text.size()); }
    ~RecordText() { release(); }

    RecordText& operator=(const RecordText& other) {
        if (this == &other) {
            return *this;
        }
        if (!other.outside()) {
            // A text inside is its 16 bytes.
            release();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            return *this;
        }
        return assign(other.data(), other.size());
    }
    RecordText& operator=(RecordText&& other) noexcept {
        if (this != &other) {
            release();
            std::memcpy(m_bytes, other.m_bytes, sizeof m_bytes);
            other.setEmpty();
        }
        return *this;
    }
    RecordText& operator=(const char* text) { return assign(text); }
    RecordText& operator=(const std::string& text) { return assign(text.data(), text.size()); }
    RecordText& operator=(std::string_view text) { return assign(text.data(), text.size()); }

    // A null text stores the empty text.
    RecordText& assign(const char* text) {
        return text ? assign(text, std::strlen(text)) : assign("", 0);
    }
    RecordText& assign(std::string_view text) { return assign(text.data(), text.size()); }
    // Copies size characters of text (which may be this field's own characters). std::bad_alloc
    // leaves the field as it was.
    RecordText& assign(const char* text, std::size_t size) {
        if (size <= kInline) {
            // Every byte past the text is 0, so that two texts held inside are equal exactly
            // when their 16 bytes are.
            char copy[sizeof m_bytes] = {};
            std::memcpy(copy, text, size);
            copy[kTag] = static_cast<char>(kInline - size);  // 0 (a NUL) at 15 characters
            release();
            std::memcpy(m_bytes, copy, sizeof m_bytes);
            return *this;
        }
        if (size > UINT32_MAX) {
            throw std::bad_alloc();
        }
        char* block = new char[size + 1];
        std::memcpy(block, text, size);
        block[size] = '\0';
        release();
        const uint32_t length = static_cast<uint32_t>(size);
        std::memcpy(m_bytes, &block, sizeof block);
        std::memcpy(m_bytes + kLength, &length, sizeof length);
        m_bytes[kTag] = kOutside;
        return *this;
    }
    void clear() noexcept {
        release();
        setEmpty();
    }

    const char* c_str() const noexcept { return data(); }
    const char* data() const noexcept {
        if (!outside()) {
            return m_bytes;
        }
        const char* block;
        std::memcpy(&block, m_bytes, sizeof block);
        return block;
    }
    std::size_t size() const noexcept {
        if (!outside()) {
            return kInline - static_cast<unsigned char>(m_bytes[kTag]);
        }
        uint32_t length;
        std::memcpy(&length, m_bytes + kLength, sizeof length);
        return length;
    }
    std::size_t length() const noexcept { return size(); }
    bool empty() const noexcept { return size() == 0; }
    // The first character; NUL for the empty text.
    char first() const noexcept { return outside() ? data()[0] : m_bytes[0]; }
    // Character index (index < size()); at size() the NUL.
    char operator[](std::size_t index) const noexcept { return data()[index]; }
    const char* begin() const noexcept { return data(); }
    const char* end() const noexcept { return data() + size(); }

    std::string_view view() const noexcept { return std::string_view(data(), size()); }
    operator std::string_view() const noexcept { return view(); }  // NOLINT: implicit by design
    std::string str() const { return std::string(data(), size()); }

    friend bool operator==(const RecordText& a, const RecordText& b) noexcept {
        if (!a.outside() && !b.outside()) {
            uint64_t wa[2], wb[2];
            std::memcpy(wa, a.m_bytes, sizeof wa);
            std::memcpy(wb, b.m_bytes, sizeof wb);
            return wa[0] == wb[0] && wa[1] == wb[1];
        }
        return a.view() == b.view();
    }
    friend bool operator==(const RecordText& a, std::string_view b) noexcept {
        return a.view() == b;
    }
    friend bool operator==(const RecordText& a, const char* b) noexcept {
        return b != nullptr && a.view() == std::string_view(b);
    }
    friend bool operator==(const RecordText& a, const std::string& b) noexcept {
        return a.view() == std::string_view(b);
    }

    friend std::ostream& operator<<(std::ostream& out, const RecordText& text) {
        return out << text.view();
    }

private:
    // Byte 15 tells the two forms apart: 0 to 15 (15 minus the length) inside, kOutside for a
    // block; a block's pointer is in bytes 0 to 7 and its length in bytes 8 to 11.
    static constexpr std::size_t kTag = 15;
    static constexpr std::size_t kLength = 8;
    static constexpr char kOutside = static_cast<char>(0x80);

    bool outside() const noexcept { return m_bytes[kTag] == kOutside; }
    void setEmpty() noexcept {
        std::memset(m_bytes, 0, sizeof m_bytes);
        m_bytes[kTag] = static_cast<char>(kInline);
    }
    void release() noexcept {
        if (outside()) {
            char* block;
            std::memcpy(&block, m_bytes, sizeof block);
            delete[] block;
        }
    }

    alignas(8) char m_bytes[16];
};

static_assert(sizeof(RecordText) == 16);

}  // namespace velqor2
