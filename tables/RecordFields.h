#pragma once

// Field kinds of the data records, their change mask, and the column-list macros that tie
// records, rows and the column schema together.
//
// Every table record is described by two column lists (X-macros): its server columns, which the
// server sends and the plain schema lists, and its calculated columns, which only the full schema
// adds. One list entry X(Name, Kind) gives a column: its id "Name", the record field Name and its
// kind (an IZelTableColumn::ZelTableColumnType). Its column number is its position, server
// columns first, and bit i of the record's change mask belongs to column i. Records, row
// accessors, row comparison and the schema factories are all expanded from these lists, so they
// cannot drift apart.
//
// Threads: texts of a record are written only before its row is published. Numbers, flags and the
// change mask of a live record may be written in place (calculated columns, change flags) on the
// thread that applies table updates while other threads read them, so every access to them inside
// the library is a relaxed atomic access (a plain load or store on this platform). An application
// that reads a cell through its pointer reads it without synchronisation and may see a
// calculation half done.

#include <atomic>
#include <cstdint>
#include <string>
#include <type_traits>

#include "tables/RecordText.h"
#include "velqor2/Columns.h"

namespace velqor2 {

using ColumnType = IZelTableColumn::ZelTableColumnType;

// Storage of a field of each kind, and what its typed row getter returns.
template <ColumnType Kind>
struct FieldKind;
template <>
struct FieldKind<IZelTableColumn::Integer> {
    using Field = int32_t;
    using Result = int;
};
template <>
struct FieldKind<IZelTableColumn::Double> {
    using Field = double;
    using Result = double;
};
template <>
struct FieldKind<IZelTableColumn::String> {
    using Field = RecordText;
    using Result = const char*;
};
template <>
struct FieldKind<IZelTableColumn::Date> {
    using Field = double;  // an OLE automation date; 0 when unset
    using Result = double;
};
template <>
struct FieldKind<IZelTableColumn::Boolean> {
    using Field = bool;  // one byte, 0 or 1
    using Result = bool;
};

template <ColumnType Kind>
using FieldOf = typename FieldKind<Kind>::Field;
template <ColumnType Kind>
using ResultOf = typename FieldKind<Kind>::Result;

static_assert(sizeof(bool) == 1, "a Boolean cell is one byte");
static_assert(sizeof(int32_t) == sizeof(int), "an Integer cell is a 32-bit int");

template <class T>
concept NumericField = std::is_arithmetic_v<T>;

template <NumericField T>
inline T loadRelaxed(const T& field) noexcept {
    static_assert(std::atomic_ref<T>::is_always_lock_free);
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}

template <NumericField T>
inline void storeRelaxed(T& field, T value) noexcept {
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

// What a typed getter returns: the text's characters, or the number by value.
inline const char* readField(const RecordText& field) noexcept { return field.c_str(); }
template <NumericField T>
inline T readField(const T& field) noexcept {
    return loadRelaxed(field);
}

// The cell pointer of a field: the NUL-terminated text itself, or the address of the number.
inline const void* cellPointer(const RecordText& field) noexcept { return field.c_str(); }
template <NumericField T>
inline const void* cellPointer(const T& field) noexcept {
    return &field;
}

// Whether two values of a field differ, as the row comparison and the calculated-field writes
// decide it: texts by length and bytes; doubles unless they compare equal (so NaN always
// differs, and 0 equals -0); integers and flags by value.
inline bool differs(const RecordText& a, const RecordText& b) noexcept { return !(a == b); }
template <NumericField T>
inline bool differs(const T& a, const T& b) noexcept {
    return !(loadRelaxed(a) == loadRelaxed(b));
}

// One change flag per column of a table's full schema: bit i of word i / 32 is column i. A table
// of more than 32 columns (orders) has two words. Column numbers outside 0 to Columns - 1 have no
// flag: test answers false and set does nothing.
//
// The operations are always inlined: out of line, g++ 12 folds their split-off parts for masks of
// different widths into one (identical code folding) and miscompiles the wider masks.
template <int Columns>
class ChangeMask {
public:
    static constexpr int kColumns = Columns;
    static constexpr int kWords = (Columns + 31) / 32;

    [[gnu::always_inline]] bool test(int column) const noexcept {
        const unsigned c = static_cast<unsigned>(column);
        if (c >= static_cast<unsigned>(Columns)) {
            return false;
        }
        return (loadRelaxed(m_words[c >> 5]) >> (c & 31u)) & 1u;
    }

    [[gnu::always_inline]] void set(int column, bool changed) noexcept {
        const unsigned c = static_cast<unsigned>(column);
        if (c >= static_cast<unsigned>(Columns)) {
            return;
        }
        std::atomic_ref<uint32_t> w(m_words[c >> 5]);
        const uint32_t bit = 1u << (c & 31u);
        // One thread writes a record's flags (its parser before the row is published, the
        // tables' one writer afterwards), so a load and a store suffice; readers see each word
        // whole. A flag that already reads as wanted is left alone.
        const uint32_t word = w.load(std::memory_order_relaxed);
        const uint32_t wanted = changed ? word | bit : word & ~bit;
        if (wanted != word) {
            w.store(wanted, std::memory_order_relaxed);
        }
    }

    // Word number index of the mask (0, and for orders also 1); 0 for a word it does not have.
    [[gnu::always_inline]] uint32_t word(int index) const noexcept {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(kWords)) {
            return 0;
        }
        return loadRelaxed(m_words[index]);
    }

    [[gnu::always_inline]] void setWord(int index, uint32_t value) noexcept {
        if (static_cast<unsigned>(index) < static_cast<unsigned>(kWords)) {
            storeRelaxed(m_words[index], value);
        }
    }

    [[gnu::always_inline]] bool any() const noexcept {
        for (int i = 0; i < kWords; ++i) {
            if (word(i) != 0) {
                return true;
            }
        }
        return false;
    }

    // Replaces every flag with those of other.
    [[gnu::always_inline]] void assign(const ChangeMask& other) noexcept {
        for (int i = 0; i < kWords; ++i) {
            setWord(i, other.word(i));
        }
    }

private:
    uint32_t m_words[kWords] = {};
};

// Writes a calculated value in place, as every calculation of the live tables does: stores value
// and sets the column's change flag when it differs from the value it replaces, clears the flag
// when it is the same. Returns whether the value changed.
template <NumericField T, int Columns>
inline bool writeCalculated(T& field, T value, ChangeMask<Columns>& changes, int column) noexcept {
    const T old = loadRelaxed(field);
    const bool changed = differs(old, value);
    storeRelaxed(field, value);
    changes.set(column, changed);
    return changed;
}

}  // namespace velqor2

