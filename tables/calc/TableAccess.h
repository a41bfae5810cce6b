#pragma once

// Lock-free reads of the live tables for the calculated fields: one row by id, and a walk over
// every row. findIn and forEachIn hand out rows with a reference of their own, released by the
// holder; lendFrom lends a row for the span of a ReadSpan (see CalculationTables.h).

#include <new>
#include <type_traits>
#include <utility>

#include "tables/calc/CalculationTables.h"

#include "session/base/RefPtr.h"
#include "tables/TGenericTables.h"

namespace velqor2::calc {

// The row of table with that id; empty for a null table, an unknown id, or without memory.
template <class Table>
RefPtr<typename Table::Row> findIn(Table* table, const char* id) noexcept {
    using Row = typename Table::Row;
    if (table == nullptr || id == nullptr) {
        return RefPtr<Row>();
    }
    Row* row = nullptr;
    try {
        if (!table->rows().find(id, row)) {
            return RefPtr<Row>();
        }
    } catch (const std::bad_alloc&) {
        return RefPtr<Row>();
    }
    return RefPtr<Row>::adopt(row);
}

template <class Table>
RefPtr<typename Table::Row> findIn(const RefPtr<Table>& table, const char* id) noexcept {
    return findIn(table.get(), id);
}

// The row of table with that id, lent without a reference of its own: valid while the ReadSpan
// the caller holds lasts. Null for a null table, an unknown id, or without memory.
template <class Table>
typename Table::Row* lendFrom(const ReadSpan& span, Table* table, const char* id) noexcept {
    using Row = typename Table::Row;
    if (!span || table == nullptr || id == nullptr) {
        return nullptr;
    }
    Row* row = nullptr;
    try {
        return table->rows().find_lent(id, row) ? row : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template <class Table>
typename Table::Row* lendFrom(const ReadSpan& span, const RefPtr<Table>& table,
                              const char* id) noexcept {
    return lendFrom(span, table.get(), id);
}

// As lendFrom, remembering the lookup in hint (see rl::lent_hint), so that the next lookup of the
// same id is answered without searching while the row stays. hint is used only inside span.
template <class Table>
typename Table::Row* lendFrom(const ReadSpan& span, Table* table, const char* id,
                              rl::lent_hint& hint) noexcept {
    using Row = typename Table::Row;
    if (!span || table == nullptr || id == nullptr) {
        return nullptr;
    }
    Row* row = nullptr;
    try {
        return table->rows().find_lent(id, row, hint) ? row : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template <class Table>
typename Table::Row* lendFrom(const ReadSpan& span, const RefPtr<Table>& table, const char* id,
                              rl::lent_hint& hint) noexcept {
    return lendFrom(span, table.get(), id, hint);
}

// Calls visit(row) for every row of table in iteration order (nothing for a null table); a visit
// that returns a bool ends the walk by returning false. Rows that change meanwhile may be missed
// or met twice, as the map's walk allows.
template <class Table, class Visit>
void forEachIn(Table* table, Visit&& visit) {
    using Row = typename Table::Row;
    if (table == nullptr) {
        return;
    }
    rl::iterator_t it;
    const char* key = nullptr;
    Row* row = nullptr;
    for (;;) {
        try {
            if (!table->rows().get_next_row(key, row, it)) {
                return;
            }
        } catch (const std::bad_alloc&) {
            return;
        }
        RefPtr<Row> held = RefPtr<Row>::adopt(row);
        if constexpr (std::is_same_v<decltype(visit(held.get())), bool>) {
            if (!visit(held.get())) {
                return;
            }
        } else {
            visit(held.get());
        }
    }
}

template <class Table, class Visit>
void forEachIn(const RefPtr<Table>& table, Visit&& visit) {
    forEachIn(table.get(), std::forward<Visit>(visit));
}

}  // namespace velqor2::calc
