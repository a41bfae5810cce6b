#include "protocol/mox/ResultSetTokenizer.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

bool ITokenizerCallback::onLineBegin(int line, char*) { return onLineBegin(line); }

bool ITokenizerCallback::onLineEnd(int line, char*) { return onLineEnd(line); }

namespace {

// One walk's copy of the line it is on.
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
    }

private:
    std::unique_ptr<char[]> m_data;
    std::size_t m_capacity = 0;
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
            char* copy = lease.buffer().reserve(length + 1);
            std::memcpy(copy, p, length);
            char* const lineEnd = copy + length;
            *lineEnd = '\0';
            if (!callback->onLineBegin(line, copy)) {
                return;
            }
            int field = -1;
            for (char* start = copy; start < lineEnd;) {
                char* stop = static_cast<char*>(
                    std::memchr(start, ';', static_cast<std::size_t>(lineEnd - start)));
                if (stop == nullptr) {
                    stop = lineEnd;
                }
                *stop = '\0';
                if (!callback->onNextField(line, ++field, start)) {
                    return;
                }
                // Past a ';' that ends the line, start reaches lineEnd: no empty field follows.
                start = stop + 1;
            }
            if (!callback->onLineEnd(line, lineEnd)) {
                return;
            }
            p = *end == '\n' ? end + 1 : end;
        }
    }
    callback->onTokenizeEnd();
}
