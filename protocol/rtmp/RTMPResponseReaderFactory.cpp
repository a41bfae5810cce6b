/*
 * Turns RTMP offers data into offer rows, by two routes. The text of an offers refresh is parsed
 * by OffersSAXParser, either into a new reader (createOffersTableReader) or into the live offers
 * table (fillTable). A pushed update goes to the price reader factory if one is set, and otherwise
 * its level 2 snapshot is walked quote by quote in processMarketDataSnapshot. Both routes build
 * their rows through an OfferRowFactory over the instruments table, so the instruments should be
 * loaded before offers are read.
 */
#include "protocol/rtmp/RTMPResponseReaderFactory.h"

#include <cstdio>
#include <exception>
#include <memory>

#include "protocol/fix/Level2MarketDataSnapshot.h"
#include "protocol/rtmp/OffersSAXParser.h"
#include "protocol/rtmp/RTMPXml.h"
#include "session/base/GuardedBuild.h"
#include "session/responses/Level2MarketDataSnapshotResponse.h"
#include "session/responses/Response.h"
#include "tables/Offer.h"
#include "tables/OfferRowFactory.h"
#include "tables/TablesManager.h"
#include "vexo/BoundException.h"

namespace {

// Only the first character counts: "0" and "01" give "I", while a null or empty condition and any
// other start give "T".
const char* tradableOf(const CMDPriceEntry* entry) {
    const char* condition = entry->getCondition();
    return condition != nullptr && condition[0] == '0' ? "I" : "T";
}

}  // namespace

RTMPResponseReaderFactory::RTMPResponseReaderFactory() = default;

RTMPResponseReaderFactory::~RTMPResponseReaderFactory() = default;

IZelOffersTableResponseReader* RTMPResponseReaderFactory::createOffersTableReader(
    IZelResponse* response) {
    if (response == nullptr) {
        return nullptr;
    }
    // The response type picks the route, and each route then checks the object's class with a
    // dynamic_cast, so a response whose type and class disagree gives null.
    switch (response->getType()) {
        case OffersRefresh: return createOffersTableReaderFromResponse(response);
        case PushedTablesUpdate: return createOffersTableReaderFromRTMPMessage(response);
        default: return nullptr;
    }
}

IZelOffersTableResponseReader* RTMPResponseReaderFactory::createOffersTableReaderFromResponse(
    IZelResponse* response) {
    const auto* text = dynamic_cast<const Response*>(response);
    if (text == nullptr) {
        return nullptr;
    }
    return guardedBuild([&]() -> IZelOffersTableResponseReader* {
        const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
        const RefPtr<InstrumentsTable> instruments =
            manager ? RefPtr<InstrumentsTable>::adopt(manager->getInstruments())
                    : RefPtr<InstrumentsTable>();
        // rows gets a plain pointer to the table, so instruments is declared before it and is
        // released after it.
        OfferRowFactory rows(instruments.get());
        auto reader = RefPtr<OffersTableResponseReader>::adopt(new OffersTableResponseReader());
        {
            // With no table and the mode NoTables, the offers go into the reader alone. The block
            // ends the parser, and with it the parser's reference on the reader, before detach()
            // hands the reader to the caller.
            OffersSAXParser parser(reader.get(), &rows, nullptr, NoTables);
            RTMPXml::parse(text->getResponse(), parser);
        }
        return reader.detach();
    });
}

IZelOffersTableResponseReader* RTMPResponseReaderFactory::createOffersTableReaderFromRTMPMessage(
    IZelResponse* response) {
    // A price reader factory takes over completely: its answer is returned even when it is null,
    // and the snapshot code below is not tried.
    if (const RefPtr<ResponseReaderFactory> price =
            RefPtr<ResponseReaderFactory>::adopt(getPriceReaderFactory())) {
        return price->createOffersTableReader(response);
    }
    auto* level2 = dynamic_cast<Level2MarketDataSnapshotResponse*>(response);
    if (level2 == nullptr) {
        return nullptr;
    }
    const auto snapshot = RefPtr<CLevel2MarketDataSnapshot>::adopt(level2->getMDS());
    // A response without a snapshot gives an empty reader, whereas one of another class has
    // already given null above.
    return processMarketDataSnapshot(snapshot.get());
}

// Makes one offer per quote across all market data blocks, skipping null blocks and quotes. The
// caller must hold the snapshot for the whole call, since blocks and quotes are only references
// into it.
OffersTableResponseReader* RTMPResponseReaderFactory::processMarketDataSnapshot(
    CLevel2MarketDataSnapshot* snapshot) {
    return guardedBuild([&]() -> OffersTableResponseReader* {
        auto reader = RefPtr<OffersTableResponseReader>::adopt(new OffersTableResponseReader());
        if (snapshot == nullptr) {
            return reader.detach();
        }
        const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
        const RefPtr<InstrumentsTable> instruments =
            manager ? RefPtr<InstrumentsTable>::adopt(manager->getInstruments())
                    : RefPtr<InstrumentsTable>();
        OfferRowFactory rows(instruments.get());
        const auto& blocks = snapshot->getMarketDatas();
        for (int b = 0; b < blocks.size(); ++b) {
            const CLevel2MarketData* block = blocks.get(b);
            if (block == nullptr) {
                continue;
            }
            const auto& quotes = block->getQuotes();
            for (int q = 0; q < quotes.size(); ++q) {
                const CMDQuote* quote = quotes.get(q);
                if (quote == nullptr) {
                    continue;
                }
                // A fresh offer for each quote, because a row keeps the offer it was made from.
                // Until a row exists the unique_ptr owns it, so a refused quote or an exception
                // frees it.
                auto offer = std::make_unique<Offer>();
                char id[16];
                // The numeric id becomes decimal text, so 7 is stored as "7"; it is set before
                // rows.create is called on the offer.
                std::snprintf(id, sizeof id, "%d", quote->getOfferId());
                offer->OfferID = id;
                processMarketDataQuote(quote, offer.get());
                // A quote of an unknown instrument gives no row, and its offer goes.
                if (OfferRow* row = rows.create(offer.get(), false)) {
                    offer.release();  // the row's now
                    reader->sink()->appendRow(row);
                }
            }
        }
        return reader.detach();
    });
}

