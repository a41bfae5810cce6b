#include "session/time/TzifData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

uint32_t readUint32(const unsigned char* at) {
    return (static_cast<uint32_t>(at[0]) << 24) | (static_cast<uint32_t>(at[1]) << 16) |
           (static_cast<uint32_t>(at[2]) << 8) | static_cast<uint32_t>(at[3]);
}

int32_t readInt32(const unsigned char* at) { return static_cast<int32_t>(readUint32(at)); }

// Closes a descriptor on every path out of readFile.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// Sizes in the version-1 header and data block.
constexpr size_t kMagicSize = 4;
constexpr size_t kCountsSize = 24;  // six 32-bit counts
constexpr size_t kTypeSize = 6;     // UTC offset, daylight flag, abbreviation index

}  // namespace

bool TzifData::readFile(const char* path, std::vector<unsigned char>& bytes) {
    bytes.clear();
    if (path == nullptr) {
        return false;
    }
    // Non-blocking, so that a FIFO is refused by the type check below instead of waited on.
    const FileDescriptor fd(::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        return false;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        static_cast<uint64_t>(status.st_size) > maxFileSize) {
        return false;
    }
    bytes.resize(static_cast<size_t>(status.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            bytes.clear();
            return false;
        }
        if (n == 0) {
            break;  // the file shrank since fstat: what was read is the file
        }
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return got > 0;
}

bool TzifData::parse(const unsigned char* data, size_t size) {
    *this = TzifData();
    if (data == nullptr) {
        return false;
    }
    // The counts follow the magic, its version byte and 15 reserved bytes; a file without the
    // magic is read with its counts at 16.
    const bool hasMagic = size >= kMagicSize && std::memcmp(data, "TZif", kMagicSize) == 0;
    const size_t counts = hasMagic ? 20 : 16;
    if (size < counts + kCountsSize) {
        return false;
    }
    // In 64 bits, so that no count from the file can wrap the sum.
    const uint64_t timeCount = readUint32(data + counts + 12);
    const uint64_t typeCount = readUint32(data + counts + 16);
    const uint64_t charCount = readUint32(data + counts + 20);
    const uint64_t end = counts + kCountsSize + 5 * timeCount + kTypeSize * typeCount + charCount;
    if (typeCount == 0 || end > size) {
        return false;
    }
    const size_t times = counts + kCountsSize;
    const size_t indices = times + 4 * static_cast<size_t>(timeCount);
    for (size_t i = 0; i < timeCount; ++i) {
        if (data[indices + i] >= typeCount) {
            return false;
        }
    }
    m_data = data;
    m_times = times;
    m_indices = indices;
    m_types = indices + static_cast<size_t>(timeCount);
    m_transitionCount = static_cast<size_t>(timeCount);
    m_typeCount = static_cast<size_t>(typeCount);
    return true;
}

int64_t TzifData::transitionTime(size_t i) const {
    const int32_t seconds = readInt32(m_data + m_times + 4 * i);
    return seconds < 0 ? 0 : seconds;
}

TzifData::LocalTimeType TzifData::transitionType(size_t i) const {
    return type(m_data[m_indices + i]);
}

TzifData::LocalTimeType TzifData::type(size_t index) const {
    const unsigned char* at = m_data + m_types + kTypeSize * index;
    return LocalTimeType{readInt32(at), at[4] != 0};
}
