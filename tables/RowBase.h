#pragma once

#include <atomic>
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
    std::unique_ptr<Event> event;
    void ensure() {
        if (!event) {
            event = std::make_unique<Event>();
        }
    }
};
template <>
struct CalculateEventSlot<void> {
    void ensure() {}
};

// Common part of the seven row classes: the reference-counted view of one data record, serving
// as a reader row (plain) or as a row of a live table.
//
// Row is the row class, ITableRow its table-row interface, Record its data record, Table its
// table and Event the type of its calculate event (void for the classes without one).
//
// Ownership: the row adopts its record and deletes it with itself, when the last reference is
// released (on whatever thread releases it). Threads: nothing but the count is locked; see
// tables/RecordFields.h for the fields that may change while the row is read.
template <class Row, class ITableRow, class Record, ZelTable Table, class Event = void>
class RowBase : public TThreadSafeAddRefImpl<ITableRow> {
public:
    static constexpr ZelTable kTable = Table;
    using RecordType = Record;

    // Adopts record (a new default record when null). A table row (plain false) gets an empty
    // calculate event.
    RowBase(Record* record, bool plain) : m_record(record ? record : new Record()), m_plain(plain) {
        if (!plain) {
            m_calculate.ensure();
        }
    }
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
    bool isPlain() const noexcept { return m_plain.load(std::memory_order_relaxed); }

    // Turns a reader row into a table row: clears the plain flag and, for the classes with a
    // calculate event, creates an empty one unless the row has one already.
    void makeTableRow() {
        m_calculate.ensure();
        m_plain.store(false, std::memory_order_relaxed);
    }

    // The row's calculate event; null while the row is a reader row.
    Event* calculateEvent() const noexcept
        requires(!std::is_void_v<Event>)
    {
        return m_calculate.event.get();
    }

    // Whether the row is connected to the changed event of its instrument (orders and trades,
    // see tables/calc/RowTriggers.h). Changed only inside the writing of the tables.
    bool instrumentConnected() const noexcept {
        return m_instrumentConnected.load(std::memory_order_relaxed);
    }
    void setInstrumentConnected(bool connected) noexcept {
        m_instrumentConnected.store(connected, std::memory_order_relaxed);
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
        if (Event* event = m_calculate.event.get()) {
            event->fire(args...);
        }
    }

private:
    static const Column* fullColumn(int column) noexcept {
        TableColumnCollection* full = ColumnsFactory::lendColumnsForTable(Table);
        return full ? full->getColumn(column) : nullptr;
    }

    const std::unique_ptr<Record> m_record;
    std::atomic<bool> m_plain;
    std::atomic<bool> m_instrumentConnected{false};
    [[no_unique_address]] CalculateEventSlot<Event> m_calculate;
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
