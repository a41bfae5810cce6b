// A MOX login's trade desk filled from initial messages of arbitrary text, as the session fills
// it: system properties (which name the unchanged-field marker, the account currency and the base
// unit size), instruments, margin requirements, accounts and offers, in that order, each row
// calculated as it enters its table; then every cell of every live table is read (the calculated
// ones included), the permission checker and trading settings are set up over the properties,
// and one server push is read with the marker the properties named and applied to the desk.
//
// Input: the first byte picks the table-manager mode (bit 0: tables only, or tables and readers)
// and the user kind (bits 1-2); the rest is up to six texts separated by NUL bytes, in the order
// above (properties, instruments, margins, accounts, offers, push); a missing text is empty.
//
// Checks, before and after the push: every stored row has its id cell and is found by it, a walk
// of each table meets as many rows as it counts, getCell and isCellValid answer null/false
// outside the rows and columns; and the marker the provider hands on is the property's when that
// is set, "!=" otherwise. LeakSanitizer finds rows or tables left behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "protocol/mox/MoxProtocolProvider.h"
#include "protocol/mox/MoxResponseReaderFactory.h"
#include "protocol/mox/PropertiesResponseProcessor.h"
#include "protocol/mox/UpdateInstrumentsParserSpecial.h"
#include "session/responses/PreEventResponseListener.h"
#include "session/responses/Response.h"
#include "session/rules/PermissionChecker.h"
#include "session/rules/SystemProperties.h"
#include "session/rules/TradeDesk.h"
#include "session/rules/TradingSettingsProvider.h"
#include "tables/TablesManager.h"
#include "velqor2/Constants.h"

namespace {

using fuzzsupport::fail;

// The session as the tables see it once connected: it hands out the provider's reader factory,
// so that a push is read with the marker the properties named.
class ConnectedSession final : public fuzzsupport::ReaderSession {
public:
    using ReaderSession::ReaderSession;
    void setServerTime(double serverTime) override {
        if (serverTime == 0) {
            fail();  // the manager passes on only a time the push carried
        }
    }
};

// Reads every cell of every row of table (calculating what is calculated on read), and checks
// that each row has its id cell and is found by it, that the table answers null/false outside
// its rows and columns, and that the walk meets as many rows as the table counts. Rows are
// walked with the iterator: by position, each lookup walks the map.
template <class Table>
void readTable(Table* table) {
    if (table == nullptr) {
        fail();
    }
    TableColumnCollection* columns = table->columnCollection();
    const int width = columns->size();
    const int rows = table->size();
    if (table->getCell(-1, 0) != nullptr || table->isCellValid(0, -1) ||
        (rows > 0 && (table->getCell(0, 0) == nullptr || table->getCell(0, width) != nullptr))) {
        fail();
    }
    // The walk stops at the last row: past it, it would visit every cell of the map's block.
    int seen = 0;
    IZelTableIterator it{};
    std::remove_pointer_t<decltype(table->getRow(0))>* found = nullptr;
    while (seen < rows && table->getNextRow(it, found)) {
        if (found == nullptr) {
            continue;
        }
        ++seen;
        auto* row = static_cast<typename Table::Row*>(found);
        for (int column = 0; column < width; ++column) {
            const Column* bound = columns->getColumn(column);
            bound->getCell(row);
            bound->isValid(row);
            bound->isCellChanged(row);
        }
        const char* id = table->keyOf(row);
        decltype(found) same = nullptr;
        if (id == nullptr || !table->findRow(id, same) || same != found) {
            fail();
        }
        same->release();
        row->release();
    }
    if (seen != rows) {
        fail();  // the walk and the count disagree
    }
}

void readTables(TablesManager& manager) {
    readTable(RefPtr<OffersTable>::adopt(manager.getOffers()).get());
    readTable(RefPtr<AccountsTable>::adopt(manager.getAccounts()).get());
    readTable(RefPtr<OrdersTable>::adopt(manager.getOrders()).get());
    readTable(RefPtr<TradesTable>::adopt(manager.getTrades()).get());
    readTable(RefPtr<ClosedTradesTable>::adopt(manager.getClosedTrades()).get());
    readTable(RefPtr<MessagesTable>::adopt(manager.getMessages()).get());
    readTable(RefPtr<SummaryTable>::adopt(manager.getSummary()).get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const ZelTableManagerMode mode = (data[0] & 1) ? TablesAndReaders : TablesOnly;
    static const UserKind kinds[] = {20, 22, 24, 0};
    const UserKind kind = kinds[(data[0] >> 1) & 3];

    // The texts, each ended by its NUL (the last by the string's).
    const std::string input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<const char*> texts;
    for (std::size_t at = 0; texts.size() < 6;) {
        texts.push_back(input.c_str() + at);
        const std::size_t end = input.find('\0', at);
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    while (texts.size() < 6) {
        texts.push_back("");
    }

    // The provider is kept across inputs (making its request factory is a tenth of an input's
    // time); the marker it learned from the last input is set back to the default first. The desk
    // is made for every input: its instruments table never lets an entry go.
    static MoxProtocolProvider* const kept = new MoxProtocolProvider(nullptr);
    static SystemProperties* const defaults = new SystemProperties(
        PropertiesResponseProcessor(';', '\n').parse("0\nNON_CHANGED_VALUE;!=;\n"));
    MoxProtocolProvider& provider = *kept;
    provider.initNothingFieldValue(defaults);
    auto desk = RefPtr<TradeDesk>::adopt(new TradeDesk(kind));
    auto manager = RefPtr<TablesManager>::adopt(desk->getTablesManager());
    manager->setTableManagerMode(mode);

    std::vector<RequestCommand> commands;
    provider.getInitCommands(nullptr, &commands);
    commands.push_back(CommandAccounts);
    commands.push_back(CommandOffers);
    std::vector<const char*> messages(texts.begin(), texts.begin() + 5);
    {
        const TablesManager::WriteSection section(*manager);
        provider.initTradeDeskFromMessages(desk.get(), &commands, &messages);
    }

    const auto properties = RefPtr<SystemProperties>::adopt(desk->getSystemProperties());
    const char* named = properties->findProperty(ZelConst::SYS_PROPERTY_NON_CHANGED_VALUE);
    const std::string marker = (named != nullptr && *named != '\0') ? named : "!=";
    auto readers = RefPtr<ResponseReaderFactory>::adopt(provider.getResponseReaderFactory());
    if (marker != provider.getNothingFieldValue() ||
        marker != static_cast<MoxResponseReaderFactory*>(readers.get())->getNothingFieldValue()) {
        fail();
    }

    readTables(*manager);

    const auto checker = RefPtr<PermissionChecker>::adopt(desk->getPermissionChecker());
    checker->init(nullptr);
    checker->canCreateMarketOpenOrder(nullptr);
    const auto settings = RefPtr<TradingSettingsProvider>::adopt(desk->getTradingSettingsProvider());
    settings->init();

    // One push, read as the connected session reads it.
    ConnectedSession session(readers.get());
    readers->setTableManager(manager.get());
    manager->setSession(&session);
    {
        auto push = RefPtr<Response>::adopt(new Response(PushedTablesUpdate, nullptr));
        push->setResponse(texts[5]);
        manager->ProcessTablesUpdates(push.get());
    }
    {
        const auto instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        UpdateInstrumentsParserSpecial::apply(instruments.get(),
                                              PreEventResponseListener::findInstrumentLines(texts[5]),
                                              marker.c_str());
    }
    readTables(*manager);
    manager->setSession(nullptr);
    readers->setTableManager(nullptr);
    return 0;
}