// Expansions of a column-list entry X(Name, Kind).

// A record field of the column's kind, empty or zero.
#define VELQOR_RECORD_FIELD(Name, Kind) ::velqor2::FieldOf<IZelTableColumn::Kind> Name{};
// The column's number, as an enumerator of the table's column-number enum.
#define VELQOR_COLUMN_ENUMERATOR(Name, Kind) Name,
// Counts the entries of a list: 0 LIST(VELQOR_COUNT_COLUMN).
#define VELQOR_COUNT_COLUMN(Name, Kind) +1
// Calls visit(column number, pointer to the record field) for one column.
#define VELQOR_VISIT_COLUMN(Name, Kind) visit(static_cast<int>(ColumnNumber::Name), &Self::Name);

// The numbers of a table's columns: Enum::Name is column Name's number, Enum::Count the number
// of columns of the full schema and Enum::PlainCount that of the plain schema.
#define VELQOR_COLUMN_NUMBERS(Enum, SERVER, CALCULATED)                     \
    struct Enum {                                                          \
        enum : int { SERVER(VELQOR_COLUMN_ENUMERATOR) CALCULATED(VELQOR_COLUMN_ENUMERATOR) Count }; \
        static constexpr int PlainCount = 0 SERVER(VELQOR_COUNT_COLUMN);   \
    }

// The members every table record has after its fields:
// - Changes, its change mask, every flag clear in a new record;
// - a default constructor (empty texts, every number, flag and change flag 0);
// - a copying constructor taking a pointer to a source record: an independent copy of every
//   field and of the change mask, or a default record when the source is null;
// - forEachColumn(visit), which calls visit(number, &Record::Field) for every column of the full
//   schema in column order.
#define VELQOR_TABLE_RECORD_MEMBERS(Record, Enum, SERVER, CALCULATED)            \
    ::velqor2::ChangeMask<Enum::Count> Changes;                                 \
    Record() = default;                                                         \
    explicit Record(const Record* source) : Record(source ? *source : Record()) {} \
    template <class Visit>                                                      \
    static void forEachColumn(Visit&& visit) {                                  \
        using Self = Record;                                                    \
        using ColumnNumber = Enum;                                              \
        SERVER(VELQOR_VISIT_COLUMN)                                             \
        CALCULATED(VELQOR_VISIT_COLUMN)                                         \
    }
