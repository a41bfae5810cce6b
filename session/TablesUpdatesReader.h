#pragma once

#include <vector>

#include "session/RefPtr.h"
#include "velqor2/Readers.h"

// The rows of one server-pushed update message (IZelTablesUpdatesReader): per changed row the
// row itself, its table and its update type, plus the server time of the message.
//
// Filling (the MOX update processor, on one thread, before the reader is handed out): for each
// update line that yields a row, add(row, table) and then setUpdateType(type); a line that
// yields no row calls neither, so entry i of the three lists always describes the same change.
// Afterwards the reader is read-only and may be read from any thread.
//
// Ownership: counted, starting at 1. The reader holds one reference on each row; every row a
// getter hands out carries one more, owned by the caller, so a row outlives the reader while it
// is held. The table manager keeps the very same row objects in its live tables.
class TablesUpdatesReader final : public TThreadSafeAddRefImpl<IZelTablesUpdatesReader> {
public:
    TablesUpdatesReader();
    ~TablesUpdatesReader() override;

    // --- IZelTablesUpdatesReader (out-of-range indexes give -1 or null)

    double getServerTime() override;
    int size() override;
    ZelTableUpdateType getUpdateType(int index) override;
    ZelTable getUpdateTable(int index) override;
    // Null also when row index belongs to another table than the getter's.
    IZelOfferRow* getOfferRow(int index) override;
    IZelAccountRow* getAccountRow(int index) override;
    IZelOrderRow* getOrderRow(int index) override;
    IZelTradeRow* getTradeRow(int index) override;
    IZelClosedTradeRow* getClosedTradeRow(int index) override;
    IZelMessageRow* getMessageRow(int index) override;

    // --- fill side

    void setServerTime(double serverTime) noexcept;
    // Appends row (a reference is added; null is kept as a null entry) with its table.
    void add(IAddRef* row, ZelTable table);
    // Appends the update type of the row just added.
    void setUpdateType(ZelTableUpdateType type);

private:
    // Row index as RowInterface when its stored table is table and the row is of that kind.
    template <class RowInterface>
    RowInterface* rowAs(int index, ZelTable table);

    std::vector<RefPtr<IAddRef>> m_rows;
    std::vector<ZelTableUpdateType> m_types;
    std::vector<ZelTable> m_tables;
    double m_serverTime = 0;
};
