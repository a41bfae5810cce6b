#include "protocol/mox/MoxResponseReaderFactory.h"

#include <memory>

#include "protocol/mox/ACommandResponseProcessor.h"
#include "protocol/mox/AccountPropertiessParser.h"
#include "protocol/mox/LastOrderUpdatesParser.h"
#include "protocol/mox/MarketRateParser.h"
#include "protocol/mox/MoxMessageProcessor.h"
#include "protocol/mox/ResultSetTokenizer.h"
#include "protocol/mox/TableParsers.h"
#include "session/CommandResponseReader.h"
#include "session/LastOrderUpdateResponseReader.h"
#include "session/MarketDataSnapshotResponse.h"
#include "session/MarketDataSnapshotResponseReader.h"
#include "session/OrderResponseReader.h"
#include "session/Response.h"
#include "session/SystemProperties.h"
#include "session/TGenericTableResponseReader.h"
#include "session/TablesUpdatesReader.h"
#include "tables/OfferRowFactory.h"
#include "tables/TablesManager.h"

namespace {

constexpr const char* kDefaultMarker = "!=";

const Response* textOf(IZelResponse* response) { return dynamic_cast<const Response*>(response); }

void walk(const Response* response, ITokenizerCallback& callback) {
    CResultSetTokenizer(response->getResponse()).tokenize(&callback);
}

// A new table reader over the response's rows, read by the parser make(sink) builds.
template <class Reader, class Make>
Reader* readTable(IZelResponse* response, Make make) {
    const Response* text = textOf(response);
    if (text == nullptr) {
        return nullptr;
    }
    auto reader = RefPtr<Reader>::adopt(new Reader());
    auto parser = make(reader->sink());
    walk(text, parser);
    return reader.detach();
}

// A new reader of the response's outcome, filled by the processor make(reader) builds.
template <class Reader, class Make>
Reader* readOutcome(IZelResponse* response, Make make) {
    const Response* text = textOf(response);
    if (text == nullptr) {
        return nullptr;
    }
    auto reader = RefPtr<Reader>::adopt(new Reader());
    auto processor = make(reader.get());
    walk(text, processor);
    return reader.detach();
}

}  // namespace

MoxResponseReaderFactory::MoxResponseReaderFactory() : m_marker(kDefaultMarker) {}

MoxResponseReaderFactory::~MoxResponseReaderFactory() = default;

void MoxResponseReaderFactory::setNothingFieldValue(const char* marker) {
    if (marker == nullptr) {
        return;
    }
    std::string copy(marker);
    std::lock_guard<std::mutex> lock(m_markerLock);
    m_marker.swap(copy);
}

std::string MoxResponseReaderFactory::getNothingFieldValue() const {
    std::lock_guard<std::mutex> lock(m_markerLock);
    return m_marker;
}

IZelTablesUpdatesReader* MoxResponseReaderFactory::createTablesUpdatesReader(IZelResponse* response) {
    const Response* text = textOf(response);
    if (text == nullptr) {
        return nullptr;
    }
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    const RefPtr<InstrumentsTable> instruments =
        manager ? RefPtr<InstrumentsTable>::adopt(manager->getInstruments()) : RefPtr<InstrumentsTable>();
    OfferRowFactory offers(instruments.get());
    auto reader = RefPtr<TablesUpdatesReader>::adopt(new TablesUpdatesReader());
    const std::string marker = getNothingFieldValue();
    {
        MoxMessageProcessor processor(reader.get(), &offers, marker.c_str());
        walk(text, processor);
    }
    return reader.detach();
}

IZelMarketDataSnapshotResponseReader* MoxResponseReaderFactory::createMarketDataSnapshotReader(
    IZelResponse* response) {
    auto* history = dynamic_cast<MarketDataSnapshotResponse*>(response);
    if (history == nullptr) {
        return nullptr;
    }
    double bidAdjustment = 0;
    double askAdjustment = 0;
    if (const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager())) {
        const RefPtr<InstrumentsTable> instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
        if (const InstrumentsTable::InstrumentPtr instrument =
                instruments ? instruments->findByInstrument(history->getInstrument()) : nullptr) {
            bidAdjustment = instrument->SellAdj;
            askAdjustment = instrument->BuyAdj;
        }
    }
    auto reader = RefPtr<MarketDataSnapshotResponseReader>::adopt(
        new MarketDataSnapshotResponseReader(bidAdjustment, askAdjustment, history->getPeriod()));
    {
        MarketRateParser parser(reader.get());
        walk(history, parser);
    }
    reader->setLastBarTime(history->getLastBarTime());
    reader->setLastBarVolume(history->getLastBarVolume());
    // Servers may send the newest bar first: the reader gives them oldest first.
    if (reader->size() > 1 && reader->getDate(0) > reader->getDate(reader->size() - 1)) {
        reader->reverse();
    }
    return reader.detach();
}

