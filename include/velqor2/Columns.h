#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Export.h"

// Column descriptions of the trading tables, shared by rows, readers and live tables.
// Column 0 of every table is the row key (its id text). A column's type belongs to its table:
// the same id may have another type in another table.
// Collections and columns are immutable once built and may be read from any thread.

// One column of one table.
class VELQOR2_API IZelTableColumn : public IAddRef {
public:
    // Cell type of a column, and so what a cell pointer (getCell) points at.
    enum ZelTableColumnType : int {
        Integer = 0,   // a signed 32-bit int
        Double = 1,    // a double
        String = 2,    // the NUL-terminated text itself
        Date = 3,      // a double holding an OLE automation date
        Boolean = 4    // a one-byte bool
    };

    IZelTableColumn();
    ~IZelTableColumn() override;

    // The column id; text owned by the column.
    virtual const char* getID() = 0;
    virtual ZelTableColumnType getType() = 0;
};

// The ordered columns of one table in one form.
class VELQOR2_API IZelTableColumnCollection : public IAddRef {
public:
    IZelTableColumnCollection();
    ~IZelTableColumnCollection() override;

    // The number of columns.
    virtual int size() = 0;
    // The column at index, with a reference added for the caller; null (adding nothing) for an
    // index outside 0 to size() - 1.
    virtual IZelTableColumn* get(int index) = 0;
    // The first column whose id equals id exactly (case-sensitive), with a reference added,
    // or null when none does.
    virtual IZelTableColumn* find(const char* id) = 0;
};
