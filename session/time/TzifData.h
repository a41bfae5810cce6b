#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The version-1 data block of a compiled time-zone file (TZif, big-endian), read in place: a
// view over bytes the caller keeps alive while the view is used.
//
// parse checks the whole block before anything is read from it: the counts and the parts they
// describe (transition times, their type indices, the types and the abbreviation text) must lie
// within the bytes given, there must be at least one type, and every transition's type index
// must name one of the types. Afterwards every accessor with an index below its count stays
// within the bytes.
//
// readFile loads such a file: only a regular file of at most maxFileSize bytes is read, opened
// without blocking (a FIFO or a device is refused, not waited on), and the bytes actually read
// are what is parsed.
class TzifData {
public:
    // Larger than any compiled zone file (a few kilobytes); bounds what one file can make the
    // library allocate.
    static constexpr size_t maxFileSize = 1024 * 1024;

    struct LocalTimeType {
        int32_t utcOffset;  // seconds east of UTC
        bool isDaylight;
    };

    // Reads the whole file at path into bytes; false (bytes left empty) for a file that cannot
    // be opened, is not a regular file, is empty or larger than maxFileSize, or fails to read.
    static bool readFile(const char* path, std::vector<unsigned char>& bytes);

    // Takes data (size bytes) as the file's contents; false when the block is incomplete or
    // inconsistent as described above (the view is then empty).
    bool parse(const unsigned char* data, size_t size);

    size_t transitionCount() const { return m_transitionCount; }
    size_t typeCount() const { return m_typeCount; }
    // Moment of transition i in seconds since 1970-01-01 UTC; a moment before 1970 counts as 0.
    int64_t transitionTime(size_t i) const;
    // The local-time type in force from transition i on.
    LocalTimeType transitionType(size_t i) const;
    LocalTimeType type(size_t index) const;

private:
    const unsigned char* m_data = nullptr;
    size_t m_times = 0;    // position of the transition times
    size_t m_indices = 0;  // position of their type indices
    size_t m_types = 0;    // position of the types, six bytes each
    size_t m_transitionCount = 0;
    size_t m_typeCount = 0;
};
