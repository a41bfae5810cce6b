#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Export.h"

class IZelResponse;
class IZelTablesUpdatesReader;
class IZelMarketDataSnapshotResponseReader;
class IZelOffersTableResponseReader;
class IZelAccountsTableResponseReader;
class IZelOrdersTableResponseReader;
class IZelTradesTableResponseReader;
class IZelClosedTradesTableResponseReader;
class IZelMessagesTableResponseReader;
class IZelOrderResponseReader;
class IZelLastOrderUpdateResponseReader;
class IZelCommandResponseReader;
class IZelSystemPropertiesReader;

// Makes readers over responses of the session's protocol (IZelSession::getResponseReaderFactory).
// Each create operation reads the response it is lent and returns a new reader with one
// reference, owned by the caller, or null when the response is not of that kind. It may be
// called on any thread, a listener callback's included.
class VELQOR2_API IZelResponseReaderFactory : public IAddRef {
public:
    IZelResponseReaderFactory();
    ~IZelResponseReaderFactory() override;

    virtual IZelTablesUpdatesReader* createTablesUpdatesReader(IZelResponse* response) = 0;
    virtual IZelMarketDataSnapshotResponseReader* createMarketDataSnapshotReader(IZelResponse* response) = 0;
    // The table readers, in table order 0 to 5.
    virtual IZelOffersTableResponseReader* createOffersTableReader(IZelResponse* response) = 0;
    virtual IZelAccountsTableResponseReader* createAccountsTableReader(IZelResponse* response) = 0;
    virtual IZelOrdersTableResponseReader* createOrdersTableReader(IZelResponse* response) = 0;
    virtual IZelTradesTableResponseReader* createTradesTableReader(IZelResponse* response) = 0;
    virtual IZelClosedTradesTableResponseReader* createClosedTradesTableReader(IZelResponse* response) = 0;
    virtual IZelMessagesTableResponseReader* createMessagesTableReader(IZelResponse* response) = 0;
    virtual IZelOrderResponseReader* createOrderResponseReader(IZelResponse* response) = 0;
    virtual IZelLastOrderUpdateResponseReader* createLastOrderUpdateResponseReader(IZelResponse* response) = 0;
    virtual IZelCommandResponseReader* createCommandResponseReader(IZelResponse* response) = 0;
    virtual IZelSystemPropertiesReader* createSystemPropertiesReader(IZelResponse* response) = 0;
    // Files the margins of a margin-requirements reply (MarginRequirementsResult) where the
    // trading settings read them; true when the response was such a reply, else false and
    // nothing changes.
    virtual bool processMarginRequirementsResponse(IZelResponse* response) = 0;
};
