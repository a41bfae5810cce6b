#pragma once

#include <vector>

#include "velqor2/Columns.h"

class Column;

// The ordered columns of one table in one form (plain or full); a column's number is its
// position. Filled once by a schema factory and read-only afterwards, so any thread may read it.
// It holds one reference to each of its columns. The reference count starts at 1.
class TableColumnCollection final : public TThreadSafeAddRefImpl<IZelTableColumnCollection> {
public:
    TableColumnCollection();
    // Releases each column once, in index order.
    ~TableColumnCollection() override;

    // Appends column as number size(), taking over the caller's reference (also when it throws:
    // the column is then released).
    void add(Column* column);

    int size() override;
    // The column at index with a reference added; null, adding nothing, outside 0 to size() - 1.
    IZelTableColumn* get(int index) override;
    // The first column whose id equals id byte for byte, with a reference added; null when none
    // does and for a null id. A linear scan: the row and table paths use getColumn.
    IZelTableColumn* find(const char* id) override;

    // The column at index, lent while the caller holds the collection; null outside 0 to
    // size() - 1. Constant time, no reference counting.
    Column* getColumn(int index) const noexcept {
        return static_cast<unsigned>(index) < m_columns.size() ? m_columns[index] : nullptr;
    }
    int columnCount() const noexcept { return static_cast<int>(m_columns.size()); }

private:
    std::vector<Column*> m_columns;
};
