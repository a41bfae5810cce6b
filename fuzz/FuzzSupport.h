#pragma once

// Helpers shared by the fuzz harnesses: a failed check, a plain reading of MOX result-set text
// for differential checks, a live table reused from one input to the next, and record
// comparison. Each harness runs on one thread; nothing here is thread-safe.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "session/base/RefPtr.h"
#include "tables/InstrumentsTable.h"
#include "tables/RecordText.h"
#include "tables/TGenericTables.h"
#include "tables/TablesManager.h"
#include "tables/TablesSession.h"
#include "velqor2/ReaderFactory.h"

namespace fuzzsupport {

// A check failed: the fuzzer records the input.
[[noreturn]] inline void fail() { std::abort(); }

inline void check(bool condition) {
    if (!condition) {
        fail();
    }
}

// Result-set text read the plain way, as the format is described and independently of the
// tokenizer: the bytes before the first NUL; lines end at a line feed, and one that ends the text
// opens no further line; fields end at ';', and one that ends its line opens no further field,
// so a line with no bytes has no fields. Fields are copies, NUL-terminated.
using PlainLine = std::vector<std::string>;

// One line's fields, read the same plain way.
inline PlainLine splitFields(std::string_view line) {
    PlainLine fields;
    while (!line.empty()) {
        const std::size_t separator = line.find(';');
        fields.emplace_back(line.substr(0, separator));
        line = separator == std::string_view::npos ? std::string_view() : line.substr(separator + 1);
    }
    return fields;
}

// The lines of text, the first maxLines of them at most (for readers that look no further).
inline void splitPlainly(const char* text, std::vector<PlainLine>& lines,
                         std::size_t maxLines = SIZE_MAX) {
    lines.clear();
    std::string_view rest(text);
    while (!rest.empty() && lines.size() < maxLines) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        lines.push_back(splitFields(line));
    }
}

// Field values compared exactly: texts by bytes, doubles by bit pattern (so -0 differs from 0 and
// a NaN equals the same NaN), the rest by value.
inline bool sameValue(const velqor2::RecordText& a, const velqor2::RecordText& b) { return a == b; }
inline bool sameValue(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
template <class T>
    requires std::is_integral_v<T>
bool sameValue(T a, T b) {
    return a == b;
}

// Whether two table records have the same value in every column numbered below columns (the
// server's columns: Enum::PlainCount; every column: Enum::Count).
template <class Record>
bool sameColumns(const Record& a, const Record& b, int columns) {
    bool same = true;
    Record::forEachColumn([&](int column, auto field) {
        if (column < columns && !sameValue(a.*field, b.*field)) {
            same = false;
        }
    });
    return same;
}

// Calls visit(row) for every row of a live table (the walk's reference released after the call).
template <class Table, class Visit>
void forEachRow(Table& table, Visit&& visit) {
    IZelTableIterator it{};
    std::remove_pointer_t<decltype(table.getRow(0))>* found = nullptr;
    while (table.getNextRow(it, found)) {
        if (found == nullptr) {
            continue;
        }
        auto* row = static_cast<typename Table::Row*>(found);
        visit(row);
        row->release();
    }
}

// One live table (TGenericTables) kept from one input to the next, so that an input does not
// pay for building and destroying a table and its row map. After each input the harness hands
// reset() the ids of every row it found in the table (forEachRow); reset removes them (the
// table's deleted events run), or, when the input grew the row map past its first block, drops
// the table for a new one, so that every input starts from the same empty map.
template <class Table>
class ReusedTable {
public:
    Table* get() {
        if (!m_table) {
            m_table = RefPtr<Table>::adopt(new Table(nullptr));
        }
        return m_table.get();
    }

    template <class Ids>
    void reset(const Ids& ids) {
        if (!m_table) {
            return;
        }
        if (m_table->rows().cell_count() > Table::RowMap::kFirstCells) {
            m_table.reset();
            return;
        }
        for (const auto& id : ids) {
            check(m_table->rows().remove(std::string(id).c_str()));
        }
    }

private:
    RefPtr<Table> m_table;
};

// Adds an instrument for each offer id, with the fields the offers' calculations read (symbol
// "SYM<id>", a pip of 0.0001, price stream "S1"), so that offer lines of those ids are kept.
inline void addInstruments(InstrumentsTable& instruments, std::initializer_list<const char*> ids) {
    for (const char* id : ids) {
        auto record = std::make_unique<Instrument>();
        record->OfferID = id;
        record->Symbol = std::string("SYM") + id;
        record->SellAdj = 0.0001;
        record->PriceStream = "S1";
        instruments.add(std::move(record));
    }
}

// The session as a table manager sees it once connected, for harnesses that apply pushes: it
// hands out one reader factory (not owned) and does nothing else; setServerTime is the
// harness's.
class ReaderSession : public ITablesSession {
public:
    explicit ReaderSession(IZelResponseReaderFactory* readers) : m_readers(readers) {}
    IZelRequestFactory* getRequestFactory() override { return nullptr; }
    void subscribeResponse(IZelResponseListener*) override {}
    void subscribeResponseFirst(IZelResponseListener*) override {}
    void unsubscribeResponse(IZelResponseListener*) override {}
    void sendRequest(IZelRequest*) override {}
    ITableFiller* getTableFiller() override { return nullptr; }
    IZelResponseReaderFactory* getResponseReaderFactory() override {
        m_readers->addRef();
        return m_readers;
    }

private:
    IZelResponseReaderFactory* const m_readers;
};

}  // namespace fuzzsupport