IZelOffersTableResponseReader* MoxResponseReaderFactory::createOffersTableReader(IZelResponse* response) {
    if (response == nullptr) {
        return nullptr;
    }
    switch (response->getType()) {
        case OffersRefresh: return createOffersTableReaderFromResponse(response);
        case PushedTablesUpdate: return createOffersTableReaderFromMoxMessage(response);
        default: return nullptr;
    }
}

IZelOffersTableResponseReader* MoxResponseReaderFactory::createOffersTableReaderFromResponse(
    IZelResponse* response) {
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    const RefPtr<InstrumentsTable> instruments =
        manager ? RefPtr<InstrumentsTable>::adopt(manager->getInstruments()) : RefPtr<InstrumentsTable>();
    OfferRowFactory offers(instruments.get());
    return readTable<OffersTableResponseReader>(response, [&](auto* sink) {
        return OffersParser(sink, &offers, nullptr, NoTables);
    });
}

IZelOffersTableResponseReader* MoxResponseReaderFactory::createOffersTableReaderFromMoxMessage(
    IZelResponse* response) {
    if (const RefPtr<ResponseReaderFactory> price = RefPtr<ResponseReaderFactory>::adopt(getPriceReaderFactory())) {
        return price->createOffersTableReader(response);
    }
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    const RefPtr<InstrumentsTable> instruments =
        manager ? RefPtr<InstrumentsTable>::adopt(manager->getInstruments()) : RefPtr<InstrumentsTable>();
    OfferRowFactory offers(instruments.get());
    return readTable<OffersTableResponseReader>(response, [&](auto* sink) {
        return OfferMoxMessageProcessor(std::make_unique<OffersParser>(sink, &offers, nullptr, NoTables));
    });
}

IZelAccountsTableResponseReader* MoxResponseReaderFactory::createAccountsTableReader(IZelResponse* response) {
    return readTable<AccountsTableResponseReader>(
        response, [](auto* sink) { return AccountsParser(sink, nullptr, NoTables); });
}

IZelOrdersTableResponseReader* MoxResponseReaderFactory::createOrdersTableReader(IZelResponse* response) {
    return readTable<OrdersTableResponseReader>(
        response, [](auto* sink) { return OrdersParser(sink, nullptr, NoTables); });
}

IZelTradesTableResponseReader* MoxResponseReaderFactory::createTradesTableReader(IZelResponse* response) {
    return readTable<TradesTableResponseReader>(
        response, [](auto* sink) { return TradesParser(sink, nullptr, NoTables); });
}

IZelClosedTradesTableResponseReader* MoxResponseReaderFactory::createClosedTradesTableReader(
    IZelResponse* response) {
    return readTable<ClosedTradesTableResponseReader>(
        response, [](auto* sink) { return ClosedTradesParser(sink, nullptr, NoTables); });
}

IZelMessagesTableResponseReader* MoxResponseReaderFactory::createMessagesTableReader(IZelResponse* response) {
    return readTable<MessagesTableResponseReader>(
        response, [](auto* sink) { return MessagesParser(sink, nullptr, NoTables); });
}

IZelOrderResponseReader* MoxResponseReaderFactory::createOrderResponseReader(IZelResponse* response) {
    return readOutcome<OrderResponseReader>(
        response, [](OrderResponseReader* reader) { return OrderResponseProcessor(reader); });
}

IZelLastOrderUpdateResponseReader* MoxResponseReaderFactory::createLastOrderUpdateResponseReader(
    IZelResponse* response) {
    return readOutcome<LastOrderUpdateResponseReader>(
        response, [](LastOrderUpdateResponseReader* reader) { return LastOrderUpdatesParser(reader); });
}

IZelCommandResponseReader* MoxResponseReaderFactory::createCommandResponseReader(IZelResponse* response) {
    return readOutcome<CommandResponseReader>(
        response, [](CommandResponseReader* reader) { return CommandResponseProcessor(reader); });
}

// A reader of its own over the pairs of a properties reply, parsed as the protocol provider
// parses the login's.
IZelSystemPropertiesReader* MoxResponseReaderFactory::createSystemPropertiesReader(
    IZelResponse* response) {
    const Response* text = textOf(response);
    if (text == nullptr) {
        return nullptr;
    }
    return new SystemProperties(PropertiesResponseProcessor(';', '\n').parse(text->getResponse()));
}

bool MoxResponseReaderFactory::processMarginRequirementsResponse(IZelResponse* response) {
    const Response* text = textOf(response);
    if (text == nullptr || response->getType() != MarginRequirementsResult) {
        return false;
    }
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    const RefPtr<AccountsPropertiesTable> properties =
        manager ? RefPtr<AccountsPropertiesTable>::adopt(manager->getAccountsProperties())
                : RefPtr<AccountsPropertiesTable>();
    AccountPropertiessParser parser(properties.get(), nullptr, NoTables);
    walk(text, parser);
    return true;
}
