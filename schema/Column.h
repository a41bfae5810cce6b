#pragma once

#include <string>

#include "velqor2/Columns.h"
#include "velqor2/Enums.h"
#include "velqor2/Rows.h"

// One column of one table's schema: its id, its cell type, and the accessors of the table's row
// class that give a row's cell, its validity and its change flag.
//
// A column is bound to the row class of one table (table()): its accessors are called only on a
// row whose tableType() is that table, and a row of any other table (or null) gets a null cell,
// false validity and false change from it, without its accessors being called. The accessors are
// plain function pointers, so asking a column about a row allocates nothing and compares no text.
//
// Immutable after construction; any thread may use it. The reference count starts at 1.
class Column final : public TThreadSafeAddRefImpl<IZelTableColumn> {
public:
    // Each accessor is given the row and may assume it is a row of the column's table.
    using ValidityTest = bool (*)(IZelRow* row);
    using CellAccessor = const void* (*)(IZelRow* row);
    using ChangeTest = bool (*)(IZelRow* row);

    // Copies id (null counts as empty). Any accessor may be null.
    Column(ZelTableColumnType type, const char* id, ZelTable table, ValidityTest isValid,
           CellAccessor getCell, ChangeTest isCellChanged);
    ~Column() override;

    const char* getID() override;
    ZelTableColumnType getType() override;

    // The table whose rows this column reads.
    ZelTable table() const noexcept { return m_table; }

    // The cell of row: a pointer into its record (for a String column the text itself); null
    // without a cell accessor, for a null row and for a row of another table.
    const void* getCell(IZelRow* row) const {
        return readsRow(row) ? cellOfOwnRow(row) : nullptr;
    }
    // True without a validity test; false for a null row and a row of another table.
    bool isValid(IZelRow* row) const {
        return readsRow(row) && (!m_isValid || m_isValid(row));
    }
    // Whether the last update changed the row's cell; false without a change test, for a null
    // row and for a row of another table.
    bool isCellChanged(IZelRow* row) const { return readsRow(row) && changeOfOwnRow(row); }

    // The same two for a caller that knows row to be a row of this column's table: a row asking
    // the full form of its own table about itself.
    const void* cellOfOwnRow(IZelRow* row) const { return m_getCell ? m_getCell(row) : nullptr; }
    bool changeOfOwnRow(IZelRow* row) const { return m_isCellChanged && m_isCellChanged(row); }

private:
    bool readsRow(IZelRow* row) const { return row && row->tableType() == m_table; }

    ValidityTest m_isValid;
    CellAccessor m_getCell;
    ChangeTest m_isCellChanged;
    ZelTableColumnType m_type;
    ZelTable m_table;
    std::string m_id;
};
