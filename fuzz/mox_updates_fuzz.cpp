// MOX update messages on arbitrary text: the update processor fills a tables-updates reader, the
// reader is applied to live tables, and the instrument lines go to the instruments table. The
// first byte picks the unchanged-field marker ("!=" or "#"); the rest is the text. Checks that the
// reader's rows, tables and types stay in step, that every row is of its table and has an id
// cell, and that the tables hold a reference on each row they keep (the calculated fields' price
// triggers may hold more; LeakSanitizer finds any that outlives its table).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <type_traits>

#include "protocol/mox/MoxMessageProcessor.h"
#include "protocol/mox/UpdateInstrumentsParserSpecial.h"
#include "session/responses/PreEventResponseListener.h"
#include "session/responses/TablesUpdatesReader.h"
#include "tables/TablesManager.h"
#include "tables/TablesUpdatesApplier.h"

namespace {

[[noreturn]] void fail() { std::abort(); }

void addInstrument(InstrumentsTable& instruments, const char* id, const char* symbol) {
    auto record = std::make_unique<Instrument>();
    record->OfferID = id;
    record->Symbol = symbol;
    record->SellAdj = 0.0001;
    record->PriceStream = "S1";
    instruments.add(std::move(record));
}

void checkRow(IZelRow* row, ZelTable table) {
    if (row == nullptr || row->tableType() != table || row->getCell(0) == nullptr) {
        fail();
    }
    row->release();
}

IZelRow* rowOf(TablesUpdatesReader& reader, int i) {
    switch (reader.getUpdateTable(i)) {
        case Offers: return reader.getOfferRow(i);
        case Accounts: return reader.getAccountRow(i);
        case Orders: return reader.getOrderRow(i);
        case Trades: return reader.getTradeRow(i);
        case ClosedTrades: return reader.getClosedTradeRow(i);
        case Messages: return reader.getMessageRow(i);
        default: return nullptr;
    }
}

// Every stored row is held by its table.
template <class Table>
void checkTable(Table& table) {
    IZelTableIterator it{};
    std::remove_pointer_t<decltype(table.getRow(0))>* found = nullptr;
    while (table.getNextRow(it, found)) {
        auto* row = static_cast<typename Table::Row*>(found);
        if (row == nullptr) {
            continue;
        }
        if (row->getCell(0) == nullptr || row->isPlain() || row->release() < 1) {
            fail();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const char* marker = (data[0] & 1) ? "#" : "!=";
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    auto manager = RefPtr<TablesManager>::adopt(new TablesManager());
    manager->setTableManagerMode(TablesOnly);
    auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    addInstrument(*instruments, "1", "EUR/USD");
    addInstrument(*instruments, "2", "USD/JPY");

    auto reader = RefPtr<TablesUpdatesReader>::adopt(new TablesUpdatesReader());
    {
        OfferRowFactory offers(instruments.get());
        MoxMessageProcessor processor(reader.get(), &offers, marker);
        CResultSetTokenizer(text.c_str()).tokenize(&processor);
    }
    for (int i = 0; i < reader->size(); ++i) {
        const int type = reader->getUpdateType(i);
        if (type < Insert || type > Delete) {
            fail();
        }
        checkRow(rowOf(*reader, i), reader->getUpdateTable(i));
    }
    if (reader->getUpdateType(reader->size()) != -1 || reader->getUpdateTable(-1) != -1) {
        fail();
    }
    TablesUpdatesApplier::apply(*manager, reader.get(), false);
    reader.reset();

    checkTable(*RefPtr<OffersTable>::adopt(manager->getOffers()));
    checkTable(*RefPtr<AccountsTable>::adopt(manager->getAccounts()));
    checkTable(*RefPtr<OrdersTable>::adopt(manager->getOrders()));
    checkTable(*RefPtr<TradesTable>::adopt(manager->getTrades()));
    checkTable(*RefPtr<ClosedTradesTable>::adopt(manager->getClosedTrades()));
    checkTable(*RefPtr<MessagesTable>::adopt(manager->getMessages()));

    UpdateInstrumentsParserSpecial::apply(instruments.get(),
                                          PreEventResponseListener::findInstrumentLines(text.c_str()), marker);
    if (!instruments->find("1") || instruments->find("")) {
        fail();
    }
    return 0;
}
