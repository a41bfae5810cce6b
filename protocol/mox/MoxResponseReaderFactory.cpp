/*
 * Turns the response texts of a MOX session into typed readers: the response is checked to carry
 * text, a reader is created, and a tokenizer walks the text while a parser fills the reader. The
 * templates readTable and readOutcome hold this path for the plain cases. Pushed updates go
 * another way: a processor is taken from a small lock-free pool, lent a reader for one text, and
 * put back. Two version numbers, one for the table manager link and one for the marker, decide
 * whether a pooled processor still fits.
 */
#include "protocol/mox/MoxResponseReaderFactory.h"

#include <memory>
#include <typeinfo>

#include "protocol/mox/ACommandResponseProcessor.h"
#include "protocol/mox/AccountPropertiessParser.h"
#include "protocol/mox/LastOrderUpdatesParser.h"
#include "protocol/mox/MarketRateParser.h"
#include "protocol/mox/MoxMessageProcessor.h"
#include "protocol/mox/PropertiesResponseProcessor.h"
#include "protocol/mox/ResultSetTokenizer.h"
#include "protocol/mox/TableParsers.h"
#include "session/responses/CommandResponseReader.h"
#include "session/responses/LastOrderUpdateResponseReader.h"
#include "session/responses/MarketDataSnapshotResponse.h"
#include "session/responses/MarketDataSnapshotResponseReader.h"
#include "session/responses/OrderResponseReader.h"
#include "session/responses/Response.h"
#include "session/responses/TGenericTableResponseReader.h"
#include "session/responses/TablesUpdatesReader.h"
#include "session/rules/SystemProperties.h"
#include "tables/OfferRowFactory.h"
#include "tables/TablesManager.h"

namespace {

constexpr const char* kDefaultMarker = "!=";

// The response as a Response (its text), or null. A plain Response, the common case, is known
// by its type alone.
const Response* textOf(IZelResponse* response) {
    // typeid throws for a dereferenced null pointer, so the null test has to come first. The
    // comparison asks for the exact type: a MarketDataSnapshotResponse fails it and is found by
    // the dynamic_cast below.
    if (response != nullptr && typeid(*response) == typeid(Response)) {
        return static_cast<const Response*>(response);
    }
    return dynamic_cast<const Response*>(response);
}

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
    // From here RefPtr owns the reader: if the parser throws during the walk, the half-filled
    // reader is released and the exception goes on to the caller. The parser is declared later and
    // so is destroyed before the reader whose sink it was given.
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
    // The processor gets the reader itself, not a sink as the table parsers do.
    auto processor = make(reader.get());
    walk(text, processor);
    return reader.detach();
}

}  // namespace

// The processor of pushed updates with its offer-row factory, and the versions of the table
// manager link and of the marker it was made for.
struct MoxResponseReaderFactory::UpdateReading {
    // The processor starts without a reader; createTablesUpdatesReader lends it one for each text.
    UpdateReading(InstrumentsTable* instruments, const std::string& marker, uint64_t links,
                  uint64_t markerVersion)
        : rows(instruments),
          processor(nullptr, &rows, marker.c_str()),
          linksVersion(links),
          markerVersion(markerVersion) {}
    // Declared before processor, which is given its address: members are built in this order and
    // destroyed in reverse, so the row factory is there for the processor's whole life.
    OfferRowFactory rows;
    MoxMessageProcessor processor;
    // Both versions are const: a reading is not brought up to date, it is replaced.
    const uint64_t linksVersion;
    const uint64_t markerVersion;
};

MoxResponseReaderFactory::MoxResponseReaderFactory() : m_marker(kDefaultMarker) {}

MoxResponseReaderFactory::~MoxResponseReaderFactory() {
    // The acquire pairs with the release in keepReading, so what another thread wrote into a kept
    // processor is visible before it is deleted. A reading taken by a running call is not in these
    // slots, so no call may still be running here.
    for (std::atomic<UpdateReading*>& kept : m_kept) {
        delete kept.exchange(nullptr, std::memory_order_acquire);
    }
}

void MoxResponseReaderFactory::setNothingFieldValue(const char* marker) {
    if (marker == nullptr) {
        return;
    }
    // Copied before locking, so the allocation does not hold up other threads. After the swap this
    // string carries the old marker, which is freed once the lock, declared later, is released.
    std::string copy(marker);
    std::lock_guard<std::mutex> lock(m_markerLock);
    m_marker.swap(copy);
    // Advanced after the swap and under the lock: a thread that sees the new number and then asks
    // for the marker cannot get the old text. Setting an equal marker advances it too, so kept
    // processors are made anew.
    m_markerVersion.fetch_add(1, std::memory_order_acq_rel);
}

