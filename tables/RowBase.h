#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

#include "schema/Column.h"
#include "schema/ColumnsFactory.h"
#include "schema/TableColumnCollection.h"
#include "tables/CalculateEvent.h"
#include "tables/RecordFields.h"
#include "velqor2/Rows.h"

namespace velqor2 {

// The calculate event a row owns, or nothing for the row classes without one.
template <class Event>
struct CalculateEventSlot {
    Event event;
};
template <>
struct CalculateEventSlot<void> {};

// Common part of the seven row classes: the reference-counted view of one data record, serving
// as a reader row (plain) or as a row of a live table.
//
// Row is the row class, ITableRow its table-row interface, Record its data record, Table its
// table and Event the type of its calculate event (void for the classes without one).
//
// Ownership: the row adopts its record and deletes it with itself, when the last reference is
// released (on whatever thread releases it). Threads: nothing but the count is locked; see
// tables/RecordFields.h for the fields that may change while the row is read.
//
// Size: a row is its counting base, one word of flags (the plain flag, and bits the row class
// may use: kClassFlags), the record pointer and, for the classes with one, the calculate event;
// the flags word sits in the counting base's tail padding.
template <class Row, class ITableRow, class Record, ZelTable Table, class Event = void>
class RowBase : public TThreadSafeAddRefImpl<ITableRow> {
public:
    static constexpr ZelTable kTable = Table;
    using RecordType = Record;

    // Adopts record (a new default record when null). A table row (plain false) gets an empty
    // calculate event.
    RowBase(Record* record, bool plain)
        : m_flags(plain ? kPlain : 0u), m_record(record ? record : new Record()) {}
    ~RowBase() override = default;

    // The cell of column (a number of the table's full schema, whatever columns() reports),
    // through the registry's column; null outside the full schema. The full form of the row's
    // own table is bound to this row class, so the column's table check is not needed.
    const void* getCell(int column) override {
        const Column* bound = fullColumn(column);
        return bound ? bound->cellOfOwnRow(this) : nullptr;
    }
    // The change flag of column through the registry's column; false outside the full schema.
    bool isCellChanged(int column) override {
        const Column* bound = fullColumn(column);
        return bound && bound->changeOfOwnRow(this);
    }
    // The plain schema for a reader row, the full schema for a table row, with a reference added;
    // null for a summary reader row (the summary table has no plain schema) and when the
    // registry cannot be built.
    IZelTableColumnCollection* columns() override {
        try {
            ColumnsFactory* registry = ColumnsFactory::getInst();
            return isPlain() ? registry->getColumns(Table) : registry->getColumnsForTable(Table);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    ZelTable tableType() override { return Table; }

    Record* record() const noexcept { return m_record.get(); }
    bool isPlain() const noexcept { return (m_flags.load(std::memory_order_relaxed) & kPlain) != 0; }

    // Turns a reader row into a table row: clears the plain flag, which gives the classes with a
    // calculate event their (empty) event.
    void makeTableRow() noexcept { m_flags.fetch_and(~kPlain, std::memory_order_relaxed); }

    // The row's calculate event; null while the row is a reader row.
    Event* calculateEvent() const noexcept
        requires(!std::is_void_v<Event>)
    {
        return isPlain() ? nullptr : &m_calculate.event;
    }

protected:
    // Row comparison: sets flag i of this record's change mask when field i differs from that of
    // other's record and clears it otherwise, for every column of the full schema; true when any
    // flag is set. Writes nothing else; other is only read. Null other: false, nothing touched.
    bool compareWith(const Row* other) noexcept {
        if (!other) {
            return false;
        }
        const Record& mine = *m_record;
        const Record& theirs = *other->record();
        decltype(Record::Changes) diff;
        Record::forEachColumn([&](int column, auto field) {
            if (differs(mine.*field, theirs.*field)) {
                diff.set(column, true);
            }
        });
        m_record->Changes.assign(diff);
        return diff.any();
    }

    void fireCalculate(auto... args) const
        requires(!std::is_void_v<Event>)
    {
        if (!isPlain()) {
            m_calculate.event.fire(args...);
        }
    }

    // The bits of the flags word the row class may use (set before the row is published, read
    // with relaxed loads): bits 8 to 31.
    static constexpr uint32_t kClassFlags = ~0xFFu;
    uint32_t classFlags() const noexcept { return m_flags.load(std::memory_order_relaxed) & kClassFlags; }
    void setClassFlags(uint32_t flags) noexcept {
        uint32_t old = m_flags.load(std::memory_order_relaxed);
        while (!m_flags.compare_exchange_weak(old, (old & ~kClassFlags) | (flags & kClassFlags),
                                              std::memory_order_relaxed)) {
        }
    }

private:
    static const Column* fullColumn(int column) noexcept {
        TableColumnCollection* full = ColumnsFactory::lendColumnsForTable(Table);
        return full ? full->getColumn(column) : nullptr;
    }

    static constexpr uint32_t kPlain = 1u;

    std::atomic<uint32_t> m_flags;
    const std::unique_ptr<Record> m_record;
    [[no_unique_address]] mutable CalculateEventSlot<Event> m_calculate;
};

}  // namespace velqor2

// Expansions of a column-list entry X(Name, Kind) inside a row class that declares the alias
// Col for its table's column numbers: the typed getter of the row interfaces, the cell accessor
// get<Name>AsVariant and the change test is<Name>Changed that the column schema binds.
#define VELQOR_ROW_COLUMN_MEMBERS(Name, Kind)                                  \
    ::velqor2::ResultOf<IZelTableColumn::Kind> get##Name() override {          \
        return ::velqor2::readField(record()->Name);                           \
    }                                                                          \
    const void* get##Name##AsVariant() const {                                 \
        return ::velqor2::cellPointer(record()->Name);                         \
    }                                                                          \
    bool is##Name##Changed() const { return record()->Changes.test(Col::Name); }
