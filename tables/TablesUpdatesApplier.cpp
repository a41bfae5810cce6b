#include "tables/TablesUpdatesApplier.h"

#include <string>
#include <type_traits>

#include "session/base/RefPtr.h"
#include "tables/RowsOfClass.h"
#include "tables/TablesManager.h"
#include "velqor2/Readers.h"

namespace {

// Takes into row, for every column row marks not valid, the stored row's value and validity (the
// raw prices with the prices). row is not published yet (only this thread sees it); stored is
// live and read as such.
void takeUnsetColumns(OfferRow& row, const OfferRow& stored) {
    Offer& mine = *row.record();
    const Offer& theirs = *stored.record();
    const bool bidUnset = !row.isValid(OfferColumn::Bid);
    const bool askUnset = !row.isValid(OfferColumn::Ask);
    Offer::forEachColumn([&](int column, auto field) {
        if (row.isValid(column)) {
            return;
        }
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(mine.*field)>, velqor2::RecordText>) {
            mine.*field = theirs.*field;
        } else {
            mine.*field = velqor2::loadRelaxed(theirs.*field);
        }
        row.setValid(column, stored.isValid(column));
    });
    if (bidUnset) {
        mine.RawBid = velqor2::loadRelaxed(theirs.RawBid);
    }
    if (askUnset) {
        mine.RawAsk = velqor2::loadRelaxed(theirs.RawAsk);
    }
}

template <class Row>
bool marksUnsetColumns(const Row&) noexcept {
    return false;
}
bool marksUnsetColumns(const OfferRow& row) noexcept { return !row.allValid(); }

// Replaces the stored row of key with row, completed from it; the caller's reference on row is
// adopted when a stored row was found (true), kept otherwise (false).
template <class Table>
bool replaceCompleted(Table& table, const char* key, typename Table::Row* row) {
    typename Table::Row* stored = nullptr;
    typename Table::RowMap::handle_t handle;
    if (!table.rows().find_and_lock(key, stored, handle)) {
        return false;
    }
    // The reference find_and_lock added; released after the commit (the map lets its own go).
    const auto held = RefPtr<typename Table::Row>::adopt(stored);
    if constexpr (std::is_same_v<typename Table::Row, OfferRow>) {
        takeUnsetColumns(*row, *stored);
    }
    table.rows().commit_locked(handle, row);
    return true;
}

// One entry of the reader: row (the caller's reference, given away here) into table.
template <class Table>
void applyRow(Table& table, ZelTableUpdateType type, RefPtr<typename Table::Row> row) {
    row->makeTableRow();
    const char* key = table.keyOf(row.get());
    if (key == nullptr || key[0] == '\0') {
        return;  // no id: nothing to key it by
    }
    const bool complete = marksUnsetColumns(*row);
    // From here on the reference may be the map's: it is given back below only when the row was
    // not stored. An exception (a listener threw, no memory) leaves it unreleased, so that a
    // stored row is never released twice.
    typename Table::Row* given = row.detach();
    bool stored = false;
    switch (type) {
        case Insert:
            stored = complete && replaceCompleted(table, key, given);
            if (!stored) {
                table.rows().insert_or_update(key, given);  // adopts it, new id or known
                stored = true;
            }
            break;
        case Update:
            stored = complete ? replaceCompleted(table, key, given) : table.update(given);
            break;
        case Delete:
            table.rows().remove(key);
            break;
    }
    if (!stored) {
        given->release();
    }
}

// Row index of reader as the table's row class with a reference for the caller, or null: taken
// as that class from our own reader (ours, when the reader is one), else checked.
template <class Row, class RowInterface>
Row* rowOf(RowInterface* (IZelTablesUpdatesReader::*getRow)(int), IZelTablesUpdatesReader& reader,
           RowsOfClass* ours, int index) {
    if (ours != nullptr) {
        if (Row* row = ours->rowOf<Row>(index)) {
            return row;
        }
    }
    RowInterface* given = (reader.*getRow)(index);
    auto* row = dynamic_cast<Row*>(given);
    if (row == nullptr && given != nullptr) {
        given->release();
    }
    return row;
}

template <class Table, class RowInterface>
void applyEntry(Table* (TablesManager::*getTable)() const, RowInterface* (IZelTablesUpdatesReader::*getRow)(int),
                TablesManager& manager, IZelTablesUpdatesReader& reader, RowsOfClass* ours, int index,
                ZelTableUpdateType type) {
    const RefPtr<Table> table = RefPtr<Table>::adopt((manager.*getTable)());
    if (!table) {
        return;
    }
    auto* row = rowOf<typename Table::Row>(getRow, reader, ours, index);
    if (row == nullptr) {
        return;
    }
    applyRow(*table, type, RefPtr<typename Table::Row>::adopt(row));
}

}  // namespace

void TablesUpdatesApplier::apply(TablesManager& manager, IZelTablesUpdatesReader* reader,
                                 bool pricesOnly) {
    if (reader == nullptr) {
        return;
    }
    // The readers of our own factories keep their rows as their classes.
    RowsOfClass* const ours = dynamic_cast<RowsOfClass*>(reader);
    for (int i = 0; i < reader->size(); ++i) {
        const int table = reader->getUpdateTable(i);
        const int type = reader->getUpdateType(i);
        if (table < 0 || type < Insert || type > Delete || (pricesOnly && table != Offers)) {
            continue;
        }
        const auto kind = static_cast<ZelTableUpdateType>(type);
        try {
            switch (table) {
                case Offers:
                    applyEntry(&TablesManager::getOffers, &IZelTablesUpdatesReader::getOfferRow, manager, *reader, ours, i, kind);
                    break;
                case Accounts:
                    applyEntry(&TablesManager::getAccounts, &IZelTablesUpdatesReader::getAccountRow, manager, *reader, ours, i,
                               kind);
                    break;
                case Orders:
                    applyEntry(&TablesManager::getOrders, &IZelTablesUpdatesReader::getOrderRow, manager, *reader, ours, i, kind);
                    break;
                case Trades:
                    applyEntry(&TablesManager::getTrades, &IZelTablesUpdatesReader::getTradeRow, manager, *reader, ours, i, kind);
                    break;
                case ClosedTrades:
                    applyEntry(&TablesManager::getClosedTrades, &IZelTablesUpdatesReader::getClosedTradeRow, manager,
                               *reader, ours, i, kind);
                    break;
                case Messages:
                    applyEntry(&TablesManager::getMessages, &IZelTablesUpdatesReader::getMessageRow, manager, *reader,
                               ours, i, kind);
                    break;
                default:
                    break;  // the summary table and unknown numbers receive nothing
            }
        } catch (...) {
            // A listener threw (the change is made) or memory ran out: on to the next row.
        }
    }
}
