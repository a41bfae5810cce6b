#include "protocol/mox/ResultSetTokenizer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

bool ITokenizerCallback::onLineBegin(int line, char*) { return onLineBegin(line); }

bool ITokenizerCallback::onLineEnd(int line, char*) { return onLineEnd(line); }

bool ITokenizerCallback::onNextSizedField(int line, int field, const char* text, std::size_t) {
    return onNextField(line, field, text);
}

bool ITokenizerCallback::onLineFields(int line, const FieldText* fields, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (!onNextSizedField(line, static_cast<int>(i), fields[i].text, fields[i].length)) {
            return false;
        }
    }
    return true;
}

namespace {

// One walk's copy of the line it is on, and the fields of that line.
class LineBuffer {
public:
    // Room for size bytes; the contents are not kept.
    char* reserve(std::size_t size) {
        if (size > m_capacity) {
            std::size_t capacity = m_capacity < 256 ? 256 : m_capacity;
            while (capacity < size) {
                capacity = capacity > SIZE_MAX / 2 ? size : capacity * 2;
            }
            m_data.reset();  // the old contents are not needed: free before allocating
            m_capacity = 0;
            m_data.reset(new char[capacity]);
            m_capacity = capacity;
        }
        return m_data.get();
    }

    void trim(std::size_t retained) noexcept {
        if (m_capacity > retained) {
            m_data.reset();
            m_capacity = 0;
        }
        if (m_fieldCapacity * sizeof(FieldText) > retained) {
            m_fields.reset();
            m_fieldCapacity = 0;
        }
    }

    // Room for count fields of the line, the first used ones kept.
    FieldText* fieldRoom(std::size_t count, std::size_t used) {
        if (count > m_fieldCapacity) {
            std::size_t capacity = m_fieldCapacity < 64 ? 64 : m_fieldCapacity;
            while (capacity < count) {
                capacity *= 2;
            }
            std::unique_ptr<FieldText[]> grown(new FieldText[capacity]);
            if (used > 0) {
                std::memcpy(grown.get(), m_fields.get(), used * sizeof(FieldText));
            }
            m_fields = std::move(grown);
            m_fieldCapacity = capacity;
        }
        return m_fields.get();
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
    std::unique_ptr<FieldText[]> m_fields;  // of the line
    std::size_t m_fieldCapacity = 0;
};

// The buffers of one thread, one per nesting level of walks.
struct ThreadBuffers {
    std::vector<std::unique_ptr<LineBuffer>> levels;
    std::size_t depth = 0;
};

thread_local ThreadBuffers t_buffers;

// The buffer of the walk that makes it, for the walk's duration: the thread's buffer of the next
// nesting level.
class BufferLease {
public:
    BufferLease() {
        ThreadBuffers& buffers = t_buffers;
        if (buffers.levels.size() <= buffers.depth) {
            buffers.levels.push_back(std::make_unique<LineBuffer>());
        }
        m_buffer = buffers.levels[buffers.depth].get();
        ++buffers.depth;
    }
    ~BufferLease() {
        --t_buffers.depth;
        m_buffer->trim(CResultSetTokenizer::kRetainedBufferBytes);
    }
    BufferLease(const BufferLease&) = delete;
    BufferLease& operator=(const BufferLease&) = delete;

    LineBuffer& buffer() const noexcept { return *m_buffer; }

private:
    LineBuffer* m_buffer;
};

}  // namespace

CResultSetTokenizer::CResultSetTokenizer(const char* text) noexcept : m_text(text ? text : "") {}

CResultSetTokenizer::~CResultSetTokenizer() = default;

namespace {

// Bytes kept zero behind a line's copy, so that the field scan may read whole 16-byte groups.
constexpr std::size_t kScanSlack = 16;

// The ';'-separated fields of one line's copy (length bytes, NUL-terminated, kScanSlack zero
// bytes behind) into the buffer's fields, each NUL-terminated in place; gives their number.
// The separators are found sixteen bytes at a time.
std::size_t splitFields(char* copy, std::size_t length, LineBuffer& buffer) {
    FieldText* fields = buffer.fieldRoom(17, 0);
    std::size_t count = 0;
    std::size_t start = 0;
    auto emit = [&](std::size_t stop) {
        copy[stop] = '\0';
        fields[count++] = FieldText{copy + start, stop - start};
        start = stop + 1;
    };
#if defined(__SSE2__)
    const __m128i separators = _mm_set1_epi8(';');
    for (std::size_t group = 0; group < length; group += 16) {
        fields = buffer.fieldRoom(count + 17, count);  // a group ends sixteen fields at most
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(copy + group));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, separators)));
        if (length - group < 16) {
            mask &= (1u << (length - group)) - 1u;
        }
        for (; mask != 0; mask &= mask - 1u) {
            emit(group + static_cast<std::size_t>(__builtin_ctz(mask)));
        }
    }
#else
    for (std::size_t i = 0; i < length; ++i) {
        if (copy[i] == ';') {
            fields = buffer.fieldRoom(count + 2, count);
            emit(i);
        }
    }
#endif
    // Past a ';' that ends the line, start is the length: no empty field follows (the room
    // asked for above covers this last one).
    if (start < length) {
        emit(length);
    }
    return count;
}

}  // namespace

void CResultSetTokenizer::tokenize(ITokenizerCallback* callback) const {
    if (callback == nullptr || !callback->onTokenizeBegin()) {
        return;
    }
    const char* p = m_text;
    if (*p != '\0') {
        BufferLease lease;
        int line = -1;
        while (*p != '\0') {
            ++line;
            const char* end = strchrnul(p, '\n');
            const std::size_t length = static_cast<std::size_t>(end - p);
            char* copy = lease.buffer().reserve(length + 1 + kScanSlack);
            std::memcpy(copy, p, length);
            char* const lineEnd = copy + length;
            std::memset(lineEnd, 0, 1 + kScanSlack);
            if (!callback->onLineBegin(line, copy)) {
                return;
            }
            const std::size_t count = splitFields(copy, length, lease.buffer());
            if (count > 0 && !callback->onLineFields(line, lease.buffer().fieldRoom(count, count), count)) {
                return;
            }
            if (!callback->onLineEnd(line, lineEnd)) {
                return;
            }
            p = *end == '\n' ? end + 1 : end;
        }
    }
    callback->onTokenizeEnd();
}