std::unique_ptr<MoxResponseReaderFactory::UpdateReading> MoxResponseReaderFactory::takeReading() {
    // Read before what they stand for: a change made meanwhile leaves the reading made here
    // marked as older, and it is made again next time.
    const uint64_t links = linksVersion();
    // Suppose 0 is read here and a new marker is stored right after: the processor made below has
    // the new marker but the tag 0, and the next call, reading 1, makes it again. Reading the
    // version last could tag an old marker as current.
    const uint64_t marker = m_markerVersion.load(std::memory_order_acquire);
    for (std::atomic<UpdateReading*>& kept : m_kept) {
        // A relaxed look is enough to pass over an empty slot without writing to it; the exchange
        // below settles who owns the reading.
        if (kept.load(std::memory_order_relaxed) == nullptr) {
            continue;
        }
        // Another thread may empty the slot between the look and the exchange, hence the null
        // test. A reading that does not match is deleted at the end of this turn, which clears
        // outdated processors as they are met.
        std::unique_ptr<UpdateReading> reading(kept.exchange(nullptr, std::memory_order_acquire));
        if (reading && reading->linksVersion == links && reading->markerVersion == marker) {
            return reading;
        }
    }
    // Nothing kept fits. Without a table manager the row factory is made with a null instruments
    // table; a later link changes the links version and retires this reading.
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    const RefPtr<InstrumentsTable> instruments =
        manager ? RefPtr<InstrumentsTable>::adopt(manager->getInstruments()) : RefPtr<InstrumentsTable>();
    return std::make_unique<UpdateReading>(instruments.get(), getNothingFieldValue(), links, marker);
}

// With four places, five updates read at once on an empty pool leave four processors kept; the
// fifth finds no free slot and is deleted with the parameter.
void MoxResponseReaderFactory::keepReading(std::unique_ptr<UpdateReading> reading) noexcept {
    for (std::atomic<UpdateReading*>& kept : m_kept) {
        // Set anew for each slot, because a failed compare_exchange_strong overwrites it with the
        // pointer it found; carried over, that pointer would make the next empty slot look taken.
        UpdateReading* empty = nullptr;
        if (kept.compare_exchange_strong(empty, reading.get(), std::memory_order_release,
                                         std::memory_order_relaxed)) {
            // The slot owns the reading from the exchange on and another thread may already have
            // it, so this only drops the local pointer; the reading must not be touched
            // afterwards.
            reading.release();
            return;
        }
    }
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
    auto reader = RefPtr<TablesUpdatesReader>::adopt(new TablesUpdatesReader());
    // A walk that throws takes its processor with it: only a processor that finished a text is
    // kept.
    std::unique_ptr<UpdateReading> reading = takeReading();
    reading->processor.setReader(reader.get());
    walk(text, reading->processor);
    // Taken back before keepReading: the reader goes to the caller, and another thread may pick up
    // the processor as soon as it is kept.
    reading->processor.setReader(nullptr);
    keepReading(std::move(reading));
    return reader.detach();
}

IZelMarketDataSnapshotResponseReader* MoxResponseReaderFactory::createMarketDataSnapshotReader(
    IZelResponse* response) {
    // Text alone is not enough here: the instrument, the period and the last bar's values come
    // from this response type.
    auto* history = dynamic_cast<MarketDataSnapshotResponse*>(response);
    if (history == nullptr) {
        return nullptr;
    }
    // Zero stays in place when there is no table manager, no instruments table or no such
    // instrument.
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
        // Just the two ends are compared, so the bars are taken to be sorted one way or the other.
        // Bars of 10:02, 10:01 and 10:00 are turned round; equal ends stay as they are.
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
    // Local to the call: the parser gets its address and is gone when readTable returns.
    OfferRowFactory offers(instruments.get());
    return readTable<OffersTableResponseReader>(response, [&](auto* sink) {
        return OffersParser(sink, &offers, nullptr, NoTables);
    });
}

IZelOffersTableResponseReader* MoxResponseReaderFactory::createOffersTableReaderFromMoxMessage(
    IZelResponse* response) {
    // The price reader factory is asked for pushes alone, not for refreshes, and its answer is
    // returned as it is, null included.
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
    // This and the next four table readers use no row factory, table manager or marker, so they
    // work the same before a table manager is linked.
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
    // Here and in the next two methods, having text is the one condition; the response type is not
    // tested.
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
    // The session's marker is left alone: a marker property in this reply is not passed to
    // setNothingFieldValue from here.
    const Response* text = textOf(response);
    if (text == nullptr) {
        return nullptr;
    }
    return new SystemProperties(PropertiesResponseProcessor(';', '\n').parse(text->getResponse()));
}

bool MoxResponseReaderFactory::processMarginRequirementsResponse(IZelResponse* response) {
    const Response* text = textOf(response);
    // The text test comes first because it also catches a null response, on which getType could
    // not be called.
    if (text == nullptr || response->getType() != MarginRequirementsResult) {
        return false;
    }
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    const RefPtr<AccountsPropertiesTable> properties =
        manager ? RefPtr<AccountsPropertiesTable>::adopt(manager->getAccountsProperties())
                : RefPtr<AccountsPropertiesTable>();
    AccountPropertiessParser parser(properties.get(), nullptr, NoTables);
    walk(text, parser);
    // True reports that a text of the right type was walked; the absence of a table manager does
    // not turn it into false.
    return true;
}
