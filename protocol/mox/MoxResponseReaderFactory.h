#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "protocol/ResponseReaderFactory.h"

class Response;

// The response-reader factory of MOX sessions: readers over the result-set text of a response
// (tables updates, price history, the six table replies, order and command results, the last
// order update, system properties), and the margin requirements filed in the account-properties
// table. Each operation builds its reader, walks the response's text once with the matching
// parser and hands the filled reader out with one reference, owned by the caller. A null
// response, one that is not a Response (it carries no text) or one of the wrong type gives null
// (false).
//
// The unchanged-field marker of instrument lines is "!=" until setNothingFieldValue gives the
// server's own (its system property "NON_CHANGED_VALUE"); the protocol provider passes it on.
//
// Pushed updates, which arrive all the time, are read by processors the factory keeps for reuse
// (a few, for updates read on several threads at once), each made for the table manager and the
// marker current when it was made and made again once either changes; every other operation
// builds its own parser state and keeps nothing.
//
// Threads: every operation may run on any thread, several at once; a kept processor serves one
// call at a time. The instruments and account-properties tables it touches are shared and safe
// for that.
class MoxResponseReaderFactory final : public ResponseReaderFactory {
public:
    MoxResponseReaderFactory();
    ~MoxResponseReaderFactory() override;

    // Any response type: a push of the server gives its rows; a text without update lines an
    // empty reader (with the header's server time).
    IZelTablesUpdatesReader* createTablesUpdatesReader(IZelResponse* response) override;
    // A MarketDataSnapshotResponse only: its bars in ascending time order, adjusted by the
    // instrument's SellAdj (bid) and BuyAdj (ask); unadjusted for an unknown instrument.
    IZelMarketDataSnapshotResponseReader* createMarketDataSnapshotReader(IZelResponse* response) override;
    // An offers refresh (OffersRefresh) or a push (PushedTablesUpdate, its offer lines; through
    // the price reader factory when one is set); null for any other type.
    IZelOffersTableResponseReader* createOffersTableReader(IZelResponse* response) override;
    // The table replies of any response type; messages as the server sent them (not decoded).
    IZelAccountsTableResponseReader* createAccountsTableReader(IZelResponse* response) override;
    IZelOrdersTableResponseReader* createOrdersTableReader(IZelResponse* response) override;
    IZelTradesTableResponseReader* createTradesTableReader(IZelResponse* response) override;
    IZelClosedTradesTableResponseReader* createClosedTradesTableReader(IZelResponse* response) override;
    IZelMessagesTableResponseReader* createMessagesTableReader(IZelResponse* response) override;
    IZelOrderResponseReader* createOrderResponseReader(IZelResponse* response) override;
    IZelLastOrderUpdateResponseReader* createLastOrderUpdateResponseReader(IZelResponse* response) override;
    IZelCommandResponseReader* createCommandResponseReader(IZelResponse* response) override;
    IZelSystemPropertiesReader* createSystemPropertiesReader(IZelResponse* response) override;
    // A MarginRequirementsResult only: files every margin line in the table manager's
    // account-properties table and gives true; false (nothing changes) for any other response.
    bool processMarginRequirementsResponse(IZelResponse* response) override;

    // A non-null marker replaces the stored one (copied).
    void setNothingFieldValue(const char* marker);
    std::string getNothingFieldValue() const;

    // The offers reader of an offers refresh, and of a push's offer lines.
    IZelOffersTableResponseReader* createOffersTableReaderFromResponse(IZelResponse* response);
    IZelOffersTableResponseReader* createOffersTableReaderFromMoxMessage(IZelResponse* response);

private:
    struct UpdateReading;
    static constexpr int kKeptReadings = 4;

    // A processor of pushed updates made for the current table manager and marker: a kept one
    // when there is one, else a new one.
    std::unique_ptr<UpdateReading> takeReading();
    // Keeps reading for the next update (when a place is free; else it goes).
    void keepReading(std::unique_ptr<UpdateReading> reading) noexcept;

    mutable std::mutex m_markerLock;
    std::string m_marker;
    std::atomic<uint64_t> m_markerVersion{0};  // advanced by every new marker
    std::atomic<UpdateReading*> m_kept[kKeptReadings] = {};
};
