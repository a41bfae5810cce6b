/*
 * Owns one reference to each column, taken in add and dropped in the destructor; get and find add
 * another for the caller, while getColumn lends without counting.
 */
#include "schema/TableColumnCollection.h"

#include <cstring>

#include "schema/Column.h"

TableColumnCollection::TableColumnCollection() = default;

TableColumnCollection::~TableColumnCollection() {
    for (Column* column : m_columns) {
        column->release();
    }
}

void TableColumnCollection::add(Column* column) {
    try {
        m_columns.push_back(column);
    } catch (...) {
        // push_back may fail to grow the vector, and the caller has already given up its
        // reference, so it is dropped here.
        column->release();
        throw;
    }
}

int TableColumnCollection::size() { return columnCount(); }

IZelTableColumn* TableColumnCollection::get(int index) {
    Column* column = getColumn(index);
    if (column) {
        column->addRef();
    }
    return column;
}

IZelTableColumn* TableColumnCollection::find(const char* id) {
    if (!id) {
        return nullptr;
    }
    for (Column* column : m_columns) {
        if (std::strcmp(column->getID(), id) == 0) {
            column->addRef();
            return column;
        }
    }
    return nullptr;
}
