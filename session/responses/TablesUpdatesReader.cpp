/*
 * Holds a batch of table changes in two parallel lists: m_entries has the row, its table and an
 * optional class mark, and m_types has the update type. Adding a row and setting a type each
 * append to one list, so the calls must pair up, one type for one row, for an index to mean the
 * same change in both. The typed getters share rowAs, which checks index and table and adds a
 * reference for the caller.
 */
#include "session/responses/TablesUpdatesReader.h"

#include "velqor2/Rows.h"

namespace {

template <class T>
bool inRange(const std::vector<T>& list, int index) noexcept {
    // Valid indexes run from 0 to size - 1, so an empty list rejects every index.
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

TablesUpdatesReader::TablesUpdatesReader() = default;

TablesUpdatesReader::~TablesUpdatesReader() = default;

double TablesUpdatesReader::getServerTime() { return m_serverTime; }

int TablesUpdatesReader::size() { return static_cast<int>(m_entries.size()); }

// The index is checked against m_types, so an entry whose type has not been appended yet gives -1
// even though getUpdateTable already names its table.
ZelTableUpdateType TablesUpdatesReader::getUpdateType(int index) {
    return inRange(m_types, index) ? m_types[static_cast<std::size_t>(index)]
                                   : static_cast<ZelTableUpdateType>(-1);
}

ZelTable TablesUpdatesReader::getUpdateTable(int index) {
    return inRange(m_entries, index) ? m_entries[static_cast<std::size_t>(index)].table
                                     : static_cast<ZelTable>(-1);
}

// A row appended as its class is a row of its table's kind: it is cast without a check.
template <class RowInterface>
RowInterface* TablesUpdatesReader::rowAs(int index, ZelTable table) {
    // The table has to match because the unchecked cast below relies on it; asking for an order
    // row at an Offers entry gives null.
    if (!inRange(m_entries, index) || getUpdateTable(index) != table) {
        return nullptr;
    }
    const Entry& entry = m_entries[static_cast<std::size_t>(index)];
    IAddRef* stored = entry.row.get();
    // A class mark vouches for the row's type, so static_cast is enough. A row from add has no
    // mark and gets dynamic_cast, which turns a row of another class into null.
    auto* row = entry.rowClass != nullptr ? static_cast<RowInterface*>(stored)
                                          : dynamic_cast<RowInterface*>(stored);
    if (row != nullptr) {
        row->addRef();
    }
    return row;
}

IZelOfferRow* TablesUpdatesReader::getOfferRow(int index) { return rowAs<IZelOfferRow>(index, Offers); }

IZelAccountRow* TablesUpdatesReader::getAccountRow(int index) {
    return rowAs<IZelAccountRow>(index, Accounts);
}

IZelOrderRow* TablesUpdatesReader::getOrderRow(int index) { return rowAs<IZelOrderRow>(index, Orders); }

IZelTradeRow* TablesUpdatesReader::getTradeRow(int index) { return rowAs<IZelTradeRow>(index, Trades); }

IZelClosedTradeRow* TablesUpdatesReader::getClosedTradeRow(int index) {
    return rowAs<IZelClosedTradeRow>(index, ClosedTrades);
}

IZelMessageRow* TablesUpdatesReader::getMessageRow(int index) {
    return rowAs<IZelMessageRow>(index, Messages);
}

void TablesUpdatesReader::setServerTime(double serverTime) noexcept { m_serverTime = serverTime; }

void TablesUpdatesReader::add(IAddRef* row, ZelTable table) { addEntry(row, table, nullptr); }

void TablesUpdatesReader::addEntry(IAddRef* row, ZelTable table, const void* rowClass) {
    // share takes a reference of its own, so the caller keeps the one it has. A null row is stored
    // without its mark, so a marked entry always has a row, which rowOfClass relies on when it
    // adds a reference.
    m_entries.push_back(Entry{RefPtr<IAddRef>::share(row), table, row != nullptr ? rowClass : nullptr});
}

void TablesUpdatesReader::setUpdateType(ZelTableUpdateType type) { m_types.push_back(type); }

// Marks are compared by address, so a row comes back only for the very mark it was appended with.
// The caller receives its own reference and must release it.
IAddRef* TablesUpdatesReader::rowOfClass(int index, const void* rowClass) {
    if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size() ||
        m_entries[static_cast<std::size_t>(index)].rowClass != rowClass) {
        return nullptr;
    }
    IAddRef* row = m_entries[static_cast<std::size_t>(index)].row.get();
    row->addRef();
    return row;
}
