#pragma once

#include "velqor2/AddRef.h"
#include "velqor2/Enums.h"
#include "velqor2/Export.h"

class IZelTimeframe;
class IZelTimeframeCollection;
class IZelValueMap;

// A request made by the session's request factory and sent with IZelSession::sendRequest.
// Sending does not take the caller's reference: the caller releases the request when it no
// longer needs it, sent or not. A request is not changed once made, except the time range of a
// price-history request (IZelRequestFactory::fillMarketDataSnapshotRequestTime).
class VELQOR2_API IZelRequest : public IAddRef {
public:
    IZelRequest();
    ~IZelRequest() override;

    // The request id that the answer's callbacks carry; text owned by the request, never null.
    virtual const char* getRequestID() = 0;
    // The number of child requests (the legs of a batch or contingency group); 0 for a request
    // without children.
    virtual int getChildrenCount() = 0;
    // The child at index with a reference added; null for a request without children. The
    // caller keeps index below getChildrenCount().
    virtual IZelRequest* getChildRequest(int index) = 0;
};

// Builds the requests of the session's protocol (IZelSession::getRequestFactory). Every create
// operation returns a new request with one reference, owned by the caller, or null when it
// cannot be built (after the session closed, or, for order requests, with the reason in
// getLastError). One application thread at a time builds requests on one factory.
class VELQOR2_API IZelRequestFactory : public IAddRef {
public:
    IZelRequestFactory();
    ~IZelRequestFactory() override;

    // The standard price-history time frames, with a reference added.
    virtual IZelTimeframeCollection* getTimeFrameCollection() = 0;
    // A price-history request for instrument (a symbol) in timeframe (lent), at most maxBars
    // bars; its time range is set with fillMarketDataSnapshotRequestTime.
    virtual IZelRequest* createMarketDataSnapshotRequestInstrument(const char* instrument,
                                                                  IZelTimeframe* timeframe,
                                                                  int maxBars) = 0;
    // Sets the time range (OLE automation dates) of a price-history request made above.
    virtual void fillMarketDataSnapshotRequestTime(IZelRequest* request, double from, double to,
                                                   bool includeWeekends) = 0;
    // A refresh of one table.
    virtual IZelRequest* createRefreshTableRequest(ZelTable table) = 0;
    // A refresh of one table restricted to one account.
    virtual IZelRequest* createRefreshTableRequestByAccount(ZelTable table,
                                                            const char* accountID) = 0;
    // An order command described by valueMap (lent; the caller may reuse it afterwards).
    // Null when the map misses a required parameter or names an unknown command, with the
    // reason in getLastError.
    virtual IZelRequest* createOrderRequest(IZelValueMap* valueMap) = 0;
    // A new, empty parameter map for createOrderRequest; null when the protocol builds no
    // order requests.
    virtual IZelValueMap* createValueMap() = 0;
    // The reason the last createOrderRequest failed, empty after a success; text owned by the
    // factory, never null, valid until the next createOrderRequest.
    virtual const char* getLastError() = 0;
};
