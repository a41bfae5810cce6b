#pragma once

#include "protocol/ResponseReaderFactory.h"
#include "session/responses/TGenericTableResponseReader.h"

class CLevel2MarketDataSnapshot;
class CMDQuote;
struct Offer;

// The response-reader factory of RTMP sessions, which builds offers readers only: from the XML
// of an offers refresh ("Pair" elements, see OffersSAXParser), and from a pushed level-2
// market-data snapshot, whose quotes become offer rows. Every other reader is null, and margin
// requirements are not processed (false).
//
// Also the price reader factory of a price-feed session that speaks RTMP beside a trade session
// that does not: pushed level-2 snapshots then reach it through the trade factory.
//
// Each operation builds its reader, fills it and hands it out with one reference, owned by the
// caller. Offers whose instrument is not in the table manager's instruments table give no row.
//
// Threads: every operation may run on any thread, several at once; each call builds its own
// parser state and keeps nothing. No operation lets an exception out: a failure (out of memory)
// gives null.
class RTMPResponseReaderFactory final : public ResponseReaderFactory {
public:
    RTMPResponseReaderFactory();
    ~RTMPResponseReaderFactory() override;

    IZelTablesUpdatesReader* createTablesUpdatesReader(IZelResponse* response) override;
    IZelMarketDataSnapshotResponseReader* createMarketDataSnapshotReader(IZelResponse* response) override;
    // An offers refresh (OffersRefresh) or a push (PushedTablesUpdate); null for any other type.
    IZelOffersTableResponseReader* createOffersTableReader(IZelResponse* response) override;
    IZelAccountsTableResponseReader* createAccountsTableReader(IZelResponse* response) override;
    IZelOrdersTableResponseReader* createOrdersTableReader(IZelResponse* response) override;
    IZelTradesTableResponseReader* createTradesTableReader(IZelResponse* response) override;
    IZelClosedTradesTableResponseReader* createClosedTradesTableReader(IZelResponse* response) override;
    IZelMessagesTableResponseReader* createMessagesTableReader(IZelResponse* response) override;
    IZelOrderResponseReader* createOrderResponseReader(IZelResponse* response) override;
    IZelLastOrderUpdateResponseReader* createLastOrderUpdateResponseReader(IZelResponse* response) override;
    IZelCommandResponseReader* createCommandResponseReader(IZelResponse* response) override;
    IZelSystemPropertiesReader* createSystemPropertiesReader(IZelResponse* response) override;
    bool processMarginRequirementsResponse(IZelResponse* response) override;

    // The table refresh: an offers refresh's XML is read into the table manager's live offers
    // table, in its mode (rows of unknown instruments left out); true when it was read. An RTMP
    // server refreshes no other table, and its replies are not result-set text: false for them.
    bool fillTable(ZelTable table, IZelResponse* response) override;

    // The rows of an offers refresh's XML text; null for a response without text.
    IZelOffersTableResponseReader* createOffersTableReaderFromResponse(IZelResponse* response);
    // Through the price reader factory when one is set; otherwise the rows of a level-2
    // snapshot response, null for any other response.
    IZelOffersTableResponseReader* createOffersTableReaderFromRTMPMessage(IZelResponse* response);

    // A new reader (count 1) with one row per quote of snapshot, blocks and quotes in order; the
    // quotes of unknown instruments are left out. The rows carry the full offers columns.
    OffersTableResponseReader* processMarketDataSnapshot(CLevel2MarketDataSnapshot* snapshot);
    // Fills offer from quote: QuoteID, Time, Volume, and from the quote's first price ladder the
    // raw bid and ask with their tradable texts ("I" for a condition starting with '0', else
    // "T"), the low and the high; later entries of a type overwrite earlier ones.
    static void processMarketDataQuote(const CMDQuote* quote, Offer* offer);
};
