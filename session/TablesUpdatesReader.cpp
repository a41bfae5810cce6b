/*
 * Keeps one update message as three parallel lists that add and setUpdateType grow and the getters
 * read by index. Each lookup is checked against its own list's length. The typed row getters share
 * rowAs, which compares the stored table before casting.
 */
#include "session/TablesUpdatesReader.h"

#include "velqor2/Rows.h"

namespace {

template <class T>
bool inRange(const std::vector<T>& list, int index) noexcept {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

}  // namespace

TablesUpdatesReader::TablesUpdatesReader() = default;

TablesUpdatesReader::~TablesUpdatesReader() = default;

double TablesUpdatesReader::getServerTime() { return m_serverTime; }

// Null entries count too, so a typed getter can return null below this size.
int TablesUpdatesReader::size() { return static_cast<int>(m_rows.size()); }

ZelTableUpdateType TablesUpdatesReader::getUpdateType(int index) {
    return inRange(m_types, index) ? m_types[static_cast<std::size_t>(index)]
                                   : static_cast<ZelTableUpdateType>(-1);
}

ZelTable TablesUpdatesReader::getUpdateTable(int index) {
    return inRange(m_tables, index) ? m_tables[static_cast<std::size_t>(index)]
                                    : static_cast<ZelTable>(-1);
}

template <class RowInterface>
RowInterface* TablesUpdatesReader::rowAs(int index, ZelTable table) {
    // The stored table decides first: getOfferRow(0) on a row added under Trades gives null
    // whatever the object implements.
    if (!inRange(m_rows, index) || getUpdateTable(index) != table) {
        return nullptr;
    }
    // A null entry casts to null, so addRef runs only on a real row.
    auto* row = dynamic_cast<RowInterface*>(m_rows[static_cast<std::size_t>(index)].get());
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

// If reserve or the row's append throws, neither list has grown.
void TablesUpdatesReader::add(IAddRef* row, ZelTable table) {
    m_tables.reserve(m_tables.size() + 1);  // so that the two appends below cannot part
    m_rows.push_back(RefPtr<IAddRef>::share(row));
    m_tables.push_back(table);
}

// Takes no index: the type pairs with a row by position alone, so one skipped call would shift
// every later type.
void TablesUpdatesReader::setUpdateType(ZelTableUpdateType type) { m_types.push_back(type); }
