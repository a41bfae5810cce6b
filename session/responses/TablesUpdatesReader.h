#pragma once

#include <type_traits>
#include <vector>

#include "session/base/RefPtr.h"
#include "tables/RowsOfClass.h"
#include "velqor2/Readers.h"
#include "velqor2/Rows.h"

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
class TablesUpdatesReader final : public TThreadSafeAddRefImpl<IZelTablesUpdatesReader>,
                                  public RowsOfClass {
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
    // Appends row, a row of the table of its class (Row::kTable), with a reference added; such a
    // row can be taken back as its class (rowOf), without a type check at run time.
    template <class Row>
    void add(Row* row) {
        static_assert(std::is_base_of_v<typename RowOfTable<Row::kTable>::type, Row>,
                      "a row of its table's kind");
        addEntry(row, Row::kTable, classOf<Row>());
    }
    // Appends the update type of the row just added.
    void setUpdateType(ZelTableUpdateType type);

private:
    // The public row interface of each table.
    template <ZelTable N> struct RowOfTable;

    // --- RowsOfClass
    IAddRef* rowOfClass(int index, const void* rowClass) override;

    void addEntry(IAddRef* row, ZelTable table, const void* rowClass);

    // Row index as RowInterface when its stored table is table and the row is of that kind.
    template <class RowInterface>
    RowInterface* rowAs(int index, ZelTable table);

    // One appended row: the row, its table, and its class's mark when it was appended as its
    // class (else null).
    struct Entry {
        RefPtr<IAddRef> row;
        ZelTable table;
        const void* rowClass;
    };

    std::vector<Entry> m_entries;
    std::vector<ZelTableUpdateType> m_types;
    double m_serverTime = 0;
};

template <> struct TablesUpdatesReader::RowOfTable<Offers> { using type = IZelOfferRow; };
template <> struct TablesUpdatesReader::RowOfTable<Accounts> { using type = IZelAccountRow; };
template <> struct TablesUpdatesReader::RowOfTable<Orders> { using type = IZelOrderRow; };
template <> struct TablesUpdatesReader::RowOfTable<Trades> { using type = IZelTradeRow; };
template <> struct TablesUpdatesReader::RowOfTable<ClosedTrades> { using type = IZelClosedTradeRow; };
template <> struct TablesUpdatesReader::RowOfTable<Messages> { using type = IZelMessageRow; };
