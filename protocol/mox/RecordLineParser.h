#pragma once

#include <memory>
#include <string>
#include <utility>

#include "protocol/mox/MoxColumns.h"
#include "protocol/mox/ResultSetTokenizer.h"

namespace velqor2::mox {

// Common part of the MOX parsers that read one record per line of a result-set text: line 0 is a
// header, skipped whole (unless the reply has none), every further line starts a new empty
// Record, its fields go through onNextFieldInner into the record by the parser's column map, and
// its end hands the record to finishLine. The parsers never stop the walk: a short line leaves
// the fields it lacks at their defaults, extra fields are ignored.
//
// Ownership: the record of the line being read belongs to the parser until finishLine takes it;
// one left unfinished (a line whose end was never reported) goes with the parser.
// Threads: one parser serves one walk on one thread.
template <class Record>
class TRecordLineParser : public ITokenizerCallback {
public:
    using ITokenizerCallback::onLineBegin;
    using ITokenizerCallback::onLineEnd;

    ~TRecordLineParser() override = default;
    TRecordLineParser(const TRecordLineParser&) = delete;
    TRecordLineParser& operator=(const TRecordLineParser&) = delete;

    bool onTokenizeBegin() override { return true; }
    void onTokenizeEnd() override {}

    // A row line starts a new empty record (one left unfinished before it is destroyed).
    bool onLineBegin(int line) override {
        if (!isHeader(line)) {
            m_record = std::make_unique<Record>();
        }
        return true;
    }
    bool onNextField(int line, int field, const char* text) override {
        return isHeader(line) ? true : onNextFieldInner(line, field, text);
    }
    // A row line's record goes to finishLine.
    bool onLineEnd(int line) override {
        if (!isHeader(line) && m_record) {
            finishLine(line, std::move(m_record));
        }
        return true;
    }

    // Stores column of the current record as the column map says; an unlisted column, or no
    // current record, changes nothing. Always true.
    virtual bool onNextFieldInner(int line, int column, const char* text) {
        (void)line;
        storeField(column, text, std::char_traits<char>::length(text));
        return true;
    }

    // The record of the line being read; null between lines.
    Record* record() const noexcept { return m_record.get(); }
    // Destroys the record of the line being read: the line gives nothing.
    void dropRecord() noexcept { m_record.reset(); }

protected:
    // header: whether line 0 is a header to skip.
    TRecordLineParser(ColumnMapView<Record> columns, bool header) noexcept
        : m_columns(columns), m_header(header) {}

    // Receives the record of a finished row line.
    virtual void finishLine(int line, std::unique_ptr<Record> record) = 0;

    bool isHeader(int line) const noexcept { return m_header && line == 0; }
    // onNextFieldInner's store, for a text of known length (no call through the class's table).
    void storeField(int column, const char* text, std::size_t length) {
        if (m_record) {
            storeColumn(m_columns, *m_record, column, text, length);
        }
    }
    // The same for count fields at once, field i into column i.
    void storeFields(const FieldText* fields, std::size_t count) {
        Record* record = m_record.get();
        if (record == nullptr) {
            return;
        }
        const std::size_t mapped = count < m_columns.size() ? count : m_columns.size();
        for (std::size_t i = 0; i < mapped; ++i) {
            if (const StoreField<Record> store = m_columns[i].store) {
                store(*record, fields[i].text, fields[i].length);
            }
        }
    }
    std::unique_ptr<Record> takeRecord() noexcept { return std::move(m_record); }
    ColumnMapView<Record> columnMap() const noexcept { return m_columns; }

private:
    const ColumnMapView<Record> m_columns;
    const bool m_header;
    std::unique_ptr<Record> m_record;
};

}  // namespace velqor2::mox