// Copies one quote into offer, leaving OfferID to the caller. A field for which the quote has no
// entry keeps the value it had.
void RTMPResponseReaderFactory::processMarketDataQuote(const CMDQuote* quote, Offer* offer) {
    if (quote == nullptr || offer == nullptr) {
        return;
    }
    // These three are set before the ladders are looked at, so a quote without prices still
    // delivers its id, time and volume.
    offer->QuoteID = quote->getQuoteId();
    offer->Time = quote->getDateTime();
    offer->Volume = quote->getVolume();
    const auto& ladders = quote->getPriceLadders();
    if (ladders.size() == 0 || ladders.get(0) == nullptr) {
        return;
    }
    // Only the first ladder is read; further ones are ignored.
    const auto& entries = ladders.get(0)->getPriceEntries();
    for (int i = 0; i < entries.size(); ++i) {
        const CMDPriceEntry* entry = entries.get(i);
        if (entry == nullptr) {
            continue;
        }
        // A later entry of the same type overwrites an earlier one: bids of 1.1050 and then 1.1040
        // leave RawBid at 1.1040, with the tradable mark of the second. Low and High set no mark.
        switch (entry->getEntryType()) {
            case CMDPriceEntry::Bid:
                offer->RawBid = entry->getRate();
                offer->BidTradable = tradableOf(entry);
                break;
            case CMDPriceEntry::Ask:
                offer->RawAsk = entry->getRate();
                offer->AskTradable = tradableOf(entry);
                break;
            case CMDPriceEntry::Low:
                offer->Low = entry->getRate();
                break;
            case CMDPriceEntry::High:
                offer->High = entry->getRate();
                break;
            default:
                break;
        }
    }
}

// From here to createSystemPropertiesReader each function returns null whatever the response, so a
// caller has to be ready for having no reader.
IZelTablesUpdatesReader* RTMPResponseReaderFactory::createTablesUpdatesReader(IZelResponse*) {
    return nullptr;
}
IZelMarketDataSnapshotResponseReader* RTMPResponseReaderFactory::createMarketDataSnapshotReader(
    IZelResponse*) {
    return nullptr;
}
IZelAccountsTableResponseReader* RTMPResponseReaderFactory::createAccountsTableReader(IZelResponse*) {
    return nullptr;
}
IZelOrdersTableResponseReader* RTMPResponseReaderFactory::createOrdersTableReader(IZelResponse*) {
    return nullptr;
}
IZelTradesTableResponseReader* RTMPResponseReaderFactory::createTradesTableReader(IZelResponse*) {
    return nullptr;
}
IZelClosedTradesTableResponseReader* RTMPResponseReaderFactory::createClosedTradesTableReader(
    IZelResponse*) {
    return nullptr;
}
IZelMessagesTableResponseReader* RTMPResponseReaderFactory::createMessagesTableReader(IZelResponse*) {
    return nullptr;
}
IZelOrderResponseReader* RTMPResponseReaderFactory::createOrderResponseReader(IZelResponse*) {
    return nullptr;
}
IZelLastOrderUpdateResponseReader* RTMPResponseReaderFactory::createLastOrderUpdateResponseReader(
    IZelResponse*) {
    return nullptr;
}
IZelCommandResponseReader* RTMPResponseReaderFactory::createCommandResponseReader(IZelResponse*) {
    return nullptr;
}
IZelSystemPropertiesReader* RTMPResponseReaderFactory::createSystemPropertiesReader(IZelResponse*) {
    return nullptr;
}
// False whatever the response: nothing is taken from it.
bool RTMPResponseReaderFactory::processMarginRequirementsResponse(IZelResponse*) { return false; }

// Writes the offers of a text response straight into the live table, without a reader. False means
// that no parsing took place; true means that the text was parsed, even if it gave no row.
bool RTMPResponseReaderFactory::fillTable(ZelTable table, IZelResponse* response) {
    const auto* text = dynamic_cast<const Response*>(response);
    if (table != Offers || text == nullptr) {
        return false;
    }
    const RefPtr<TablesManager> manager = RefPtr<TablesManager>::adopt(getTableManager());
    if (!manager) {
        return false;
    }
    // The mode is read once and passed to the parser, so the test below and the row ends work with
    // the same value.
    const ZelTableManagerMode mode = manager->getTableManagerMode();
    const RefPtr<OffersTable> offers = RefPtr<OffersTable>::adopt(manager->getOffers());
    if (!offers || mode == NoTables) {
        return false;
    }
    const RefPtr<InstrumentsTable> instruments = RefPtr<InstrumentsTable>::adopt(manager->getInstruments());
    OfferRowFactory rows(instruments.get());
    // The rows go in as one writer of the tables (see TablesManager::WriteSection).
    const TablesManager::WriteSection section(*manager, TablesManager::WriteSection::WhileSessionOpen);
    // The section can fail to open, and then no row may be written.
    if (!section) {
        return false;
    }
    // Declared after section, so the parser is destroyed before the section closes and all its
    // writing falls inside. The null reader means that no reader rows are made.
    OffersSAXParser parser(nullptr, &rows, offers.get(), mode);
    RTMPXml::parse(text->getResponse(), parser);
    return true;
}
