/*
 * Stores a column's accessors, type, table and id; the pointer getID returns lives as long as the
 * column, whose id is never reassigned.
 */
#include "schema/Column.h"

Column::Column(ZelTableColumnType type, const char* id, ZelTable table, ValidityTest isValid,
               CellAccessor getCell, ChangeTest isCellChanged)
    : m_isValid(isValid),
      m_getCell(getCell),
      m_isCellChanged(isCellChanged),
      m_type(type),
      m_table(table),
      m_id(id ? id : "") {}

Column::~Column() = default;

const char* Column::getID() { return m_id.c_str(); }

IZelTableColumn::ZelTableColumnType Column::getType() { return m_type; }
